# Fuzz target of the DEVMODE services over DEVMODEs from applications, on the sample model.
if(ZUNTAR_FUZZ)
  set(_model ${CMAKE_CURRENT_BINARY_DIR}/fuzz_devmode_merge_model/ZUNTAR_D.VPD)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz_devmode_merge_model)
  zuntar_compile_vpd(${_model} ${CMAKE_SOURCE_DIR}/models/ZUNTAR_D.vpds)
  add_custom_target(zuntar_devmode_merge_fuzz_model DEPENDS ${_model})
  zuntar_fuzzer(devmode_merge SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_devmode_merge.cpp LIBS zuntar_dproc_core
                DEPENDS zuntar_devmode_merge_fuzz_model)
  target_compile_definitions(fuzz_devmode_merge PRIVATE FUZZ_MODEL_FILE="${_model}")
endif()
