// The one place a configuration dialog view plugs in. The engine library
// holds the rules and never links a toolkit; the GTK view (src/platform/gtk/)
// is a plug-in, brackenfold-dialog-gtk.so, loaded with dlopen when the dialog
// is wanted. Its entry point `BrackenfoldDialogViewGet(kCfgViewVersion)`
// returns the view, or null when it was built for another engine. A view
// may also be set directly (tests). Without a view the dialog reports that
// it is missing.
#pragma once

#include <cstdint>
#include <string>

#include "config_dialog/cfg_model.h"

namespace cfgdlg {

// Raised whenever CfgView, CfgModel or TestHooks change shape, so an old
// plug-in is refused instead of called with the wrong layout.
constexpr uint32_t kCfgViewVersion = 1;
// The plug-in's file name and its entry point.
constexpr const char* kCfgViewPlugin = "brackenfold-dialog-gtk.so";
constexpr const char* kCfgViewEntry = "BrackenfoldDialogViewGet";
using CfgViewEntry = const struct CfgView* (*)(uint32_t version);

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
