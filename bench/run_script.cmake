# A SELECT run in a query window, in Grid and text mode, against the sqlite3 shell on the same
# file; and the cost of a screenful of the grid at 1,000 and at 1,000,000 rows. Prints the ratios.
add_executable(run_script_bench ${CMAKE_CURRENT_LIST_DIR}/run_script_bench.cpp)
target_link_libraries(run_script_bench PRIVATE tsn_query)
