# The script lexer, on its own.
tsn_add_tests(tsn_lexer_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sql_lexer_test.cpp
  LIBS tsn_dbaccess)
