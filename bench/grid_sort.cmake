# Sorting a result grid of 1,000,000 rows by a column (a click on its name), against the sort
# command on the same column's text. Prints medians, min, max and the ratio per kind of column.
add_executable(grid_sort_bench ${CMAKE_CURRENT_LIST_DIR}/grid_sort_bench.cpp)
target_link_libraries(grid_sort_bench PRIVATE tsn_query)
