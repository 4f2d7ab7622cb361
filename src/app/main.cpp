/*
 * Entry point: passes argc and argv to app::EngineMain, returning its result.
 */
#include "app/host.h"

int main(int argc, char** argv) { return app::EngineMain(argc, argv); }
