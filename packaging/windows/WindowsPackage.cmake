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

if(ZB40_WINDEPLOYQT)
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
elseif(TARGET Qt6::Core)
  # No windeployqt that runs here (a cross build): DeployQt.cmake does its
  # work from the Qt folder, with the objdump of the MinGW toolchain.
  find_program(ZB40_PE_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump HINTS "${CMAKE_OBJDUMP}")
  # Qt's Polish catalogue: Qt for Windows built from qtbase alone has none;
  # Debian's qt6-translations-l10n holds the same .qm files.
  find_path(ZB40_QT_TRANSLATIONS qtbase_pl.qm
            PATHS "${QT6_INSTALL_PREFIX}/translations" /usr/share/qt6/translations
            NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  set(zb40_deployed_programs "")
  foreach(program IN LISTS ZB40_PROGRAMS)
    list(APPEND zb40_deployed_programs "$<TARGET_FILE_NAME:${program}>")
  endforeach()
  install(CODE "
    set(ZB40_DEPLOY_DIR \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(ZB40_DEPLOY_PROGRAMS \"${zb40_deployed_programs}\")
    set(ZB40_QT_PREFIX \"${QT6_INSTALL_PREFIX}\")
    set(ZB40_OBJDUMP \"${ZB40_PE_OBJDUMP}\")
    set(ZB40_QT_TRANSLATIONS \"${ZB40_QT_TRANSLATIONS}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/DeployQt.cmake\")"
    COMPONENT ${ZB40_INSTALL_COMPONENT})
else()
  message(WARNING "packaging: windeployqt not found beside Qt (${QT6_INSTALL_PREFIX}); "
                  "the programs will not start without Qt's libraries on PATH")
endif()

# Both programs signed where they are installed, when a certificate is given
# (Sign.cmake; the environment of cmake --install or cpack names it).
set(zb40_signed_programs "")
foreach(program IN LISTS ZB40_PROGRAMS)
  list(APPEND zb40_signed_programs "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:${program}>")
endforeach()
install(CODE "
  set(ZB40_SIGN_FILES \"${zb40_signed_programs}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/Sign.cmake\")"
  COMPONENT ${ZB40_INSTALL_COMPONENT})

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

# NSIS: the installer and its uninstaller in Polish (NSIS.template.in, the
# script CPack fills in; CPack takes it from CPACK_MODULE_PATH before its own):
# for all users into Program Files (64-bit) or for one user into their own
# program folder, a Start menu entry, PATH on request.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Osterny programator modułów ZB40 ${CMAKE_PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "Osterny programator modułów ZB40")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${ZB40_APP_TARGET}.exe")
# The programs sit at the top of the installation folder: the Start menu's
# shortcut points there, not at CPack's default "bin".
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
# The script CPack writes is UTF-8 (Polish names): makensis must read it so,
# whatever the build machine's code page, and the installer is a Unicode one.
# (CPack puts a "-" before each element: one element, option and value.)
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "INPUTCHARSET UTF8")
# A 64-bit installer for the 64-bit program (Debian's makensis has the stubs).
set(ZB40_NSIS_TARGET "amd64-unicode" CACHE STRING
    "NSIS target of the installer: amd64-unicode, or x86-unicode where makensis has no 64-bit stubs")
set(CPACK_NSIS_DEFINES "  Target ${ZB40_NSIS_TARGET}")
set(CPACK_ZB40_NSIS_ICON "${PROJECT_SOURCE_DIR}/packaging/icons/zb40-programator.ico")
set(CPACK_ZB40_NSIS_VERSION4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
# The uninstaller (as makensis writes it into the installer) and the installer
# itself signed when a certificate is given: Sign.cmake again.
# (An included file: CPack's own configuration would not carry the quotes.)
set(zb40_sign "\"${CMAKE_COMMAND}\" \"-DZB40_SIGN_FILES=%1\" -P \"${CMAKE_CURRENT_LIST_DIR}/Sign.cmake\"")
file(WRITE "${CMAKE_BINARY_DIR}/nsis-signing.nsh"
     "; Written by packaging/windows/WindowsPackage.cmake\n"
     "!uninstfinalize '${zb40_sign}' = 0\n"
     "!finalize '${zb40_sign}' = 0\n")
set(CPACK_ZB40_NSIS_SIGNING "${CMAKE_BINARY_DIR}/nsis-signing.nsh")
list(PREPEND CPACK_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")

include(CPack)
