// Placeholder for the SQLite module; replaced by its glue.
#include "script/engine_modules.h"

namespace script {

EngineModule& SQLiteModule() { static EngineModule m("SQLite", {}); return m; }

}  // namespace script
