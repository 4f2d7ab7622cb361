// Placeholder for the FuzzyBase module; replaced by its glue.
#include "script/engine_modules.h"

namespace script {

EngineModule& FuzzyBaseModule() { static EngineModule m("FuzzyBase", {}); return m; }

}  // namespace script
