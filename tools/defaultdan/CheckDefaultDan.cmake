# cmake -DTOOL=<zb40-default-dan> -DOUT=<file> -DEXPECTED=<file> -P CheckDefaultDan.cmake
# Writes default.dan with the tool and compares it byte for byte with the
# expected file.
file(REMOVE "${OUT}")
execute_process(COMMAND "${TOOL}" "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "zb40-default-dan failed: ${result}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${EXPECTED}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${OUT} differs from ${EXPECTED}")
endif()
