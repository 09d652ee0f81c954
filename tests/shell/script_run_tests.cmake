# A script typed into a query window of the main window and run, on SQLite and, when the test
# command provides it, on the PostgreSQL test server.
tsn_add_tests(tsn_script_run_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/script_run_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../dbaccess/odbc_test_env.cpp
  LIBS tsn_shell)
