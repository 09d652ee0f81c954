# Reading Options.DAT and Queries/Queries.dat when they hold a 200 MB line, against files of the
# usual size; prints the times, their ratio and the peak memory.
add_executable(settings_files_bench ${CMAKE_CURRENT_LIST_DIR}/settings_files_bench.cpp)
target_link_libraries(settings_files_bench PRIVATE tsn_favourites tsn_shell_support)
