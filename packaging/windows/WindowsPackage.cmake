# The program on Windows (included by packaging/CMakeLists.txt under WIN32).
#
#   cmake --build <build>                      the built programs get Qt's libraries
#                                              beside them (windeployqt), so they start
#                                              from the build folder
#   cmake --install <build> --prefix <dir>     the programs, default.dan and Qt's
#                                              libraries in <dir> itself
#   cd <build> && cpack -G ZIP                 zb40-programator-<version>-win64.zip:
#                                              the portable copy (with default.dan)
#   cd <build> && cpack -G NSIS                zb40-programator-<version>-win64.exe:
#                                              the installer, into Program Files
#
# A copy under Program Files counts as installed and keeps default.dan in the
# user's AppData\Local\zb40-programator; any other copy is portable and keeps
# it beside the executable (src/files/SettingsLocations.h). So the portable ZIP
# carries a default.dan of the design defaults, and the installer does not.

set(ZB40_PROGRAMS ${ZB40_APP_TARGET} zb40ctl)
set(ZB40_PORTABLE_COMPONENT zb40_portable)

foreach(program IN LISTS ZB40_PROGRAMS)
  install(TARGETS ${program}
          RUNTIME DESTINATION .
          COMPONENT ${ZB40_INSTALL_COMPONENT})
endforeach()

# The installer's guide (also built into the program, behind F1), beside it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/instrukcja-instalatora.md
              ${PROJECT_SOURCE_DIR}/docs/main-window.png
              ${PROJECT_SOURCE_DIR}/docs/history-dialog.png
              ${PROJECT_SOURCE_DIR}/docs/settings-sheet.png
              ${PROJECT_SOURCE_DIR}/docs/settings-sheet-stacja.png
        DESTINATION instrukcja
        COMPONENT ${ZB40_INSTALL_COMPONENT})

# default.dan of the window's design defaults, for the portable copy only.
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/default.dan
  COMMAND zb40-default-dan ${CMAKE_CURRENT_BINARY_DIR}/default.dan
  DEPENDS zb40-default-dan
  COMMENT "Writing default.dan of the design defaults"
  VERBATIM)
add_custom_target(zb40_default_dan_file ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/default.dan)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/default.dan
        DESTINATION .
        COMPONENT ${ZB40_PORTABLE_COMPONENT})

# ---------------------------------------------------------------------------
# Qt's libraries, plugins (platform, styles) and its Polish catalogue beside
# the programs: windeployqt, from the Qt the build uses. MinGW's own runtime
# (libstdc++, libgcc, winpthread) comes with it; MSVC's runtime libraries come
# from CMake's InstallRequiredSystemLibraries.

find_program(ZB40_WINDEPLOYQT windeployqt
             HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${Qt6_DIR}/../../../bin")
if(MSVC)
  set(ZB40_COMPILER_RUNTIME --no-compiler-runtime)
  set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
  set(CMAKE_INSTALL_SYSTEM_RUNTIME_COMPONENT ${ZB40_INSTALL_COMPONENT})
  include(InstallRequiredSystemLibraries)
else()
  set(ZB40_COMPILER_RUNTIME --compiler-runtime)
endif()
set(ZB40_WINDEPLOYQT_OPTIONS --verbose 1 --no-system-d3d-compiler --no-opengl-sw --translations pl
                             ${ZB40_COMPILER_RUNTIME})

if(NOT ZB40_WINDEPLOYQT)
  message(WARNING "packaging: windeployqt not found beside Qt (${QT6_INSTALL_PREFIX}); "
                  "the programs will not start without Qt's libraries on PATH")
else()
  foreach(program IN LISTS ZB40_PROGRAMS)
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND "${ZB40_WINDEPLOYQT}" ${ZB40_WINDEPLOYQT_OPTIONS} "$<TARGET_FILE:${program}>"
      COMMENT "windeployqt: Qt's libraries beside ${program}"
      VERBATIM)
  endforeach()

  # At install time (cmake --install, and cpack's staging folder): the same,
  # for the installed copies, into the folder they were installed in.
  string(REPLACE ";" "\" \"" zb40_options_quoted "${ZB40_WINDEPLOYQT_OPTIONS}")
  foreach(program IN LISTS ZB40_PROGRAMS)
    install(CODE "
      set(zb40_installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:${program}>\")
      message(STATUS \"windeployqt: \${zb40_installed}\")
      execute_process(COMMAND \"${ZB40_WINDEPLOYQT}\" \"${zb40_options_quoted}\" \"\${zb40_installed}\"
                      RESULT_VARIABLE zb40_result)
      if(NOT zb40_result EQUAL 0)
        message(FATAL_ERROR \"windeployqt failed for \${zb40_installed}: \${zb40_result}\")
      endif()"
      COMPONENT ${ZB40_INSTALL_COMPONENT})
  endforeach()
endif()

# ---------------------------------------------------------------------------
# CPack: the portable ZIP (the program's component and default.dan) and the
# NSIS installer (the program's component only); see WindowsCPackOptions.cmake.

set(CPACK_PACKAGE_NAME "zb40-programator")
set(CPACK_PACKAGE_VERSION "${CMAKE_PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "KALDOR")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Osterny programator modułów ZB40 / ZB40 GSM module programmer")
set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_SYSTEM_NAME "win64")
set(CPACK_STRIP_FILES OFF) # MSVC's executables carry no symbols to strip; MinGW's are built stripped in Release
set(CPACK_PACKAGE_INSTALL_DIRECTORY "ZB40 Programator")
set(CPACK_PACKAGE_EXECUTABLES "${ZB40_APP_TARGET}" "Osterny programator modułów ZB40")
set(CPACK_ZB40_BINARY_DIR "${CMAKE_BINARY_DIR}")
set(CPACK_ZB40_PROJECT "${CMAKE_PROJECT_NAME}")
set(CPACK_ZB40_APP_COMPONENT "${ZB40_INSTALL_COMPONENT}")
set(CPACK_ZB40_PORTABLE_COMPONENT "${ZB40_PORTABLE_COMPONENT}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/WindowsCPackOptions.cmake")

# NSIS: into Program Files (64-bit), a Start menu entry, an uninstaller; the
# installer and the entry in "Programs and Features" in Polish where NSIS has it.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Osterny programator modułów ZB40 ${CMAKE_PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "Osterny programator modułów ZB40")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${ZB40_APP_TARGET}.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The programs sit at the top of the installation folder: the Start menu's
# shortcut points there, not at CPack's default "bin".
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
# A page of the installer offers to put that folder (zb40ctl.exe's) on PATH.
set(CPACK_NSIS_MODIFY_PATH ON)
# The script CPack writes is UTF-8 (Polish names): makensis must read it so,
# whatever the build machine's code page, and the installer is a Unicode one.
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "-INPUTCHARSET;UTF8")
set(ZB40_NSIS_TARGET "x86-unicode" CACHE STRING
    "NSIS target of the installer: x86-unicode, or amd64-unicode where makensis has 64-bit stubs (Debian's does)")
set(CPACK_NSIS_DEFINES "Target ${ZB40_NSIS_TARGET}")
# CMake's NSIS script puts "$INSTDIR\bin" on PATH whatever the executables'
# folder; ours is $INSTDIR itself. CPack takes the script from
# CPACK_MODULE_PATH first: CMake's own, with that one folder changed.
file(READ "${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in" zb40_nsis_template)
string(REPLACE "Push $INSTDIR\\bin" "Push $INSTDIR" zb40_nsis_template "${zb40_nsis_template}")
file(WRITE "${CMAKE_BINARY_DIR}/nsis-template/NSIS.template.in" "${zb40_nsis_template}")
list(PREPEND CPACK_MODULE_PATH "${CMAKE_BINARY_DIR}/nsis-template")

include(CPack)
