# Statement batches and the pure pieces of result output: the text accumulator, the result text
# and the failure message.
target_sources(tsn_query PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/statement_batch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/comment_pass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statement_split.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_lines.h
  ${CMAKE_CURRENT_LIST_DIR}/cstring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure_message.cpp
)
