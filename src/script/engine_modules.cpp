#include "script/engine_modules.h"

namespace script {

// Subsystems replace these with their own definitions as they arrive.
EngineModule& GameBaseModule() { static EngineModule m("GameBase", {}); return m; }
EngineModule& SQLiteModule() { static EngineModule m("SQLite", {}); return m; }
EngineModule& FuzzyBaseModule() { static EngineModule m("FuzzyBase", {}); return m; }

}  // namespace script
