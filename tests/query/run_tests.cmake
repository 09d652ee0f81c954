# Running scripts in a query window: the batch driver, the runners, the result output and the
# grid's rows. The batch cases run on SQLite and, when TSN_TEST_PG names the test server, on
# PostgreSQL too; the stopped-server case starts a server of its own with the test command's script.
tsn_add_tests(tsn_run_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/run_fixture.h
    ${CMAKE_CURRENT_LIST_DIR}/run_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_batch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_script_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_output_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_grid_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/batch_run_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outside_faults_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../dbaccess/odbc_test_env.cpp
  LIBS tsn_query)
target_compile_definitions(tsn_run_tests PRIVATE
  TSN_PG_TEST_SERVER="${CMAKE_SOURCE_DIR}/scripts/pg_test_server.sh")
