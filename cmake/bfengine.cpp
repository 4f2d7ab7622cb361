// Intentionally empty: the target bfengine compiles it so that it can build
// the precompiled header the engine libraries share (see CMakeLists.txt).
