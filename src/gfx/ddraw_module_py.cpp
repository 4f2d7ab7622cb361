// The DDraw module: its function table is assembled from the parts of the
// graphics subsystem.
#include "gfx/ddraw_parts.h"
#include "script/engine_modules.h"

namespace script {

EngineModule& DDrawModule() {
    static EngineModule m("DDraw", {
        {kDDrawStateMethods, AddDDrawStateConstants},
        {kDDrawShapeMethods, AddDDrawShapeConstants},
        {kDDrawPageMethods, AddDDrawPageTypes},
        {kDDrawFontMethods, nullptr},
        {kDDrawTargetMethods, nullptr},
        {nullptr, AddDDrawCustImgType},
        {kDDrawSwfPageMethods, AddDDrawSwfPageType},
    });
    return m;
}

}  // namespace script
