// The host's side of the configuration dialog: the settings, texts, display
// modes, joysticks and About content handed to the dialog's rules, the
// display test, and the settings taken back after OK.
#pragma once

#include <cstdint>
#include <string>

#include "app/settings.h"
#include "config_dialog/cfg_model.h"

namespace app {

// String-table keys of the About page's three lines and the storage entry
// of its picture ("CfgAbout.png" or "CfgAbout.jpg"), supplied by the game.
constexpr const char* kAboutPicture = "CfgAbout";
constexpr const char* kAboutHeadingKey = "CfgAboutHeading";
constexpr const char* kAboutCreditKey = "CfgAboutCredit";
constexpr const char* kAboutFooterKey = "CfgAboutFooter";

// True when a dialog view is at hand (set directly, or loaded from the
// plug-in brackenfold-dialog-gtk.so beside the executable or in
// ../lib/brackenfold/) and a display can be reached; otherwise the reason
// goes to `why`, and `missing` (when given) tells whether the view itself is
// missing (no plug-in, or GTK cannot be loaded) rather than the display.
bool ConfigDialogAvailable(std::string* why, bool* missing = nullptr);
// Says on stderr why the dialog cannot be shown.
void ConfigDialogUnavailableSay(const std::string& why, bool missing);

// Shows the dialog over the open storages and, after OK, writes the edited
// values into the host's settings (the caller saves them). Without a
// display the reason goes to stderr and nothing changes.
void ConfigDialogRun();

// The settings the dialog edits, out of and back into the settings record.
cfgdlg::CfgValues CfgValuesFrom(const Settings& s);
void CfgValuesInto(const cfgdlg::CfgValues& v, Settings* s);

// The display test: a window covering the screen shows the "GfxTest" page
// for 7 seconds or until a key, a mouse button or a close request. False
// when the window, the device or the page could not be set up. The depth
// and the 3D flag are not used: the test device has fixed parameters.
bool DisplayTestRun(uint32_t depth, bool accel);

}  // namespace app
