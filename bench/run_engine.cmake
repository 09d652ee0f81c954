# The run engine: the window's event loop while a million rows fill the grid (today's way, on the
# window's thread, against the batch's own thread), and Stop on SQLite and PostgreSQL.
# run_engine_bench.sh starts a PostgreSQL server and runs it.
add_executable(run_engine_bench ${CMAKE_CURRENT_LIST_DIR}/run_engine_bench.cpp)
target_link_libraries(run_engine_bench PRIVATE tsn_query)
