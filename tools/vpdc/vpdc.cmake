# zuntar_compile_vpd(<output> <source>)
#   Compiles model source into a model file at build time with the model compiler (zuntar_vpdc). Files
#   the source includes are tracked through vpdc's dependency file, kept in the calling folder's
#   build folder. Make a target depend on <output> to have it built.
function(zuntar_compile_vpd output source)
  get_filename_component(src ${source} ABSOLUTE)
  get_filename_component(name ${output} NAME)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${name}.d)
  add_custom_command(
    OUTPUT ${output}
    COMMAND zuntar_vpdc ${src} ${output} --depfile ${depfile}
    DEPENDS zuntar_vpdc ${src}
    DEPFILE ${depfile}
    COMMENT "Compiling model file ${name}"
    VERBATIM)
endfunction()

# zuntar_vpd_seeds(<target> <dir> <source>...)
#   Compiles each model source into <dir>/<source name>.VPD (zuntar_compile_vpd) and adds <target>,
#   which builds them all: the seed files of a fuzz target.
function(zuntar_vpd_seeds target dir)
  file(MAKE_DIRECTORY ${dir})
  set(seeds "")
  foreach(src ${ARGN})
    get_filename_component(name ${src} NAME_WE)
    zuntar_compile_vpd(${dir}/${name}.VPD ${src})
    list(APPEND seeds ${dir}/${name}.VPD)
  endforeach()
  add_custom_target(${target} DEPENDS ${seeds})
endfunction()

# zuntar_vpd_piece_seeds(<target> <dir> <source> <sections per piece>)
#   Cuts a long-container model source into pieces of that many consecutive sections (each piece
#   with the source's lines before its first section, includes made absolute; files included after
#   the first section are put in place and cut too), compiles each into
#   <dir>/<source name>_<n>.VPD and adds <target>, which builds them all: small seed files that
#   together reach every section of the whole file. The pieces are cut again when the source changes.
function(zuntar_vpd_piece_seeds target dir source per)
  get_filename_component(src ${source} ABSOLUTE)
  get_filename_component(src_dir ${src} DIRECTORY)
  get_filename_component(name ${src} NAME_WE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(MAKE_DIRECTORY ${dir})
  set(piece_dir ${dir}_sources)
  file(MAKE_DIRECTORY ${piece_dir})
  file(READ ${src} text)
  string(REGEX REPLACE "(^|\n)include \"([^\"/][^\"]*)\"" "\\1include \"${src_dir}/\\2\"" text "${text}")
  string(FIND "${text}" "\nsection " first)
  if(first EQUAL -1)
    message(FATAL_ERROR "${src} has no section to cut pieces from")
  endif()
  math(EXPR first "${first} + 1")
  string(SUBSTRING "${text}" 0 ${first} head)
  string(SUBSTRING "${text}" ${first} -1 rest)
  # Files included among the sections (the model's ui/ files) are put in place, so that their
  # sections are cut into pieces too.
  string(REGEX MATCHALL "\ninclude \"[^\"]+\"" includes "${rest}")
  foreach(inc ${includes})
    string(REGEX REPLACE "^\ninclude \"([^\"]+)\"$" "\\1" included_src "${inc}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${included_src})
    file(READ ${included_src} included)
    string(REPLACE "${inc}" "\n${included}" rest "${rest}")
  endforeach()
  set(seeds "")
  set(piece "")
  set(sections 0)
  set(pieces 0)
  while(NOT rest STREQUAL "")
    # One section: from its "section" line up to the next one's.
    string(SUBSTRING "${rest}" 1 -1 after)
    string(FIND "${after}" "\nsection " next)
    if(next EQUAL -1)
      set(section "${rest}")
      set(rest "")
    else()
      math(EXPR length "${next} + 2")
      string(SUBSTRING "${rest}" 0 ${length} section)
      string(SUBSTRING "${rest}" ${length} -1 rest)
    endif()
    string(APPEND piece "${section}")
    math(EXPR sections "${sections} + 1")
    if(sections EQUAL per OR rest STREQUAL "")
      set(piece_src ${piece_dir}/${name}_${pieces}.vpds)
      set(old "")
      if(EXISTS ${piece_src})
        file(READ ${piece_src} old)
      endif()
      if(NOT old STREQUAL "${head}${piece}")
        file(WRITE ${piece_src} "${head}${piece}")
      endif()
      zuntar_compile_vpd(${dir}/${name}_${pieces}.VPD ${piece_src})
      list(APPEND seeds ${dir}/${name}_${pieces}.VPD)
      set(piece "")
      set(sections 0)
      math(EXPR pieces "${pieces} + 1")
    endif()
  endwhile()
  add_custom_target(${target} DEPENDS ${seeds})
endfunction()
