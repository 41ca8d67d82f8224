# What windeployqt does for the two programs, for a build whose Qt for
# Windows has no windeployqt that runs on the build machine (a MinGW cross
# build on Linux). Run at install time (cmake --install, cpack's staging) with:
#   ZB40_DEPLOY_DIR        the installation folder, the programs already in it
#   ZB40_DEPLOY_PROGRAMS   their file names (zb40-programator.exe;zb40ctl.exe)
#   ZB40_QT_PREFIX         the Qt for Windows the programs were built with
#   ZB40_OBJDUMP           an objdump that reads Windows executables
#   ZB40_QT_TRANSLATIONS   a folder with Qt's Polish catalogue (qtbase_pl.qm);
#                          Qt's .qm files are the same on every system
#
# Into the installation folder it puts:
#   - the plugins the programs load: the platform plugin of Windows and the
#     Windows style (both from Qt's plugins folder). No image format plugin:
#     the programs' pictures (icon, the guide's screenshots) are PNG, which Qt
#     Gui reads itself; Qt 6 prints through Qt Print Support itself;
#   - every DLL that the programs and those plugins import, found in Qt's bin
#     folder, and theirs in turn: Qt's modules and MinGW's runtime. An import
#     not found there is the system's (KERNEL32.dll, USER32.dll, …);
#   - translations/qtbase_pl.qm, Qt's own texts in Polish.
# As windeployqt does, it writes no qt.conf: Qt's libraries beside the
# programs take their folder for Qt's own, and find the plugins' subfolders
# and translations/ there wherever the folder is.
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS ZB40_DEPLOY_DIR ZB40_DEPLOY_PROGRAMS ZB40_QT_PREFIX ZB40_OBJDUMP)
  if(NOT ${variable})
    message(FATAL_ERROR "DeployQt: ${variable} is not set")
  endif()
endforeach()

set(zb40_plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)
set(zb40_qt_bin "${ZB40_QT_PREFIX}/bin")

# The DLLs in Qt's bin folder, by lower-case name (imports name them in any case).
file(GLOB zb40_available RELATIVE "${zb40_qt_bin}" "${zb40_qt_bin}/*.dll")
set(zb40_available_lower "")
foreach(dll IN LISTS zb40_available)
  string(TOLOWER "${dll}" lower)
  list(APPEND zb40_available_lower "${lower}")
endforeach()

set(zb40_pending "")
foreach(program IN LISTS ZB40_DEPLOY_PROGRAMS)
  if(NOT EXISTS "${ZB40_DEPLOY_DIR}/${program}")
    message(FATAL_ERROR "DeployQt: ${ZB40_DEPLOY_DIR}/${program} is missing")
  endif()
  list(APPEND zb40_pending "${ZB40_DEPLOY_DIR}/${program}")
endforeach()
foreach(plugin IN LISTS zb40_plugins)
  if(NOT EXISTS "${ZB40_QT_PREFIX}/plugins/${plugin}")
    message(FATAL_ERROR "DeployQt: Qt's plugin ${ZB40_QT_PREFIX}/plugins/${plugin} is missing")
  endif()
  get_filename_component(folder "${plugin}" DIRECTORY)
  file(COPY "${ZB40_QT_PREFIX}/plugins/${plugin}" DESTINATION "${ZB40_DEPLOY_DIR}/${folder}")
  list(APPEND zb40_pending "${ZB40_DEPLOY_DIR}/${plugin}")
endforeach()

# Each file's imports, until no new DLL comes from Qt's folder.
set(zb40_copied "")
while(zb40_pending)
  list(POP_FRONT zb40_pending file)
  execute_process(COMMAND "${ZB40_OBJDUMP}" -p "${file}"
                  OUTPUT_VARIABLE headers RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "DeployQt: ${ZB40_OBJDUMP} cannot read ${file}: ${errors}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: " "" dll "${import}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" lower)
    list(FIND zb40_available_lower "${lower}" index)
    if(index EQUAL -1 OR lower IN_LIST zb40_copied)
      continue()
    endif()
    list(GET zb40_available ${index} name)
    file(COPY "${zb40_qt_bin}/${name}" DESTINATION "${ZB40_DEPLOY_DIR}")
    list(APPEND zb40_copied "${lower}")
    list(APPEND zb40_pending "${ZB40_DEPLOY_DIR}/${name}")
    message(STATUS "DeployQt: ${name}")
  endforeach()
endwhile()

if(ZB40_QT_TRANSLATIONS AND EXISTS "${ZB40_QT_TRANSLATIONS}/qtbase_pl.qm")
  file(COPY "${ZB40_QT_TRANSLATIONS}/qtbase_pl.qm" DESTINATION "${ZB40_DEPLOY_DIR}/translations")
else()
  message(FATAL_ERROR "DeployQt: qtbase_pl.qm not found in \"${ZB40_QT_TRANSLATIONS}\" "
                      "(Debian: apt-get install qt6-translations-l10n; or set ZB40_QT_TRANSLATIONS)")
endif()

