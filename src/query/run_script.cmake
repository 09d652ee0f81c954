# Running a script: the batch driver, the two statement runners with their result output and
# messages, and the hooks for the plan and the statistics.
target_sources(tsn_query PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/session_connection.h
  ${CMAKE_CURRENT_LIST_DIR}/session_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_general_query.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_select_query.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cell_text_length.h
  ${CMAKE_CURRENT_LIST_DIR}/cell_text_length.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_pane.h
  ${CMAKE_CURRENT_LIST_DIR}/result_pane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/execution_plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/query_statistics.cpp
)
