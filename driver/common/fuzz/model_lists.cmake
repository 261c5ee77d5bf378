# Fuzz target of the model record, option lists and device options, seeded with the sample model
# description and the reader's edge cases.
if(ZUNTAR_FUZZ)
  set(_seed_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz_model_seeds)
  file(MAKE_DIRECTORY ${_seed_dir})
  set(_seeds "")
  foreach(src ${CMAKE_SOURCE_DIR}/models/ZUNTAR_D.vpds ${CMAKE_CURRENT_LIST_DIR}/seeds/edges.vpds)
    get_filename_component(name ${src} NAME_WE)
    zuntar_compile_vpd(${_seed_dir}/${name}.VPD ${src})
    list(APPEND _seeds ${_seed_dir}/${name}.VPD)
  endforeach()
  add_custom_target(zuntar_model_fuzz_seeds DEPENDS ${_seeds})
  zuntar_fuzzer(model_lists SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_model_lists.cpp LIBS zuntar_common
                SEEDS ${_seed_dir} DEPENDS zuntar_model_fuzz_seeds)
endif()
