tsn_add_tests(tsn_platform_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_filter_test.cpp
  LIBS tsn_platform Qt6::Test)
