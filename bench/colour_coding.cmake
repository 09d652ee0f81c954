# One keystroke through the script colouring engine, 5,000 lines against 50; prints the ratios.
add_executable(colour_coding_bench ${CMAKE_CURRENT_LIST_DIR}/colour_coding_bench.cpp)
target_link_libraries(colour_coding_bench PRIVATE tsn_editor)
