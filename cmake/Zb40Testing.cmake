# zb40_add_gtest(<name> SOURCES <files...> LIBS <targets...> [QT] [TIMEOUT <s>])
# One GoogleTest executable; every test case becomes its own CTest test.
# QT: the executable runs a QApplication (offscreen unless told otherwise).
include(GoogleTest)
function(zb40_add_gtest name)
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE zb40_qt_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name}
    # Value-parameterised tests carry their own case names: no parameter dump.
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT})
endfunction()
