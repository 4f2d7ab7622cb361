# Runs one example headless and checks it: cmake -DENGINE=... -DNAME=...
# -DSOURCE=examples/NAME -DCONTENT=build/examples/Game.stg -DOUT=run folder
# -DGOLDENS=examples/goldens.txt -P check_example.cmake
#
# The example runs from a fresh folder holding links to its pelk/ and to the
# shared Game.stg, with a fresh settings and data home, 240 frames of 16 ms
# virtual time, the test module registered (examples/game_test uses it) and
# the last frame captured. It fails when the engine ends with a non-zero
# status or prints a traceback, and when the capture's SHA-256 differs from
# the example's line "NAME HASH" in goldens.txt (the capture is kept in OUT
# to look at; after a deliberate change, put the printed hash there).
set(frames 240)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/data ${OUT}/capture ${OUT}/home/config ${OUT}/home/data)
file(CREATE_LINK ${SOURCE}/pelk ${OUT}/data/pelk SYMBOLIC)
file(CREATE_LINK ${CONTENT} ${OUT}/data/Game.stg SYMBOLIC)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${EXTRA_ENV}
          BRACKENFOLD_DATA=${OUT}/data BRACKENFOLD_VIDEO=headless BRACKENFOLD_RENDER=soft
          BRACKENFOLD_AUDIO=null BRACKENFOLD_RELOAD=0 BRACKENFOLD_TEST=1
          BRACKENFOLD_FRAME_MS=16 BRACKENFOLD_FRAMES=${frames} BRACKENFOLD_CAPTURE=${OUT}/capture
          XDG_CONFIG_HOME=${OUT}/home/config XDG_DATA_HOME=${OUT}/home/data
          ${ENGINE}
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
message("${err}")
if(NOT status EQUAL 0)
  message("EXAMPLE FAILED: ${NAME} ended with status ${status}")
  return()
endif()
if(err MATCHES "Traceback")
  message("EXAMPLE FAILED: ${NAME} printed a traceback")
  return()
endif()
file(GLOB captures ${OUT}/capture/*.png)
list(SORT captures)
list(LENGTH captures n)
if(n EQUAL 0)
  message("EXAMPLE FAILED: ${NAME} left no capture in ${OUT}/capture")
  return()
endif()
list(GET captures -1 last)
file(SHA256 ${last} hash)
file(STRINGS ${GOLDENS} lines REGEX "^${NAME} ")
if(NOT lines)
  message("EXAMPLE FAILED: no golden for ${NAME}; its capture ${last} hashes to\n${NAME} ${hash}")
  return()
endif()
string(REPLACE " " ";" fields "${lines}")
list(GET fields 1 golden)
if(NOT golden STREQUAL hash)
  message("EXAMPLE FAILED: ${NAME}'s last frame ${last} differs from its golden; it hashes to\n${NAME} ${hash}")
  return()
endif()
message("EXAMPLE OK: ${NAME}, ${n} capture(s), last frame as the golden")
