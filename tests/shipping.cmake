# Running, installing and shipping a game: a game folder named on the
# command line, and (below) a bundle and the Debian package tried on a
# clean Debian root.

# The run_folder script test's stage holds the loose folder pelk/ (scripts
# as source): `brackenfold STAGE ARGS...` runs it the same way as the packed
# storage.
set(run_folder_out ${CMAKE_CURRENT_BINARY_DIR}/script/run_folder)
add_test(NAME script.run_folder.loose
  COMMAND ${CMAKE_COMMAND} -E env ${BF_SANITIZER_ENV}
    BRACKENFOLD_DATA=${run_folder_out}/tmp/no-game-here
    BRACKENFOLD_VIDEO=headless BRACKENFOLD_AUDIO=capture BRACKENFOLD_TEST=1
    BRACKENFOLD_RELOAD=0
    XDG_CONFIG_HOME=${run_folder_out}/home-loose/config
    XDG_DATA_HOME=${run_folder_out}/home-loose/data
    "BF_EXPECT_ARGS=one|two words"
    $<TARGET_FILE:brackenfold> ${run_folder_out}/stage one "two words")
set_tests_properties(script.run_folder.loose PROPERTIES
  PASS_REGULAR_EXPRESSION "BFTEST RESULT: OK"
  FAIL_REGULAR_EXPRESSION "BFTEST RESULT: FAILED;ERROR: AddressSanitizer;ERROR: LeakSanitizer;runtime error:"
  TIMEOUT 120)

# game/Game/, the reference game's made content kept in the repository,
# holds exactly what the content tools make from game/'s descriptions
# (refreshed by the target game_content).
add_test(NAME game.content_current
  COMMAND ${CMAKE_COMMAND} -DMADE=${BF_GAME_DEV_STAGE} -DKEPT=${BF_GAME_MADE_DIR}
          -P ${CMAKE_SOURCE_DIR}/game/content_check.cmake)
set_tests_properties(game.content_current PROPERTIES FAIL_REGULAR_EXPRESSION "out of date")

# --help names the folder argument.
add_test(NAME app.usage_folder COMMAND $<TARGET_FILE:brackenfold> --help)
set_tests_properties(app.usage_folder PROPERTIES
  PASS_REGULAR_EXPRESSION "usage: brackenfold \\[FOLDER\\]")

# brackenfold-bundle on the run_folder game (loose folder, packed by the
# tool), run from the bundle with a clean environment.
if(NOT BRACKENFOLD_SANITIZE)
  add_test(NAME shipping.bundle
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/shipping/bundle_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
            ${run_folder_out}/stage)
  set_tests_properties(shipping.bundle PROPERTIES
    PASS_REGULAR_EXPRESSION "BFTEST RESULT: OK"
    FAIL_REGULAR_EXPRESSION "BFTEST RESULT: FAILED;FAIL:"
    TIMEOUT 300)

  # The repository's game/ folder run as it is (`brackenfold game/`) and
  # bundled (`brackenfold-bundle game/`), each frame compared with the
  # build tree's packed game.
  add_test(NAME shipping.game_folder
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/shipping/game_folder_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(shipping.game_folder PROPERTIES
    PASS_REGULAR_EXPRESSION "game/ runs and bundles: OK"
    FAIL_REGULAR_EXPRESSION "FAIL:"
    TIMEOUT 300)

  # The demo's bundle and the Debian package on a clean Debian 12 root
  # (debootstrap, chroot; needs root rights and package access, else
  # skipped). Label cleanroot: `ctest -LE cleanroot` leaves it out.
  add_test(NAME shipping.clean_root
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/shipping/clean_root_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(shipping.clean_root PROPERTIES
    SKIP_RETURN_CODE 77
    LABELS cleanroot
    TIMEOUT 1500)
endif()
