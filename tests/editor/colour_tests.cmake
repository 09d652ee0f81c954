tsn_add_tests(tsn_colour_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/colour_coding_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/colour_rtf_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/colour_engine_test.cpp
  LIBS tsn_editor)
