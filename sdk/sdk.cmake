# Type-checking games against the engine's stubs (sdk/stubs/*.pyi, written
# with docs/api.md by the api_docs target): mypy checks the demo game, every
# example and the script tests' helpers, one game folder per test (each
# folder is its own module root: every game has a Main). A type error fails
# the test.
find_program(BF_MYPY mypy)

# bf_mypy_check(NAME MODULE_PATH FILES...)
function(bf_mypy_check name path)
  set(files ${ARGN})
  set(extra)
  if(name STREQUAL "stubs_catch")
    # Each marked call must still be an error (see sdk/typecheck/).
    set(extra --warn-unused-ignores)
  endif()
  if(NOT files)
    return()
  endif()
  if(BF_MYPY)
    add_test(NAME mypy.${name}
      COMMAND ${CMAKE_COMMAND} -E env "MYPYPATH=${CMAKE_SOURCE_DIR}/sdk/stubs:${path}"
              ${BF_MYPY} --config-file ${CMAKE_SOURCE_DIR}/sdk/mypy.ini
              --cache-dir ${CMAKE_BINARY_DIR}/mypy-cache/${name} ${extra} ${files})
  else()
    add_test(NAME mypy.${name} COMMAND ${CMAKE_COMMAND} -E echo
             "mypy is not installed: scripts/setup-deps.sh installs Debian's mypy package")
    set_tests_properties(mypy.${name} PROPERTIES WILL_FAIL TRUE)
  endif()
  set_tests_properties(mypy.${name} PROPERTIES TIMEOUT 300 LABELS mypy)
endfunction()

# The demo game: whatever game/pelk holds (its modules, and Lib/).
file(GLOB bf_game_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/pelk/*.py
     ${CMAKE_SOURCE_DIR}/game/pelk/Lib/*.py)
bf_mypy_check(game "${CMAKE_SOURCE_DIR}/game/pelk:${CMAKE_SOURCE_DIR}/game/pelk/Lib" ${bf_game_scripts})
file(GLOB bf_example_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*)
foreach(dir ${bf_example_dirs})
  if(IS_DIRECTORY ${dir}/pelk)
    get_filename_component(name ${dir} NAME)
    file(GLOB scripts CONFIGURE_DEPENDS ${dir}/pelk/*.py)
    bf_mypy_check(example.${name} ${dir}/pelk ${scripts})
  endif()
endforeach()
file(GLOB bf_common_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/script/common/*.py)
bf_mypy_check(script_common ${CMAKE_SOURCE_DIR}/tests/script/common ${bf_common_scripts})
# The stubs themselves: calls with wrong argument types that must be errors.
bf_mypy_check(stubs_catch ${CMAKE_SOURCE_DIR}/sdk/typecheck ${CMAKE_SOURCE_DIR}/sdk/typecheck/wrong_arguments.py)
