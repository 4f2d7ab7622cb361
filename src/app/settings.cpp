#include "app/settings.h"

#include "app/app_host.h"

namespace app {

// The settings store arrives with its own change; until then the defaults
// hold for every run.
void SettingsLoad() {}
void SettingsSave() {}

}  // namespace app
