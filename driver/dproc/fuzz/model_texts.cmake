# Fuzz target of ZUNTAR_U's text loaders, seeded with the sample model files.
if(ZUNTAR_FUZZ)
  set(_seed_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz_model_texts_seeds)
  file(MAKE_DIRECTORY ${_seed_dir})
  set(_seeds "")
  foreach(src ZUNTAR_D ZUNTAR_M)
    zuntar_compile_vpd(${_seed_dir}/${src}.VPD ${CMAKE_SOURCE_DIR}/models/${src}.vpds)
    list(APPEND _seeds ${_seed_dir}/${src}.VPD)
  endforeach()
  add_custom_target(zuntar_model_texts_fuzz_seeds DEPENDS ${_seeds})
  zuntar_fuzzer(model_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_model_texts.cpp LIBS zuntar_dproc_core
                SEEDS ${_seed_dir} DEPENDS zuntar_model_texts_fuzz_seeds)
endif()
