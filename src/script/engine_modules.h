// The nine engine modules, created in order when the interpreter starts.
#pragma once

#include "script/module_builder.h"

namespace script {

// The module definitions, in creation order.
EngineModule& AppModule();
EngineModule& StrHostModule();
EngineModule& DSoundModule();
EngineModule& DDrawModule();
EngineModule& GameBaseModule();
EngineModule& SQLiteModule();
EngineModule& CustImgModule();
EngineModule& SoundModModule();
EngineModule& FuzzyBaseModule();

}  // namespace script
