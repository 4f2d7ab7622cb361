// The GameBase module: its function table is assembled from the parts of
// the game framework.
#include "gamebase/gamebase_parts.h"
#include "script/engine_modules.h"

namespace script {

EngineModule& GameBaseModule() {
    static EngineModule m("GameBase", {
        {kGameBaseContainerMethods, AddGameBaseContainerTypes},
        {kGameBaseGeometryMethods, AddGameBaseGeometryConstants},
        {kGameBaseObjectMethods, AddGameBaseObjectTypes},
        {kGameBaseWorldMethods, AddGameBaseWorldTypes},
        {kGameBaseAmbMethods, AddGameBaseAmbTypes},
        {nullptr, AddGameBaseParts2DType},
    });
    return m;
}

}  // namespace script
