# Compares the content kept in game/Game/ (KEPT) with what the content tools
# make from game/strings.txt, game/art.txt, game/art/ and
# game/sound_fixtures.txt (MADE, the build's development stage): the same
# files with the same bytes, or a failure naming each difference and the
# command that refreshes the kept copy.
#   cmake -DMADE=DIR -DKEPT=DIR -P content_check.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var MADE KEPT)
  if(NOT IS_DIRECTORY "${${var}}")
    message(FATAL_ERROR "content_check: ${var} folder \"${${var}}\" does not exist")
  endif()
  get_filename_component(${var} "${${var}}" ABSOLUTE)
endforeach()
file(GLOB_RECURSE made_files LIST_DIRECTORIES false RELATIVE "${MADE}" "${MADE}/*")
file(GLOB_RECURSE kept_files LIST_DIRECTORIES false RELATIVE "${KEPT}" "${KEPT}/*")
list(SORT made_files)
list(SORT kept_files)
set(problems "")
foreach(f IN LISTS made_files)
  if(NOT f IN_LIST kept_files)
    string(APPEND problems "  missing from game/Game/: ${f}\n")
    continue()
  endif()
  file(SHA256 "${MADE}/${f}" made_hash)
  file(SHA256 "${KEPT}/${f}" kept_hash)
  if(NOT made_hash STREQUAL kept_hash)
    string(APPEND problems "  differs from what the tools make: ${f}\n")
  endif()
endforeach()
foreach(f IN LISTS kept_files)
  if(NOT f IN_LIST made_files)
    string(APPEND problems "  not made by the tools (left over?): ${f}\n")
  endif()
endforeach()
list(LENGTH made_files count)
if(problems)
  message(FATAL_ERROR "game/Game/ is out of date with the game's content sources:\n${problems}"
                      "Refresh it with:  cmake --build build --target game_content\n"
                      "(then commit game/Game/).")
endif()
message(STATUS "game/Game/ holds the ${count} files the content tools make")
