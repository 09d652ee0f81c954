target_sources(tsn_dbaccess PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gateway.cpp
)
