// The configuration dialog as the host runs it: everything the dialog shows
// comes from the settings, the string table, the display device's mode list,
// the joystick devices and the game's storages; OK writes the edited values
// back into the settings record, Cancel leaves it alone.
#include "app/config_dialog.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "app/app_host.h"
#include "config_dialog/cfg_view.h"
#include "gfx/gfx_device.h"
#include "gfx/page.h"
#include "platform/joystick_device.h"
#include "platform/keyboard_layout.h"
#include "platform/paths.h"
#include "platform/shared_library.h"
#include "platform/video.h"
#include "storage/storage_set.h"

namespace app {

namespace {

// The dialog's toolkit wants UTF-8: a UTF-8 table's texts are that already,
// a Latin-1 table's are widened character by character.
std::string Utf8Text(const char* key) {
    const gl::StringTable& table = gl::TheStorageSet().Strings();
    auto text = table.Lookup(key);
    std::string out;
    if (!text) return out;
    if (table.Utf8()) return std::string(text->substr(0, text->find('\0')));
    for (unsigned char c : *text) {
        if (c == 0) break;
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void ModeSeen(uint32_t w, uint32_t h, uint32_t depth, void* user) {
    static_cast<std::vector<cfgdlg::ReportedMode>*>(user)->push_back({w, h, depth});
}

// Every device below the count whose capabilities can be read.
std::vector<cfgdlg::JoystickEntry> Joysticks() {
    std::vector<cfgdlg::JoystickEntry> list;
    platform::JoystickDevice& dev = platform::Video().Joystick();
    const uint32_t n = dev.Count();
    for (uint32_t i = 0; i < n; ++i) {
        platform::JoystickCaps caps;
        if (!dev.Open(i, &caps)) continue;
        list.push_back({dev.Name(i), i});
    }
    // The game's device is opened again when the next pass starts.
    dev.Close();
    Host().joystick = input::JoystickState{};
    return list;
}

// The picture as 8-bit RGBA rows; false when the image has another kind.
bool PictureRgba(const gfx::PageImage& img, cfgdlg::AboutContent* out) {
    const uint32_t bytes = gfx::KindBytes(img.kind);
    if (!img.HasPixels() || bytes == 0) return false;
    out->width = img.width;
    out->height = img.height;
    out->rgba.resize(size_t(img.width) * img.height * 4);
    uint8_t* o = out->rgba.data();
    for (uint32_t y = 0; y < img.height; ++y) {
        const uint8_t* in = img.Row(y);
        for (uint32_t x = 0; x < img.width; ++x, in += bytes, o += 4) {
            if (img.kind == gfx::PixelKind::kIndexed) {
                const uint32_t p = img.palette[in[0]];
                o[0] = uint8_t(p >> 24), o[1] = uint8_t(p >> 16), o[2] = uint8_t(p >> 8), o[3] = uint8_t(p);
            } else {
                o[0] = in[0], o[1] = in[1], o[2] = in[2], o[3] = bytes == 4 ? in[3] : 255;
            }
        }
    }
    return true;
}

cfgdlg::AboutContent About() {
    cfgdlg::AboutContent about;
    gfx::Page page;
    gfx::PageLoadOptions opt;
    opt.ddrawOut = false;
    opt.loadTrans = true;
    if (gfx::PageLoad(page, kAboutPicture, opt)) PictureRgba(page.img, &about);
    about.heading = Utf8Text(kAboutHeadingKey);
    about.credit = Utf8Text(kAboutCreditKey);
    about.footer = Utf8Text(kAboutFooterKey);
    return about;
}

}  // namespace

cfgdlg::CfgValues CfgValuesFrom(const Settings& s) {
    cfgdlg::CfgValues v;
    v.fullScreen = s.fullScreen;
    v.colorDepth = s.colorDepth;
    v.soundVolume = s.soundVolume;
    v.musicVolume = s.musicVolume;
    for (int i = 0; i < cfgdlg::kKeyControls; ++i) v.keys[i] = s.ctrlKeys[i];
    v.joystickOn = s.joystickOn;
    v.joystickId = s.joystickId;
    return v;
}

void CfgValuesInto(const cfgdlg::CfgValues& v, Settings* s) {
    s->fullScreen = v.fullScreen;
    s->colorDepth = v.colorDepth;
    s->soundVolume = v.soundVolume;
    s->musicVolume = v.musicVolume;
    for (int i = 0; i < cfgdlg::kKeyControls; ++i) s->ctrlKeys[i] = v.keys[i];
    s->joystickOn = v.joystickOn;
    s->joystickId = v.joystickId;
}

namespace {

// The loaded plug-in, never closed.
platform::SharedLibrary* g_dialogPlugin = nullptr;

const cfgdlg::CfgView* DialogPluginLoad(std::string* why) {
    // Tried once per process. A loaded plug-in stays for the whole process
    // (the caller keeps its view): a toolkit does not survive unloading.
    static std::string failure;
    if (!failure.empty()) {
        *why = failure;
        return nullptr;
    }
    // Beside the executable (a build tree, a bundle), else where an
    // installed engine keeps it (bin/../lib/brackenfold/).
    const std::string& exeDir = Host().exeDir;
    const std::string places[] = {exeDir + cfgdlg::kCfgViewPlugin,
                                  exeDir + "../lib/brackenfold/" + cfgdlg::kCfgViewPlugin};
    auto* lib = new platform::SharedLibrary;
    for (const std::string& path : places) {
        if (!platform::FileCheck(path)) continue;
        std::string err;
        if (!lib->Open(path, &err)) {
            failure = "its plug-in cannot be loaded (is GTK 3 installed?): " + err;
            break;
        }
        auto entry = reinterpret_cast<cfgdlg::CfgViewEntry>(lib->Symbol(cfgdlg::kCfgViewEntry));
        const cfgdlg::CfgView* view = entry ? entry(cfgdlg::kCfgViewVersion) : nullptr;
        if (!view) {
            failure = "its plug-in " + path + " belongs to another engine version";
            break;
        }
        g_dialogPlugin = lib;
        return view;
    }
    delete lib;
    if (failure.empty()) {
        failure = "its plug-in ";
        failure.append(cfgdlg::kCfgViewPlugin).append(" is not installed");
    }
    *why = failure;
    return nullptr;
}

}  // namespace

bool ConfigDialogAvailable(std::string* why, bool* missing) {
    const cfgdlg::CfgView* view = cfgdlg::CfgViewGet();
    if (!view) view = DialogPluginLoad(why);
    if (missing) *missing = view == nullptr;
    if (!view) return false;
    cfgdlg::CfgViewSet(view);
    return view->open(why);
}

void ConfigDialogUnavailableSay(const std::string& why, bool missing) {
    std::fprintf(stderr, "brackenfold: the configuration dialog %s: %s\n",
                 missing ? "is not available" : "needs a display", why.c_str());
}

void ConfigDialogRun() {
    std::string why;
    bool missing = false;
    if (!ConfigDialogAvailable(&why, &missing)) {
        ConfigDialogUnavailableSay(why, missing);
        return;
    }
    AppHost& h = Host();
    cfgdlg::CfgTexts texts;
    texts.title = Utf8Text("CfgTitle");
    texts.modeFormat = Utf8Text("CfgCfxMode");
    texts.testTitle = Utf8Text("CfgCfxTestTitle");
    texts.testPrompt = Utf8Text("CfgCfxTestPrompt");
    texts.testFailed = Utf8Text("CfgGfxTestFailed");
    std::vector<cfgdlg::ReportedMode> modes;
    gfx::GfxModesEnum(ModeSeen, &modes);
    platform::KeyboardLayout& layout = platform::Video().Keyboard();
    cfgdlg::CfgModel model(CfgValuesFrom(h.settings), std::move(texts), modes, Joysticks(),
                           [&layout](uint8_t vk) { return layout.KeyName(vk); }, About());
    cfgdlg::TestHooks hooks;
    hooks.run = DisplayTestRun;
    if (!cfgdlg::CfgViewGet()->run(model, hooks)) return;
    cfgdlg::CfgValues values = CfgValuesFrom(h.settings);
    model.Apply(&values);
    CfgValuesInto(values, &h.settings);
}

}  // namespace app
