# Error report, trace log and the form helpers of modFunctions.
target_sources(tsn_shell_support PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mod_functions.h
  ${CMAKE_CURRENT_LIST_DIR}/read_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_replace.h
  ${CMAKE_CURRENT_LIST_DIR}/file_replace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_decoding.h
  ${CMAKE_CURRENT_LIST_DIR}/text_decoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_placement.h
  ${CMAKE_CURRENT_LIST_DIR}/form_helpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trace_log.h
  ${CMAKE_CURRENT_LIST_DIR}/trace_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_trace.h
  ${CMAKE_CURRENT_LIST_DIR}/frm_trace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_report.h
  ${CMAKE_CURRENT_LIST_DIR}/error_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_error.h
  ${CMAKE_CURRENT_LIST_DIR}/frm_error.cpp
)
