# Keyword colour coding of the script: the document builder and colouring pass, the reader of the
# documents it writes, and the line-by-line engine the script editor drives.
target_sources(tsn_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/colour_coding.h
  ${CMAKE_CURRENT_LIST_DIR}/colour_coding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rtf_reader.h
  ${CMAKE_CURRENT_LIST_DIR}/rtf_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_colouring.h
  ${CMAKE_CURRENT_LIST_DIR}/script_colouring.cpp
)
