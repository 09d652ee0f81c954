# cmake -DLAYERS=<layers.cmake> -DWORK_DIR=<folder> -DQt6_DIR=<folder> -DGENERATOR=<generator>
#       -DMAKE_PROGRAM=<its program> -P folder_order_cases.cmake
# A small project of two folders, low and high, configured with the layer check: each case says
# which folders link which and in what order src/ adds them, and what the configuration must say,
# or nothing when it is allowed.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_case.cmake)

set(cases
  "low high|high=low|"
  "high low|high=low|The folder high links low, which is added after it"
  "low high|high=low low=high|tsn_low links itself through the libraries it links"
)

set(failures)
set(number 0)
foreach(case IN LISTS cases)
  math(EXPR number "${number} + 1")
  tsn_case_parts("${case}" order links expected)
  set(root ${WORK_DIR}/case${number})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(layers_case LANGUAGES CXX)
find_package(Qt6 REQUIRED COMPONENTS Core)
add_subdirectory(src)
")
  foreach(folder IN ITEMS low high)
    file(WRITE ${root}/src/${folder}/${folder}.cpp "int ${folder}() { return 0; }\n")
    set(linked Qt6::Core)
    string(REGEX MATCH "${folder}=[a-z]+" link " ${links}")
    if(link)
      string(REPLACE "${folder}=" "tsn_" link ${link})
      list(APPEND linked ${link})
    endif()
    file(WRITE ${root}/src/${folder}/CMakeLists.txt "add_library(tsn_${folder} STATIC ${folder}.cpp)
target_link_libraries(tsn_${folder} PUBLIC ${linked})
")
  endforeach()
  string(REPLACE " " ";" folders "${order}")
  set(listing)
  foreach(folder IN LISTS folders)
    string(APPEND listing "add_subdirectory(${folder})\n")
  endforeach()
  file(WRITE ${root}/src/CMakeLists.txt "${listing}include(${LAYERS})\ntsn_check_layers()\n")
  tsn_check_case("src/ adding ${order} where ${links}" EXPECT ${expected}
                 ARGS -S ${root} -B ${root}/build -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
                      -DQt6_DIR=${Qt6_DIR})
endforeach()

tsn_check_cases_end()
