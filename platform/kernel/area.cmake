# Kernel area: nothing beyond the C and C++ runtime.
zuntar_fuzzer(text SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_text.cpp)
