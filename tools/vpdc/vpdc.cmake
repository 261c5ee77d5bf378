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
