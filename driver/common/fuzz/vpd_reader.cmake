# Fuzz target of the model file reader, seeded with the sample model and small compiled files.
if(ZUNTAR_FUZZ)
  set(_seed_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz_vpd_seeds)
  file(MAKE_DIRECTORY ${_seed_dir})
  set(_seeds "")
  file(GLOB _seed_sources ${CMAKE_CURRENT_LIST_DIR}/seeds/*.vpds)
  foreach(src ${_seed_sources} ${CMAKE_SOURCE_DIR}/models/ZUNTAR_M.vpds
              ${CMAKE_SOURCE_DIR}/models/ZUNTAR__.vpds)
    get_filename_component(name ${src} NAME_WE)
    zuntar_compile_vpd(${_seed_dir}/${name}.VPD ${src})
    list(APPEND _seeds ${_seed_dir}/${name}.VPD)
  endforeach()
  add_custom_target(zuntar_vpd_fuzz_seeds DEPENDS ${_seeds})
  zuntar_fuzzer(vpd_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_vpd_reader.cpp LIBS zuntar_common
                SEEDS ${_seed_dir} DEPENDS zuntar_vpd_fuzz_seeds)
endif()
