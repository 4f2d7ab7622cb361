# The examples: each folder examples/NAME holds a small game in NAME/pelk,
# run from its folder as BRACKENFOLD_DATA=examples/NAME build/brackenfold.
# Their shared content (art from art.txt, sounds from sound_fixtures.txt)
# is made here into build/examples/Game.stg, which every example's Game.stg
# link points at; the Flash example's movie is written beside the engine.
set(BF_EXAMPLES_DIR ${CMAKE_SOURCE_DIR}/examples)
set(ex_out ${CMAKE_BINARY_DIR}/examples)
set(ex_stage ${CMAKE_BINARY_DIR}/examples-content/stage)
add_custom_command(
  OUTPUT ${ex_out}/Game.stg
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/examples-content
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ex_stage} ${ex_out}
  COMMAND sndfixture batch ${BF_EXAMPLES_DIR}/sound_fixtures.txt ${ex_stage}
  COMMAND $<TARGET_FILE:artgen> batch ${BF_EXAMPLES_DIR}/art.txt Game ${ex_stage}
  COMMAND stgtool pack ${ex_stage} ${ex_out}/Game.stg
  DEPENDS stgtool sndfixture artgen seqtool fonttool
          ${BF_EXAMPLES_DIR}/art.txt ${BF_EXAMPLES_DIR}/sound_fixtures.txt
  COMMENT "Making the examples' content, build/examples/Game.stg")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/ExampleIntro.swf
  COMMAND swftool build ${BF_EXAMPLES_DIR}/intro.txt ${CMAKE_BINARY_DIR}/ExampleIntro.swf
  DEPENDS swftool ${BF_EXAMPLES_DIR}/intro.txt
  COMMENT "Writing the Flash example's movie")
add_custom_target(examples_content ALL DEPENDS ${ex_out}/Game.stg ${CMAKE_BINARY_DIR}/ExampleIntro.swf)

# Each example runs headless for 240 frames of virtual time: it must end
# without an error, and its last frame must match the golden of
# examples/goldens.txt (see check_example.cmake).
file(GLOB ex_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${BF_EXAMPLES_DIR}/*)
foreach(dir ${ex_dirs})
  get_filename_component(name ${dir} NAME)
  if(NOT IS_DIRECTORY ${dir}/pelk)
    continue()
  endif()
  add_test(NAME example.${name}
    COMMAND ${CMAKE_COMMAND} -DENGINE=$<TARGET_FILE:brackenfold> -DNAME=${name}
            -DSOURCE=${dir} -DCONTENT=${ex_out}/Game.stg -DOUT=${ex_out}/run/${name}
            -DGOLDENS=${BF_EXAMPLES_DIR}/goldens.txt "-DEXTRA_ENV=${BF_SANITIZER_ENV}"
            -P ${BF_EXAMPLES_DIR}/check_example.cmake)
  set_tests_properties(example.${name} PROPERTIES TIMEOUT 300
    FAIL_REGULAR_EXPRESSION "EXAMPLE FAILED;ERROR: AddressSanitizer;ERROR: LeakSanitizer;runtime error:")
endforeach()
