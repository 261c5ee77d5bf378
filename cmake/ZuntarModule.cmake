# Build helpers shared by every folder.
#
#   zuntar_resources(<target> <file.rc>... [INCLUDES <dir>...] [DEPENDS <file>...])
#       Compiles each resource script with windres to the standard .res format and embeds
#       the result in the target's ELF file as the section ".rsrc", where the platform's
#       resource functions find it.
#
#   zuntar_picture_rc(<out_var> <module name> <list>...)
#       Draws the pictures of the picture lists with zuntar_bmpgen into the current binary folder
#       and writes pictures.rc naming each by its id; <out_var> receives its path.
#
#   zuntar_module(<target> <FILE.DLL> SOURCES <src>... [RC <file.rc>...] [LIBS <lib>...]
#                 [OUTPUT_DIR <dir>])
#       A deliverable: a shared object named exactly as the driver set names the DLL, in the
#       driver output folder, linked only against the platform.
#
#   zuntar_test(<target> SOURCES <src>... [LIBS <lib>...] [DEPENDS <target>...] [SHARDS <n>])
#       A GoogleTest program registered with CTest: as one test, or with SHARDS as n tests
#       <target>-shard0 ... that each run a share of its cases. With ZUNTAR_TEST_PCH it is
#       compiled with GoogleTest and the standard headers precompiled.
#
#   zuntar_fuzzer(<name> SOURCES <src>... [LIBS <lib>...] [SEEDS <dir>...] [DEPENDS <target>...])
#       A libFuzzer target (with the platform's controls and the tools' headers, "fuzz/...") (built only with -DZUNTAR_FUZZ=ON and clang), registered as the CTest
#       test fuzz_<name> with the label "fuzz"; it runs for ZUNTAR_FUZZ_SECONDS from the seeds. Each
#       target is also a line of <build>/fuzzers.list, "name<TAB>program<TAB>corpus<TAB>seed dirs",
#       which scripts/fuzz reads.

find_program(ZUNTAR_WINDRES NAMES x86_64-w64-mingw32-windres windres REQUIRED)

function(zuntar_resources target)
  cmake_parse_arguments(R "" "" "INCLUDES;DEPENDS" ${ARGN})
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/${target}_rsrc.S)
  set(content ".section .rsrc,\"\",@progbits\n")
  set(all_res "")
  foreach(rc ${R_UNPARSED_ARGUMENTS})
    get_filename_component(rc_abs ${rc} ABSOLUTE)
    get_filename_component(rc_name ${rc} NAME_WE)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}.res)
    set(incs -I${CMAKE_SOURCE_DIR}/platform/include -I${CMAKE_SOURCE_DIR}/cmake -I${CMAKE_CURRENT_SOURCE_DIR})
    foreach(d ${R_INCLUDES})
      list(APPEND incs -I${d})
    endforeach()
    get_filename_component(rc_dir ${rc_abs} DIRECTORY)
    add_custom_command(
      OUTPUT ${res}
      COMMAND ${ZUNTAR_WINDRES} --preprocessor=cpp
              --preprocessor-arg=-MMD --preprocessor-arg=-MF${res}.d --preprocessor-arg=-MT${res}
              ${incs} -O res -i ${rc_abs} -o ${res}
      DEPENDS ${rc_abs} ${R_DEPENDS} ${CMAKE_SOURCE_DIR}/cmake/module_version.rc
      DEPFILE ${res}.d
      WORKING_DIRECTORY ${rc_dir}
      COMMENT "Compiling resources ${rc_name}.rc"
      VERBATIM)
    string(APPEND content ".balign 4\n.incbin \"${res}\"\n")
    list(APPEND all_res ${res})
  endforeach()
  string(APPEND content ".section .note.GNU-stack,\"\",@progbits\n")
  file(CONFIGURE OUTPUT ${asm} CONTENT "${content}")
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS "${all_res}")
  target_sources(${target} PRIVATE ${asm})
endfunction()

# The pictures of picture lists (tools/bmpgen/picture_list.h) drawn at build time into the current
# binary folder, with the resource script pictures.rc naming each bitmap by its id; `out_var`
# receives the script's path, for RC_DEPENDS.
function(zuntar_picture_rc out_var module_name)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/pictures.rc)
  add_custom_command(
    OUTPUT ${rc}
    COMMAND zuntar_bmpgen list ${CMAKE_CURRENT_BINARY_DIR} ${rc} ${ARGN}
    DEPENDS zuntar_bmpgen ${ARGN}
    COMMENT "Drawing the pictures of ${module_name}"
    VERBATIM)
  set(${out_var} ${rc} PARENT_SCOPE)
endfunction()

function(zuntar_module target file_name)
  cmake_parse_arguments(M "" "OUTPUT_DIR" "SOURCES;RC;LIBS;RC_INCLUDES;RC_DEPENDS" ${ARGN})
  if(NOT M_OUTPUT_DIR)
    set(M_OUTPUT_DIR ${ZUNTAR_DRIVER_DIR})
  endif()
  add_library(${target} SHARED ${M_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${file_name}
    LIBRARY_OUTPUT_DIRECTORY ${M_OUTPUT_DIR})
  target_link_libraries(${target} PRIVATE zplatform ${M_LIBS})
  target_link_options(${target} PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/module_exports.map)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/module_exports.map)
  if(NOT ZUNTAR_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  if(M_RC)
    zuntar_resources(${target} ${M_RC} INCLUDES ${M_RC_INCLUDES} DEPENDS ${M_RC_DEPENDS})
  endif()
endfunction()

function(zuntar_test target)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;LIBS;DEPENDS" ${ARGN})
  if(NOT ZUNTAR_TESTS)
    return()
  endif()
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE zuntar_testkit zplatform GTest::gtest GTest::gtest_main ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${target} ${T_DEPENDS})
  endif()
  if(ZUNTAR_TEST_QUICK_COMPILE)
    # A test program's own code checks and drives, the code under test lies in the libraries: it
    # compiles in a third of the time without the optimizer (the sanitizers stay), and nothing
    # fuzzes it, so it goes without libFuzzer's coverage.
    get_target_property(opts ${target} COMPILE_OPTIONS)
    list(REMOVE_ITEM opts -fsanitize=fuzzer-no-link)
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${opts}")
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(ZUNTAR_TEST_PCH)
    # GoogleTest and the standard headers take most of a test file's compile time.
    target_precompile_headers(${target} PRIVATE ${ZUNTAR_TEST_PCH_HEADERS})
  endif()
  # A long program runs as several CTest tests, each a share of its cases (GoogleTest's sharding),
  # so that they spread over the machine's cores like the short ones.
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${target} PROPERTIES TIMEOUT 600)
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(i RANGE ${last})
    set(name ${target}-shard${i})
    add_test(NAME ${name} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 COST ${T_SHARDS}
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

function(zuntar_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;SEEDS;DEPENDS" ${ARGN})
  if(NOT ZUNTAR_FUZZ)
    return()
  endif()
  add_executable(fuzz_${name} ${F_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE zplatform_control ${F_LIBS})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  if(F_DEPENDS)
    add_dependencies(fuzz_${name} ${F_DEPENDS})
  endif()
  add_dependencies(zuntar_fuzzers fuzz_${name})
  # New inputs go to a corpus folder of the build; the seed folders are only read.
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/fuzz_${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME fuzz_${name}
           COMMAND fuzz_${name} -max_total_time=${ZUNTAR_FUZZ_SECONDS} -rss_limit_mb=2048
                   -print_final_stats=1 ${corpus} ${F_SEEDS})
  set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  string(JOIN "\t" line ${name} $<TARGET_FILE:fuzz_${name}> ${corpus} ${F_SEEDS})
  set_property(GLOBAL APPEND PROPERTY ZUNTAR_FUZZ_LIST "${line}")
endfunction()

# Writes <build>/fuzzers.list from every zuntar_fuzzer() of the tree (called once, at the end).
function(zuntar_write_fuzzer_list)
  get_property(lines GLOBAL PROPERTY ZUNTAR_FUZZ_LIST)
  string(JOIN "\n" content ${lines})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.list CONTENT "${content}\n")
endfunction()
