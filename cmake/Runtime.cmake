# Places the compiler's shared run time beside the suite's binaries, stripped of debug data
# (21 MB becomes 2), so that build/bin runs as it stands on a Windows machine.
if(SUITE_NATIVE)
  return()
endif()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE _stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_dw2-1.dll
                OUTPUT_VARIABLE _gcc OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(_pthread libwinpthread-1.dll PATHS /usr/${SUITE_TRIPLET}/lib NO_DEFAULT_PATH REQUIRED)

set(_runtime_out)
foreach(dll ${_stdcxx} ${_gcc} ${_pthread})
  get_filename_component(base ${dll} NAME)
  set(out ${SUITE_BIN_DIR}/${base})
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${SUITE_BIN_DIR}
                     COMMAND ${SUITE_TRIPLET}-strip --strip-debug -o ${out} ${dll}
                     DEPENDS ${dll} VERBATIM)
  list(APPEND _runtime_out ${out})
endforeach()
add_custom_target(suite_runtime ALL DEPENDS ${_runtime_out})
