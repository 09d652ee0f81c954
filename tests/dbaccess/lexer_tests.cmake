# The script lexer on its own, and which server's rules scripts are read by.
tsn_add_tests(tsn_lexer_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sql_lexer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script_dialect_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/odbc_test_env.cpp
  LIBS tsn_dbaccess)
