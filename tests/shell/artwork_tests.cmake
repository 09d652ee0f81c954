tsn_add_tests(tsn_artwork_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/artwork_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/splash_about_test.cpp
  LIBS tsn_shell_support)
