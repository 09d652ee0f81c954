# A million rows of six columns from PostgreSQL through the odbc backend against psql; prints the
# ratio and the recordset's memory. run_odbc_fetch_bench.sh starts a server and runs it.
add_executable(odbc_fetch_bench ${CMAKE_CURRENT_LIST_DIR}/odbc_fetch_bench.cpp)
target_link_libraries(odbc_fetch_bench PRIVATE tsn_dbaccess)
