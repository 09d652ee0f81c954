# filled in by its owner
target_sources(tsn_shell_support PRIVATE ${CMAKE_CURRENT_LIST_DIR}/placeholder_support.cpp)
