// The one place a configuration dialog view plugs in. The engine library
// holds the rules and never links a toolkit; the executable links the GTK
// view (src/platform/gtk/), which registers itself here when the program
// starts. Without a registered view the dialog reports that it is missing.
#pragma once

#include <string>

#include "config_dialog/cfg_model.h"

namespace cfgdlg {

struct CfgView {
    // Connects to the desktop; false (and the reason in `why`) when no
    // display can be reached. Called before every Run.
    bool (*open)(std::string* why);
    // Shows the dialog modally and returns when it closes: true for OK.
    // The model holds the edited state; the caller applies it.
    bool (*run)(CfgModel& model, const TestHooks& hooks);
};

void CfgViewSet(const CfgView* view);
const CfgView* CfgViewGet();

}  // namespace cfgdlg
