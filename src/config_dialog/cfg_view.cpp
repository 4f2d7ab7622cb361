#include "config_dialog/cfg_view.h"

namespace cfgdlg {

namespace {

// Constant-initialized, so a view registering itself during static
// initialization finds it ready.
const CfgView* g_view = nullptr;

}  // namespace

void CfgViewSet(const CfgView* view) { g_view = view; }
const CfgView* CfgViewGet() { return g_view; }

}  // namespace cfgdlg
