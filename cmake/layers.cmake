# The layers of src/, checked. Every folder holds a library of logic, tsn_<folder>, which links
# Qt6::Core and nothing of Qt besides, and where it has windows a widget library beside it,
# tsn_<folder>_widgets. tsn_check_layers(), called once every library is defined:
#  - fails the configuration when a library of logic links a Qt module other than Qt6::Core or a
#    widget library, when the libraries, or the folders they stand in, link in a circle, or when
#    a folder is added before a folder it links (so the list of folders reads bottom up);
#  - adds the target tsn_layers to the build, which fails when a source includes a header of a
#    library that its own library does not link (so the folder graph is the link graph), a header
#    that no library lists, or, in a library of logic, any Qt header from outside QtCore, and when
#    files of src/ include each other in a circle (cmake/check_file_circles.cmake).

# The libraries and the folders a library links, directly or through others.
function(_tsn_layer_closure library out)
  set(seen)
  set(todo ${library})
  while(todo)
    list(POP_FRONT todo current)
    get_target_property(links ${current} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link MATCHES "^tsn_" AND NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_tsn_layer_folder library out)
  get_target_property(dir ${library} SOURCE_DIR)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${dir})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

function(tsn_check_layers)
  set(libraries)
  get_property(dirs DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(dir IN LISTS dirs)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY" AND target MATCHES "^tsn_")
        list(APPEND libraries ${target})
      endif()
    endforeach()
  endforeach()

  set(manifest "set(TSN_LIBRARIES ${libraries})\n")
  set(all_sources)
  set(folder_edges)
  foreach(library IN LISTS libraries)
    _tsn_layer_folder(${library} folder)
    get_target_property(links ${library} LINK_LIBRARIES)
    set(core ON)
    if(library MATCHES "_widgets$")
      set(core OFF)
    endif()
    foreach(link IN LISTS links)
      if(core AND link MATCHES "^Qt6::" AND NOT link STREQUAL "Qt6::Core")
        message(FATAL_ERROR "${library} holds logic that needs no window and links only Qt6::Core; "
                            "it links ${link}. What needs it belongs in ${library}_widgets.")
      endif()
      if(core AND link MATCHES "_widgets$")
        message(FATAL_ERROR "${library} holds logic that needs no window; it links ${link}.")
      endif()
      if(link MATCHES "^tsn_")
        _tsn_layer_folder(${link} link_folder)
        if(NOT link_folder STREQUAL folder)
          list(APPEND folder_edges "${folder}>${link_folder}")
        endif()
      endif()
    endforeach()

    _tsn_layer_closure(${library} allowed)
    if(library IN_LIST allowed)
      message(FATAL_ERROR "${library} links itself through the libraries it links: ${allowed}")
    endif()

    get_target_property(sources ${library} SOURCES)
    get_target_property(source_dir ${library} SOURCE_DIR)
    set(absolute)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
      list(APPEND absolute ${source})
    endforeach()
    list(APPEND all_sources ${absolute})
    string(APPEND manifest
      "set(TSN_${library}_CORE ${core})\n"
      "set(TSN_${library}_ALLOWED ${library} ${allowed})\n"
      "set(TSN_${library}_SOURCES \"${absolute}\")\n")
  endforeach()

  # The folders in an order where each links only folders before it; none left means a circle.
  list(REMOVE_DUPLICATES folder_edges)
  set(folders)
  foreach(library IN LISTS libraries)
    _tsn_layer_folder(${library} folder)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(listed ${folders})
  set(order)
  while(folders)
    set(placed)
    foreach(folder IN LISTS folders)
      set(ready ON)
      foreach(edge IN LISTS folder_edges)
        if(edge MATCHES "^${folder}>(.*)$" AND NOT CMAKE_MATCH_1 IN_LIST order)
          set(ready OFF)
        endif()
      endforeach()
      if(ready)
        list(APPEND placed ${folder})
      endif()
    endforeach()
    if(NOT placed)
      message(FATAL_ERROR "The folders ${folders} link each other in a circle: ${folder_edges}")
    endif()
    list(APPEND order ${placed})
    list(REMOVE_ITEM folders ${placed})
  endwhile()
  message(STATUS "Layers, bottom up: ${order}")
  # The folders read bottom up where they are added, each after every folder it links.
  foreach(edge IN LISTS folder_edges)
    string(REPLACE ">" ";" pair ${edge})
    list(GET pair 0 folder)
    list(GET pair 1 link_folder)
    list(FIND listed ${folder} at)
    list(FIND listed ${link_folder} link_at)
    if(link_at GREATER at)
      message(FATAL_ERROR "The folder ${folder} links ${link_folder}, which is added after it: "
                          "add the folders bottom up, each after the folders it links.")
    endif()
  endforeach()

  get_target_property(qt_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir IN LISTS qt_dirs)
    if(dir MATCHES "/QtCore$")
      cmake_path(GET dir PARENT_PATH qt_root)
    endif()
  endforeach()
  string(APPEND manifest "set(TSN_SOURCE_ROOT ${PROJECT_SOURCE_DIR}/src)\n"
                         "set(TSN_QT_INCLUDE_ROOT ${qt_root})\n")
  set(manifest_file ${CMAKE_BINARY_DIR}/layers_manifest.cmake)
  file(CONFIGURE OUTPUT ${manifest_file} CONTENT "${manifest}")

  # Every file of src/ for the check of circles, templates of generated headers too.
  file(GLOB_RECURSE src_files ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp
       ${PROJECT_SOURCE_DIR}/src/*.h.in)
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest_file} -P
            ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR}/src -P
            ${PROJECT_SOURCE_DIR}/cmake/check_file_circles.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${all_sources} ${src_files} ${manifest_file}
            ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
            ${PROJECT_SOURCE_DIR}/cmake/check_file_circles.cmake
    COMMENT "Checking that every include follows the layers and no files include each other in a circle"
    VERBATIM)
  add_custom_target(tsn_layers ALL DEPENDS ${stamp})
  set(TSN_CORE_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(NOT library MATCHES "_widgets$")
      list(APPEND TSN_CORE_LIBRARIES ${library})
    endif()
  endforeach()
  set(TSN_CORE_LIBRARIES ${TSN_CORE_LIBRARIES} PARENT_SCOPE)
  set(TSN_QT_INCLUDE_ROOT ${qt_root} PARENT_SCOPE)
endfunction()
