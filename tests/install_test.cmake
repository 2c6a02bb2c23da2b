# make install into a fresh prefix: the programs run, the help file and the manual pages are
# where they belong, and an installed curvada finds its help file.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
foreach(f bin/curvada bin/curvada87 bin/baromix share/curvada/CURVADA.HLP
          share/man/man1/curvada.1 share/man/man1/curvada87.1 share/man/man1/baromix.1
          bin/curvada-fit share/man/man1/curvada-fit.1)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
foreach(prog curvada curvada87 baromix curvada-fit)
  execute_process(COMMAND "${PREFIX}/bin/${prog}" --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^${prog} ")
    message(FATAL_ERROR "${prog} --version: ${rc} ${out}")
  endif()
endforeach()
find_program(MAN man)
if(MAN)
  foreach(page curvada curvada87 baromix curvada-fit)
    execute_process(COMMAND "${MAN}" -M "${PREFIX}/share/man" -P cat ${page}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "NAME")
      message(FATAL_ERROR "man ${page}: ${rc} ${err}")
    endif()
  endforeach()
endif()
file(REMOVE_RECURSE "${PREFIX}")
