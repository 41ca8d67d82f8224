# zb40_windows_resources(<target> <description>): on Windows the program file
# carries the program's icon (Explorer, the Start menu, the taskbar), a
# version resource (its Properties > Details) and a manifest: made for
# Windows 10 and 11, long paths, per-monitor DPI awareness (what Qt sets for
# itself, declared before Qt starts). Elsewhere it does nothing.
function(zb40_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(ZB40_RC_NAME ${target})
  set(ZB40_RC_DESCRIPTION "${description}")
  set(ZB40_RC_ICON "${PROJECT_SOURCE_DIR}/packaging/icons/zb40-programator.ico")
  set(version ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
  foreach(part IN ITEMS PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      list(APPEND version 0)
    else()
      list(APPEND version ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  list(JOIN version "," ZB40_RC_VERSION_COMMAS)
  list(JOIN version "." ZB40_RC_VERSION_DOTS)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources")
  set(ZB40_RC_MANIFEST "${folder}/${target}.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in" "${ZB40_RC_MANIFEST}" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in" "${folder}/${target}.rc" @ONLY)
  target_sources(${target} PRIVATE "${folder}/${target}.rc")
  set_property(SOURCE "${folder}/${target}.rc" APPEND PROPERTY OBJECT_DEPENDS
               "${ZB40_RC_ICON}" "${ZB40_RC_MANIFEST}")
  # MSVC's linker writes a manifest of its own unless told not to; the one
  # above is the program's only one.
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
endfunction()
