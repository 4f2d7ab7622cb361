// The nine engine modules, created in order when the interpreter starts.
// Each is defined by the glue of the layer it exposes (App by the host, in
// app/interp/app_module_py.cpp); the host creates them (app/host.cpp).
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
