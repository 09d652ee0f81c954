# The help window, the Help menu's commands and F1 over the manual that the build makes in Help/.
target_sources(tsn_shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/help_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_topics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_window.cpp
)
target_link_libraries(tsn_shell PUBLIC Qt6::Help)
add_dependencies(tsn_shell help_files)
