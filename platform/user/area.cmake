# User area: windows, dialogs and controls. Dialog templates and icon images come from resource
# modules: their readers get a fuzz target.
zuntar_fuzzer(dlg_template
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_dlg_template.cpp ${CMAKE_CURRENT_LIST_DIR}/dlg_template.cpp
          ${CMAKE_CURRENT_LIST_DIR}/icon_image.cpp
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/seeds_dlg_template)
