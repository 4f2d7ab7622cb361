# The API reference: docs/api.md and the type stubs sdk/stubs/*.pyi are
# written from the docstrings of the engine's script modules by the
# generator game in tools/apidoc (run from its folder as a folder storage).
# The target api_docs rewrites them; the test api_docs fails when a
# registered name lacks a docstring or a committed file differs from what
# the code gives.
set(BF_APIDOC_ENV
  BRACKENFOLD_DATA=${CMAKE_SOURCE_DIR}/tools/apidoc
  BRACKENFOLD_VIDEO=headless
  BRACKENFOLD_AUDIO=off
  BRACKENFOLD_RELOAD=0
  BRACKENFOLD_TEST=1
  XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/apidoc/home/config
  XDG_DATA_HOME=${CMAKE_BINARY_DIR}/apidoc/home/data)
add_custom_target(api_docs
  COMMAND ${CMAKE_COMMAND} -E env ${BF_APIDOC_ENV} BF_API_OUT=${CMAKE_SOURCE_DIR}/docs/api.md
          BF_STUBS_OUT=${CMAKE_SOURCE_DIR}/sdk/stubs $<TARGET_FILE:brackenfold>
  DEPENDS brackenfold
  COMMENT "Writing docs/api.md and sdk/stubs/*.pyi from the engine's docstrings"
  VERBATIM)
add_test(NAME api_docs
  COMMAND ${CMAKE_COMMAND} -E env ${BF_SANITIZER_ENV} ${BF_APIDOC_ENV}
          BF_API_CHECK=${CMAKE_SOURCE_DIR}/docs/api.md BF_STUBS_CHECK=${CMAKE_SOURCE_DIR}/sdk/stubs
          $<TARGET_FILE:brackenfold>)
set_tests_properties(api_docs PROPERTIES
  PASS_REGULAR_EXPRESSION "API REFERENCE: OK"
  FAIL_REGULAR_EXPRESSION "API REFERENCE: FAILED;ERROR: AddressSanitizer;ERROR: LeakSanitizer;runtime error:"
  TIMEOUT 120)
