# One keystroke in the script editor widget (offscreen), 5,000 lines against 50; prints the ratios.
add_executable(script_editor_bench ${CMAKE_CURRENT_LIST_DIR}/script_editor_bench.cpp)
target_link_libraries(script_editor_bench PRIVATE tsn_editor)
