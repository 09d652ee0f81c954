# The plan table at login, the explain step of each dialect, the plan grid and the statistics. The
# PostgreSQL cases read TSN_TEST_PG (scripts/test.sh starts the server) and skip without it; the
# Oracle login case runs only with TESSELLON_TEST_ORACLE.
tsn_add_tests(tsn_plan_stats_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plan_dialect_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plan_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plan_stats_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_fixture.h
    ${CMAKE_CURRENT_LIST_DIR}/run_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../dbaccess/odbc_test_env.cpp
  LIBS tsn_shell)
