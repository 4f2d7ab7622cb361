# The layers of the engine, lowest first. A file under src/<folder>/ may
# include files of its own folder and of the folders of lower layers; never
# of a higher layer, nor of another folder of its own layer (the folders of
# one layer stay independent of each other).
#
#   cmake -DBF_SRC=<src folder> -P layering.cmake
#
# Every `#include "..."` under the folder is checked; the run fails with one
# line per include that breaks the order, naming the file and the include.
set(BF_LAYERS
  "config_dialog"   # the settings dialog's model and view interface, plain C++
  "platform"        # the OS, SDL2 and GTK: windows, audio out, files, clocks, paths
  "script"          # the binding kit: py.h, module builder, argument reading, call guard
  "storage input"   # storages and string tables; keys and joystick state
  "gfx sound"       # display device, pages and drawing; sound device, mixer, trackers
  "gamebase"        # the game framework: objects, worlds, particles, containers, curves
  "services"        # SQLite, high scores, the event log, the fuzzy helpers' glue
  "app"             # the host: start-up, window, cycle, settings, interpreter host
)

# The build reads the same list (one static library per folder, each
# linking the layer below it): included from a project, this file stops here.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

if(NOT BF_SRC)
  message(FATAL_ERROR "layering.cmake: give -DBF_SRC=<src folder>")
endif()

# rank_<folder>: the position of the folder's layer.
set(index 0)
set(folders)
foreach(layer IN LISTS BF_LAYERS)
  string(REPLACE " " ";" names "${layer}")
  foreach(name IN LISTS names)
    set(rank_${name} ${index})
    list(APPEND folders ${name})
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

set(faults)
file(GLOB_RECURSE files RELATIVE ${BF_SRC} ${BF_SRC}/*.h ${BF_SRC}/*.hpp ${BF_SRC}/*.c ${BF_SRC}/*.cpp ${BF_SRC}/*.inc)
list(SORT files)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" from "${file}")
  if(file STREQUAL from OR NOT DEFINED rank_${from})
    list(APPEND faults "src/${file}: lies in no folder of the layer list")
    continue()
  endif()
  # Only the include lines are read: other lines of C++ would be split
  # at their semicolons by CMake's lists.
  file(STRINGS ${BF_SRC}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[^/]+" to "${target}")
    if(target STREQUAL to OR NOT DEFINED rank_${to})
      list(APPEND faults "src/${file}: \"${target}\" is not named from a layer folder")
    elseif(to STREQUAL from)
      # its own folder
    elseif(rank_${to} GREATER rank_${from})
      list(APPEND faults "src/${file}: ${from} includes \"${target}\" of the higher layer ${to}")
    elseif(rank_${to} EQUAL rank_${from})
      list(APPEND faults "src/${file}: ${from} includes \"${target}\" of ${to}, a folder of its own layer")
    endif()
  endforeach()
endforeach()

if(faults)
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} include(s) break the layer order")
endif()
list(LENGTH files count)
message(STATUS "layering: ${count} files follow the layer order")
