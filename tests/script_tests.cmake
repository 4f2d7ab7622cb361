set(BF_SCRIPT_COMMON ${CMAKE_CURRENT_SOURCE_DIR}/script/common)
file(GLOB BF_SCRIPT_TEST_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/script/*)
set(BF_SCRIPT_STORAGES)

foreach(dir ${BF_SCRIPT_TEST_DIRS})
  get_filename_component(name ${dir} NAME)
  if(NOT IS_DIRECTORY ${dir} OR name STREQUAL "common")
    continue()
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/script/${name})
  set(strings ${BF_SCRIPT_COMMON}/strings.txt)
  if(EXISTS ${dir}/strings.txt)
    set(strings ${dir}/strings.txt)
  endif()
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${dir}/* ${BF_SCRIPT_COMMON}/*)
  set(commands)
  foreach(stg Distr Game pelk)
    set(mode "")
    set(src ${dir}/${stg})
    if(IS_DIRECTORY ${dir}/${stg}.src)
      set(src ${dir}/${stg}.src)
      set(mode --source)
    endif()
    if(IS_DIRECTORY ${src} OR stg STREQUAL "pelk")
      set(stage ${out}/stage/${stg})
      list(APPEND commands
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage})
      if(IS_DIRECTORY ${src})
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${src} ${stage})
      endif()
      if(stg STREQUAL "pelk")
        list(APPEND commands
          COMMAND ${CMAKE_COMMAND} -E copy ${BF_SCRIPT_COMMON}/bftest.py ${stage}/bftest.py
          COMMAND strtool build ${strings} ${stage}/strings.bin)
        # sound_fixtures.txt: sndfixture batch lines whose files join pelk.
        if(EXISTS ${dir}/sound_fixtures.txt)
          list(APPEND commands COMMAND sndfixture batch ${dir}/sound_fixtures.txt ${stage})
        endif()
      endif()
      # art.txt: lines "STORAGE TOOL ARGS" (artgen, seqtool, fonttool, stgtool) run
      # inside that storage's folder before it is packed.
      if(EXISTS ${dir}/art.txt)
        list(APPEND commands COMMAND $<TARGET_FILE:artgen> batch ${dir}/art.txt ${stg} ${stage})
      endif()
      list(APPEND commands COMMAND stgtool pack ${stage} ${out}/${stg}.stg ${mode})
    endif()
  endforeach()
  # movies/*.txt: swftool descriptions, written as NAME.swf into the data folder.
  file(GLOB movies CONFIGURE_DEPENDS ${dir}/movies/*.txt)
  foreach(movie ${movies})
    get_filename_component(movie_name ${movie} NAME_WE)
    list(APPEND commands COMMAND swftool build ${movie} ${out}/${movie_name}.swf)
  endforeach()
  add_custom_command(OUTPUT ${out}/pelk.stg ${commands}
    DEPENDS stgtool strtool sndfixture artgen seqtool fonttool swftool ${inputs}
    COMMENT "Packing script test ${name}")
  list(APPEND BF_SCRIPT_STORAGES ${out}/pelk.stg)

  set(env
    ${BF_SANITIZER_ENV}
    BRACKENFOLD_DATA=${out}
    BRACKENFOLD_VIDEO=headless
    BRACKENFOLD_AUDIO=capture
    BRACKENFOLD_TEST=1
    XDG_CONFIG_HOME=${out}/home/config
    XDG_DATA_HOME=${out}/home/data
    BF_TEST_TMP=${out}/tmp)
  if(EXISTS ${dir}/env.txt)
    # @NAME@ in env.txt stands for a CMake variable, such as the test's own
    # BF_TEST_TMP or the stand-in libraries' folder BF_SERVICE_STUBS.
    file(STRINGS ${dir}/env.txt extra_env ENCODING UTF-8)
    set(BF_TEST_TMP ${out}/tmp)
    string(CONFIGURE "${extra_env}" extra_env @ONLY)
    list(APPEND env ${extra_env})
  endif()
  set(args)
  if(EXISTS ${dir}/args.txt)
    # @BF_TEST_DIR@ in args.txt stands for the test's data folder.
    file(STRINGS ${dir}/args.txt args ENCODING UTF-8)
    set(BF_TEST_DIR ${out})
    string(CONFIGURE "${args}" args @ONLY)
  endif()
  add_test(NAME script.${name}.setup
    COMMAND ${CMAKE_COMMAND} -DDIR=${out} -P ${BF_SCRIPT_COMMON}/clean_home.cmake)
  set_tests_properties(script.${name}.setup PROPERTIES FIXTURES_SETUP home.${name})
  # launcher.txt: a command (one argument per line) that runs the game,
  # such as xvfb-run for tests that need a real X server.
  set(launcher)
  if(EXISTS ${dir}/launcher.txt)
    file(STRINGS ${dir}/launcher.txt launcher)
  endif()
  add_test(NAME script.${name}
    COMMAND ${launcher} ${CMAKE_COMMAND} -E env ${env} $<TARGET_FILE:brackenfold> ${args})
  set_tests_properties(script.${name} PROPERTIES
    FIXTURES_REQUIRED home.${name}
    PASS_REGULAR_EXPRESSION "BFTEST RESULT: OK"
    FAIL_REGULAR_EXPRESSION "BFTEST RESULT: FAILED;ERROR: AddressSanitizer;ERROR: LeakSanitizer;runtime error:"
    TIMEOUT 300)
endforeach()
add_custom_target(script_test_storages ALL DEPENDS ${BF_SCRIPT_STORAGES})
