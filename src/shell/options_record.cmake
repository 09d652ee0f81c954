target_sources(tsn_shell_support PRIVATE ${CMAKE_CURRENT_LIST_DIR}/options_record.cpp)
# The output modes' one table of texts: the lists, the menus, Options.DAT and the batch runner.
target_sources(tsn_shell_support PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/output_mode.h
  ${CMAKE_CURRENT_LIST_DIR}/output_mode.cpp
)
