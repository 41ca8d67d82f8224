# The Windows package built around stand-in programs (included by the top
# CMakeLists.txt with ZB40_WINDOWS_PACKAGE_STANDINS, in a MinGW build of the
# Qt-free parts): the same installation layout and the same CPack settings
# (WindowsPackage.cmake) as the real package, with two small programs of the
# real names in place of the window and zb40ctl, which need Qt's Windows
# libraries. scripts/check-windows-installer.sh builds the NSIS installer and
# the ZIP from it and installs them under Wine.
add_subdirectory(src/core)
add_subdirectory(tools/defaultdan) # default.dan of the portable ZIP (run under the cross-compiling emulator)

set(ZB40_APP_TARGET zb40-programator)
set(ZB40_INSTALL_COMPONENT zb40_app)
foreach(program IN ITEMS ${ZB40_APP_TARGET} zb40ctl)
  add_executable(${program} ${CMAKE_CURRENT_LIST_DIR}/standin/StandIn.cpp)
  target_compile_definitions(${program} PRIVATE ZB40_STANDIN_NAME="${program}")
endforeach()
set_target_properties(${ZB40_APP_TARGET} PROPERTIES WIN32_EXECUTABLE ON)

include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)
