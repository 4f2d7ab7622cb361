# The sound benchmarks compare with libvorbisfile and read the sound fixtures.
target_link_libraries(bench_${name} PRIVATE PkgConfig::VORBISTOOLS)
target_compile_definitions(bench_${name} PRIVATE BF_SOUND_FIXTURES="${CMAKE_BINARY_DIR}/fixtures/sound")
add_dependencies(bench_${name} sound_fixtures)
