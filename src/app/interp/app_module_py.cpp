// The App module: its function table is assembled from the parts that each
// host subsystem exposes.
#include "script/app_parts.h"
#include "script/engine_modules.h"

namespace script {

EngineModule& AppModule() {
    static EngineModule m("App", {
        {kAppCycleMethods, AddAppCycleConstants},
        {kAppWindowMethods, nullptr},
        {kAppCtrlMethods, nullptr},
        {kAppPadMethods, AddAppPadConstants},
        {kAppCtrlTextMethods, nullptr},
        {kAppScaleMethods, AddAppScaleConstants},
        {kAppStorageMethods, AddAppStorageTypes},
        {kAppSettingsMethods, nullptr},
        {kAppUtilMethods, AddAppUtilParts},
        {kAppTimeMethods, nullptr},
        {kAppSoundMethods, AddAppSound},
        {kAppHScoreMethods, nullptr},
        {kAppLogMethods, nullptr},
    });
    return m;
}

}  // namespace script
