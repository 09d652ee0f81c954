# The contract suite (every backend, one set of cases) and the odbc backend's own tests. The
# PostgreSQL cases read TSN_TEST_PG, which scripts/test.sh sets after starting its server; they
# skip without it.
tsn_add_tests(tsn_contract_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/contract_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/odbc_test_env.cpp
  LIBS tsn_dbaccess)
tsn_add_tests(tsn_odbc_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/odbc_fetch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/odbc_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/odbc_postgres_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/odbc_test_env.cpp
  LIBS tsn_dbaccess)
# The stop-and-start case runs a server of its own with the same script the test command uses.
target_compile_definitions(tsn_odbc_tests PRIVATE
  TSN_PG_TEST_SERVER="${CMAKE_SOURCE_DIR}/scripts/pg_test_server.sh")
tsn_add_tests(tsn_odbc_login_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/odbc_login_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/odbc_test_env.cpp
  LIBS tsn_shell)
