# cmake -DCHECK=<check_file_circles.cmake> -DWORK_DIR=<folder> -P file_circle_cases.cmake
# Each case is a small tree: its files, each with the headers it includes (file=header,header),
# and the texts (between ^) the check must say, or nothing when the tree holds no circle.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_case.cmake)

set(cases
  # A .cpp includes its own header, the rest use the header and nothing uses them back.
  "a/x.h a/x.cpp=a/x.h a/y.h=a/x.h a/y.cpp=a/y.h|"
  # An interface of its own cuts what would be a circle of x and y.
  "a/x.h=a/x_host.h a/x_host.h a/x.cpp=a/x.h,a/y.h a/y.h=a/x_host.h a/y.cpp=a/y.h|"
  "a/x.h a/x.cpp=a/x.h,a/y.h a/y.h a/y.cpp=a/y.h,a/x.h|\
in one circle^\
2 units in a circle: a/x, a/y^\
a loop: a/x -> a/y -> a/x^\
a/x.cpp:3: #include \"a/y.h\"^\
a/y.cpp:3: #include \"a/x.h\""
  # A loop of three, one step named from the includer's folder, one in a header.
  "a/x.h=a/y.h a/x.cpp=a/x.h a/y.h a/y.cpp=a/y.h,a/z.h a/z.h a/z.cpp=a/z.h,x.h|\
3 units in a circle: a/x, a/y, a/z^\
a loop: a/x -> a/y -> a/z -> a/x^\
a/x.h:2: #include \"a/y.h\"^\
a/y.cpp:3: #include \"a/z.h\"^\
a/z.cpp:3: #include \"x.h\""
  # Two circles in two folders, each named.
  "a/x.h=a/y.h a/y.h=a/x.h b/p.h=b/q.h b/q.cpp=b/p.h b/q.h|\
in 2 circles^2 units in a circle: a/x, a/y^2 units in a circle: b/p, b/q"
  # A template of a generated header stands for the header.
  "a/g.h.in=a/x.h a/x.h a/x.cpp=a/g.h|2 units in a circle: a/g, a/x^a/g.h.in:2: #include \"a/x.h\""
  # A .cpp without a header of its own goes with the first header of its folder it includes...
  "a/x.h a/x.cpp=a/x.h a/x_more.cpp=a/x.h,a/y.h a/y.h a/y.cpp=a/y.h,a/x.h|\
2 units in a circle: a/x, a/y^a/x_more.cpp:3: #include \"a/y.h\""
  # ...and is a unit by itself when that header is in another folder.
  "a/x.h a/x.cpp=a/x.h b/main.cpp=a/x.h,b/m.h b/m.h=a/x.h|"
)

set(root ${WORK_DIR}/src)
set(failures)
foreach(case IN LISTS cases)
  tsn_case_parts("${case}" tree expected)
  string(REPLACE "^" ";" expected "${expected}")
  file(REMOVE_RECURSE ${root})
  string(REPLACE " " ";" entries "${tree}")
  foreach(entry IN LISTS entries)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 name)
    set(text "// ${name}\n")
    list(LENGTH entry count)
    if(count GREATER 1)
      list(GET entry 1 headers)
      string(REPLACE "," ";" headers "${headers}")
      foreach(header IN LISTS headers)
        string(APPEND text "#include \"${header}\"\n")
      endforeach()
    endif()
    file(WRITE ${root}/${name} "${text}")
  endforeach()
  tsn_check_case("${tree}" EXPECT ${expected} ARGS -DSOURCE_ROOT=${root} -P ${CHECK})
endforeach()

tsn_check_cases_end()
