# Signs Windows executables with the code-signing certificate the environment
# names, or says that they stay unsigned:
#   cmake -DZB40_SIGN_FILES="a.exe;b.exe" -P Sign.cmake
#
#   ZB40_SIGN_CERT            the certificate with its private key, a PKCS#12
#                             file (.pfx / .p12); unset or empty: no signing
#   ZB40_SIGN_PASSWORD        its password (may be empty)
#   ZB40_SIGN_TIMESTAMP_URL   an RFC 3161 time-stamping server; the signature
#                             then outlives the certificate. Without one the
#                             files are signed without a time stamp (and the
#                             output says so).
#
# On Windows signtool signs (from the SDK, on PATH); elsewhere osslsigncode.
# A file that cannot be signed stops the build: a package is signed whole or
# not at all.
cmake_minimum_required(VERSION 3.25)

set(certificate "$ENV{ZB40_SIGN_CERT}")
if(certificate STREQUAL "")
  foreach(file IN LISTS ZB40_SIGN_FILES)
    get_filename_component(name "${file}" NAME)
    message(STATUS "unsigned: ${name} (no code-signing certificate: ZB40_SIGN_CERT is not set)")
  endforeach()
  return()
endif()
if(NOT EXISTS "${certificate}")
  message(FATAL_ERROR "Sign: the certificate ZB40_SIGN_CERT names does not exist: ${certificate}")
endif()
set(timestamp "$ENV{ZB40_SIGN_TIMESTAMP_URL}")
set(description "Osterny programator modułów ZB40")

if(CMAKE_HOST_WIN32)
  find_program(signtool signtool REQUIRED)
  set(stamp "")
  if(NOT timestamp STREQUAL "")
    set(stamp /tr "${timestamp}" /td SHA256)
  endif()
  foreach(file IN LISTS ZB40_SIGN_FILES)
    execute_process(COMMAND "${signtool}" sign /f "${certificate}" /p "$ENV{ZB40_SIGN_PASSWORD}"
                            /fd SHA256 /d "${description}" ${stamp} "${file}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "Sign: signtool failed for ${file}")
    endif()
  endforeach()
else()
  find_program(osslsigncode osslsigncode)
  if(NOT osslsigncode)
    message(FATAL_ERROR "Sign: osslsigncode is missing (Debian: apt-get install osslsigncode)")
  endif()
  # The password goes to osslsigncode in a file of the user's own, not on its
  # command line, where other users could read it.
  string(RANDOM LENGTH 12 suffix)
  set(private "${CMAKE_CURRENT_BINARY_DIR}/.zb40-sign-${suffix}")
  if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
    set(private "$ENV{TMPDIR}/.zb40-sign-${suffix}")
  elseif(IS_DIRECTORY /tmp)
    set(private "/tmp/.zb40-sign-${suffix}")
  endif()
  file(MAKE_DIRECTORY "${private}")
  file(CHMOD "${private}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  file(WRITE "${private}/password" "$ENV{ZB40_SIGN_PASSWORD}")
  set(stamp "")
  if(NOT timestamp STREQUAL "")
    set(stamp -ts "${timestamp}")
  endif()
  set(failed "")
  foreach(file IN LISTS ZB40_SIGN_FILES)
    set(signed "${file}.signed")
    file(REMOVE "${signed}")
    execute_process(COMMAND "${osslsigncode}" sign -pkcs12 "${certificate}" -readpass "${private}/password"
                            -h sha256 -n "${description}" ${stamp} -in "${file}" -out "${signed}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0 AND EXISTS "${signed}")
      file(RENAME "${signed}" "${file}")
    else()
      file(REMOVE "${signed}")
      set(failed "${file}: ${output}")
      break()
    endif()
  endforeach()
  file(REMOVE_RECURSE "${private}")
  if(failed)
    message(FATAL_ERROR "Sign: osslsigncode failed for ${failed}")
  endif()
endif()

foreach(file IN LISTS ZB40_SIGN_FILES)
  get_filename_component(name "${file}" NAME)
  if(timestamp STREQUAL "")
    message(STATUS "signed: ${name} (no time stamp: ZB40_SIGN_TIMESTAMP_URL is not set)")
  else()
    message(STATUS "signed: ${name}, time-stamped by ${timestamp}")
  endif()
endforeach()
