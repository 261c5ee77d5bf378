# GDI area: FreeType renders glyphs, libpng writes and reads PNG files.
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
target_link_libraries(zplatform PRIVATE Freetype::Freetype PNG::PNG)

# DIB headers come from resources, files and applications; PNG files from anywhere.
zuntar_fuzzer(dib
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_dib.cpp ${CMAKE_CURRENT_LIST_DIR}/dib.cpp
          ${CMAKE_CURRENT_LIST_DIR}/eng_surface.cpp ${CMAKE_CURRENT_LIST_DIR}/eng_region.cpp
          ${CMAKE_CURRENT_LIST_DIR}/eng_raster.cpp ${CMAKE_CURRENT_LIST_DIR}/eng_blt.cpp
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/seeds_dib)
zuntar_fuzzer(png SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_png.cpp SEEDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/seeds_png)
