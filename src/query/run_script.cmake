# Running a script: the run engine (a batch's statements on a thread of their own, reported to a
# view; no widget in it), and the window's side: starting and stopping batches and showing what
# they report.
target_sources(tsn_query PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/batch_view.h
  ${CMAKE_CURRENT_LIST_DIR}/batch_run.h
  ${CMAKE_CURRENT_LIST_DIR}/batch_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_steps.h
  ${CMAKE_CURRENT_LIST_DIR}/batch_steps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cell_text_length.h
  ${CMAKE_CURRENT_LIST_DIR}/cell_text_length.cpp
)
target_sources(tsn_query PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/batch_driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/query_results.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_pane.h
  ${CMAKE_CURRENT_LIST_DIR}/result_pane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/query_statistics.cpp
)
