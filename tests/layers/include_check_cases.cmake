# cmake -DCHECK=<check_layers.cmake> -DWORK_DIR=<folder> -DQT_INCLUDE_ROOT=<qt6 include folder>
#       -P include_check_cases.cmake
# A small tree of two folders, low (logic and widgets) and high (logic), where high links low's
# logic: each case adds one include to one file and names what the check must say, or nothing
# when the include is allowed.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_case.cmake)

set(cases
  "low/a.cpp|#include \"low/a.h\"|"
  "high/b.cpp|#include \"low/a.h\"|"
  "low/w.cpp|#include \"low/a.h\"|"
  "low/a.cpp|#include <QString>|"
  "low/a.cpp|#include <QtCore/QString>|"
  "low/w.cpp|#include <QWidget>|"
  "low/a.cpp|#include \"high/b.h\"|low/a.cpp (lib_low) includes high/b.h of lib_high, which lib_low does not link"
  "high/b.cpp|#include \"low/w.h\"|high/b.cpp (lib_high) includes low/w.h of lib_low_widgets, which lib_high does not link"
  "low/a.cpp|#include \"low/w.h\"|low/a.cpp (lib_low) includes low/w.h of lib_low_widgets, which lib_low does not link"
  "low/a.cpp|#include \"low/unlisted.h\"|low/a.cpp includes low/unlisted.h, which no library lists"
  "low/a.cpp|#include <QWidget>|low/a.cpp (lib_low, logic without windows) includes <QWidget> of QtWidgets"
  "low/a.h|  #  include <QtWidgets/QLabel>|low/a.h (lib_low, logic without windows) includes <QtWidgets/QLabel> of QtWidgets"
  "high/b.cpp|#include <QColor>|high/b.cpp (lib_high, logic without windows) includes <QColor> of QtGui"
  # A library's sub-folders are its own: their files are checked as the folder's are.
  "high/b.cpp|#include \"low/sub/s.h\"|"
  "low/sub/s.h|#include \"high/sub/t.h\"|low/sub/s.h (lib_low) includes high/sub/t.h of lib_high, which lib_low does not link"
)

set(root ${WORK_DIR}/src)
set(manifest ${WORK_DIR}/manifest.cmake)
file(WRITE ${manifest} "
set(TSN_LIBRARIES lib_low lib_low_widgets lib_high)
set(TSN_lib_low_CORE ON)
set(TSN_lib_low_ALLOWED lib_low)
set(TSN_lib_low_SOURCES \"${root}/low/a.h;${root}/low/a.cpp;${root}/low/sub/s.h\")
set(TSN_lib_low_widgets_CORE OFF)
set(TSN_lib_low_widgets_ALLOWED lib_low_widgets lib_low)
set(TSN_lib_low_widgets_SOURCES \"${root}/low/w.h;${root}/low/w.cpp\")
set(TSN_lib_high_CORE ON)
set(TSN_lib_high_ALLOWED lib_high lib_low)
set(TSN_lib_high_SOURCES \"${root}/high/b.h;${root}/high/b.cpp;${root}/high/sub/t.h\")
set(TSN_SOURCE_ROOT ${root})
set(TSN_QT_INCLUDE_ROOT ${QT_INCLUDE_ROOT})
")

set(failures)
foreach(case IN LISTS cases)
  tsn_case_parts("${case}" file include expected)
  file(REMOVE_RECURSE ${root})
  foreach(name low/a.h low/a.cpp low/sub/s.h low/w.h low/w.cpp low/unlisted.h high/b.h high/b.cpp
               high/sub/t.h)
    file(WRITE ${root}/${name} "// ${name}\n")
  endforeach()
  file(APPEND ${root}/${file} "${include}\n")
  tsn_check_case("${file} with '${include}'" EXPECT ${expected} ARGS -DMANIFEST=${manifest} -P
                 ${CHECK})
endforeach()

tsn_check_cases_end()
