// The configuration dialog's GTK 3 view: a modal dialog with a notebook of
// four pages (About, Controls, Graphics, Sound) and OK / Cancel. Every
// control forwards what the player does to the dialog's model
// (config_dialog/cfg_model.h) and shows the model's state; the rules live
// there. Key events reach the key controls as X keycodes and become the
// engine's virtual-key codes through the game window's key table.
//
// This file is built into the plug-in brackenfold-dialog-gtk.so, which the
// engine loads only when the dialog is wanted (see cfg_view.h); the game
// itself never loads GTK. The plug-in exports one entry point; the model's
// functions and the key table come from the executable that loads it.
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "config_dialog/cfg_view.h"
#include "platform/evdev_keys.h"

namespace platform {

namespace {

using cfgdlg::CfgModel;

// Each page's box requests this size in PageBox. The dialog is not resizable, so it keeps the size
// that the largest request gives.
constexpr int kPageWidth = 330;   // about 212 x 188 dialog units of an 8-point font
constexpr int kPageHeight = 300;
// Size request of each key control's drawing area. The focus ring is drawn kFocusInset pixels
// inside the edge, so at 130 x 30 the ring is 124 x 24 and starts at (3, 3).
constexpr int kKeyWidth = 130;
constexpr int kKeyHeight = 30;
constexpr int kFocusInset = 3;

// One caption per key control, in the model's key order; each is also used as the widget name of
// its drawing area.
const char* const kKeyLabels[cfgdlg::kKeyControls] = {"Left:", "Right:", "Up:", "Down:", "Fire:"};

struct View;

// Binds one drawing area to its slot in the model's key list. Its address is the user data of
// every signal on that area, so it must not move while the dialog runs; it lives inside View, on
// Run's stack.
struct KeyWidget {
    View* view = nullptr;
    int index = 0;
    GtkWidget* area = nullptr;
};

// Holds the widgets that callbacks need after construction, plus the model and the hooks. Run
// keeps it on its stack, and every handler gets a pointer to it or into it, so the dialog must be
// destroyed before Run returns.
struct View {
    CfgModel* model = nullptr;
    // A copy of the caller's hooks. Run replaces its ask and fail with GTK message boxes, and
    // TestPress receives this copy.
    cfgdlg::TestHooks hooks;
    GtkWidget* dialog = nullptr;
    // Graphics
    GtkWidget* modeCombo = nullptr;
    GtkWidget* testButton = nullptr;
    GtkWidget* windowedCheck = nullptr;
    GtkWidget* accelCheck = nullptr;
    GtkWidget* ambientCheck = nullptr;
    // Controls
    KeyWidget keys[cfgdlg::kKeyControls];
    GtkWidget* joyCheck = nullptr;
    GtkWidget* joyCombo = nullptr;
};

// ---- Key controls ----

void KeysRedraw(View* v) {
    // All controls are redrawn, not just the focused one, because the model, not this view,
    // decides which controls a key event changed.
    for (KeyWidget& k : v->keys) gtk_widget_queue_draw(k.area);
}

// The hardware keycode is used rather than the keysym, so modifiers such as Shift do not change
// which virtual key a physical key yields.
uint8_t VKeyOf(const GdkEventKey* e) { return VKeyFromXKeycode(e->hardware_keycode); }

// A style context for a button drawn inside `w`, so the key control looks
// like a push button of the current theme without being one (a real button
// would act on Return and space itself).
GtkStyleContext* ButtonStyle(GtkWidget* w) {
    // The new context's path is the widget's own path plus a "button" node, and its parent is the
    // widget's context, so theme rules for buttons nested in this widget apply. The caller owns
    // the result and must unref it.
    GtkStyleContext* parent = gtk_widget_get_style_context(w);
    GtkWidgetPath* path = gtk_widget_path_copy(gtk_style_context_get_path(parent));
    gtk_widget_path_append_type(path, G_TYPE_NONE);
    gtk_widget_path_iter_set_object_name(path, -1, "button");
    GtkStyleContext* style = gtk_style_context_new();
    gtk_style_context_set_path(style, path);
    gtk_style_context_set_parent(style, parent);
    gtk_widget_path_unref(path);
    return style;
}

// Paints the control from the model's state on every draw: the button background and frame, the
// name of the current key centred, and a focus ring. With a 130-pixel area and a 40-pixel name,
// the text starts at x = 45. Returning TRUE stops further draw handlers.
gboolean KeyDraw(GtkWidget* w, cairo_t* cr, gpointer data) {
    auto* k = static_cast<KeyWidget*>(data);
    const cfgdlg::KeyControl& kc = k->view->model->Controls().keys[k->index];
    GtkStyleContext* style = ButtonStyle(w);
    const int width = gtk_widget_get_allocated_width(w);
    const int height = gtk_widget_get_allocated_height(w);
    // The widget's own state flags are kept and ACTIVE is added, so the pressed look follows the
    // model rather than real button clicks.
    int state = gtk_widget_get_state_flags(w);
    if (kc.Pressed()) state |= GTK_STATE_FLAG_ACTIVE;
    gtk_style_context_set_state(style, GtkStateFlags(state));
    gtk_render_background(style, cr, 0, 0, width, height);
    gtk_render_frame(style, cr, 0, 0, width, height);
    const std::string name = k->view->model->KeyName(kc.Key());
    PangoLayout* layout = gtk_widget_create_pango_layout(w, name.c_str());
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(layout, &tw, &th);
    gtk_render_layout(style, cr, (width - tw) / 2.0, (height - th) / 2.0, layout);
    g_object_unref(layout);
    if (kc.Focused()) {
        gtk_render_focus(style, cr, kFocusInset, kFocusInset, width - 2 * kFocusInset, height - 2 * kFocusInset);
    }
    g_object_unref(style);
    return TRUE;
}

// The model decides whether it used the key. Returning FALSE for an unused key lets GTK handle it
// as usual, for example by moving focus or activating the default button.
gboolean KeyPress(GtkWidget*, GdkEventKey* e, gpointer data) {
    auto* k = static_cast<KeyWidget*>(data);
    const bool used = k->view->model->KeyDown(k->index, VKeyOf(e));
    if (used) KeysRedraw(k->view);
    return used;
}

// Same contract as KeyPress: only keys the model used stop here and trigger a redraw.
gboolean KeyRelease(GtkWidget*, GdkEventKey* e, gpointer data) {
    auto* k = static_cast<KeyWidget*>(data);
    const bool used = k->view->model->KeyUp(k->index, VKeyOf(e));
    if (used) KeysRedraw(k->view);
    return used;
}

// Only a single primary-button press counts; double and triple clicks arrive as other event types
// and are passed on. Focus is grabbed first so that the following key events reach this area.
gboolean KeyButton(GtkWidget* w, GdkEventButton* e, gpointer data) {
    if (e->type != GDK_BUTTON_PRESS || e->button != GDK_BUTTON_PRIMARY) return FALSE;
    auto* k = static_cast<KeyWidget*>(data);
    gtk_widget_grab_focus(w);
    k->view->model->Controls().keys[k->index].ButtonDown();
    KeysRedraw(k->view);
    return TRUE;
}

// Shared by focus-in and focus-out, and e->in tells which. Only this area is redrawn. Returning
// FALSE lets GTK's own focus handling run as well.
gboolean KeyFocus(GtkWidget* w, GdkEventFocus* e, gpointer data) {
    auto* k = static_cast<KeyWidget*>(data);
    cfgdlg::KeyControl& kc = k->view->model->Controls().keys[k->index];
    if (e->in) {
        kc.FocusIn();
    } else {
        kc.FocusOut();
    }
    gtk_widget_queue_draw(w);
    return FALSE;
}

// Builds the drawing area for key slot `index` and wires every signal to the KeyWidget inside v. A
// drawing area gets no key, button or focus events by default, hence the can-focus flag and the
// event mask.
GtkWidget* KeyControlNew(View* v, int index) {
    KeyWidget& k = v->keys[index];
    k.view = v;
    k.index = index;
    k.area = gtk_drawing_area_new();
    gtk_widget_set_name(k.area, kKeyLabels[index]);
    gtk_widget_set_can_focus(k.area, TRUE);
    gtk_widget_set_size_request(k.area, kKeyWidth, kKeyHeight);
    gtk_widget_add_events(k.area, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_BUTTON_PRESS_MASK |
                                      GDK_FOCUS_CHANGE_MASK);
    g_signal_connect(k.area, "draw", G_CALLBACK(KeyDraw), &k);
    g_signal_connect(k.area, "key-press-event", G_CALLBACK(KeyPress), &k);
    g_signal_connect(k.area, "key-release-event", G_CALLBACK(KeyRelease), &k);
    g_signal_connect(k.area, "button-press-event", G_CALLBACK(KeyButton), &k);
    g_signal_connect(k.area, "focus-in-event", G_CALLBACK(KeyFocus), &k);
    g_signal_connect(k.area, "focus-out-event", G_CALLBACK(KeyFocus), &k);
    return k.area;
}

// ---- Small builders ----

GtkWidget* PageBox() {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(box), 10);
    gtk_widget_set_size_request(box, kPageWidth, kPageHeight);
    return box;
}

// An xalign of 0 puts the text at the left, 0.5 centres it and 1 puts it at the right.
GtkWidget* Label(const char* text, float xalign) {
    GtkWidget* l = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(l), xalign);
    return l;
}

// The border is set on the child, so the spacing sits between the frame and its content.
GtkWidget* Group(const char* caption, GtkWidget* child) {
    GtkWidget* frame = gtk_frame_new(caption);
    gtk_container_set_border_width(GTK_CONTAINER(child), 8);
    gtk_container_add(GTK_CONTAINER(frame), child);
    return frame;
}

GtkWidget* Grid() {
    GtkWidget* g = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(g), 6);
    gtk_grid_set_column_spacing(GTK_GRID(g), 10);
    return g;
}

// ---- About ----

GtkWidget* AboutPage(View* v) {
    // Puts the picture, if any, beside the wrapped, centred heading. The credit below takes the
    // remaining space, and the footer is pinned right-aligned at the bottom.
    const cfgdlg::AboutContent& a = v->model->About();
    GtkWidget* box = PageBox();
    GtkWidget* top = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
    if (a.HasPicture()) {
        // The pixbuf reads the model's buffer as 8-bit RGBA with a rowstride of width * 4, so a 32
        // x 32 picture needs 4096 bytes. g_bytes_new copies the data.
        GBytes* bytes = g_bytes_new(a.rgba.data(), a.rgba.size());
        GdkPixbuf* pix = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(a.width),
                                                   int(a.height), int(a.width) * 4);
        // The pixbuf and then the image each hold their own reference, so each local reference is
        // released at once.
        g_bytes_unref(bytes);
        GtkWidget* image = gtk_image_new_from_pixbuf(pix);
        g_object_unref(pix);
        gtk_widget_set_valign(image, GTK_ALIGN_START);
        gtk_box_pack_start(GTK_BOX(top), image, FALSE, FALSE, 0);
    }
    GtkWidget* heading = Label(a.heading.c_str(), 0.5f);
    gtk_label_set_line_wrap(GTK_LABEL(heading), TRUE);
    gtk_label_set_justify(GTK_LABEL(heading), GTK_JUSTIFY_CENTER);
    gtk_box_pack_start(GTK_BOX(top), heading, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), top, FALSE, FALSE, 0);
    GtkWidget* credit = Label(a.credit.c_str(), 0.5f);
    gtk_label_set_line_wrap(GTK_LABEL(credit), TRUE);
    gtk_label_set_justify(GTK_LABEL(credit), GTK_JUSTIFY_CENTER);
    gtk_box_pack_start(GTK_BOX(box), credit, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(box), Label(a.footer.c_str(), 1.0f), FALSE, FALSE, 0);
    return box;
}

// ---- Controls ----

void JoyToggled(GtkToggleButton* b, gpointer data) {
    // Writes the check box into the model, then asks the model whether the device list is usable,
    // rather than deciding from the check box alone.
    auto* v = static_cast<View*>(data);
    v->model->Controls().joystickOn = gtk_toggle_button_get_active(b);
    gtk_widget_set_sensitive(v->joyCombo, v->model->Controls().JoyListEnabled());
}

void JoyChosen(GtkComboBox* c, gpointer data) {
    // gtk_combo_box_get_active gives -1 when nothing is selected, and that value goes into the
    // model as it is.
    static_cast<View*>(data)->model->Controls().joySelection = gtk_combo_box_get_active(c);
}

// Initial widget states come from the model before the signals are connected, so setting them does
// not call JoyToggled or JoyChosen.
GtkWidget* ControlsPage(View* v) {
    cfgdlg::ControlsPage& page = v->model->Controls();
    GtkWidget* box = PageBox();
    GtkWidget* keys = Grid();
    for (int i = 0; i < cfgdlg::kKeyControls; ++i) {
        gtk_grid_attach(GTK_GRID(keys), Label(kKeyLabels[i], 0.0f), 0, i, 1, 1);
        gtk_grid_attach(GTK_GRID(keys), KeyControlNew(v, i), 1, i, 1, 1);
    }
    gtk_box_pack_start(GTK_BOX(box), Group("Keyboard", keys), FALSE, FALSE, 0);

    GtkWidget* joy = Grid();
    v->joyCheck = gtk_check_button_new_with_label("Enabled");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(v->joyCheck), page.joystickOn);
    v->joyCombo = gtk_combo_box_text_new();
    for (const cfgdlg::JoystickEntry& j : page.joysticks) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(v->joyCombo), j.name.c_str());
    }
    // The selection is an index into page.joysticks, in the order the entries were appended above.
    gtk_combo_box_set_active(GTK_COMBO_BOX(v->joyCombo), page.joySelection);
    gtk_widget_set_hexpand(v->joyCombo, TRUE);
    gtk_widget_set_sensitive(v->joyCombo, page.JoyListEnabled());
    gtk_grid_attach(GTK_GRID(joy), v->joyCheck, 0, 0, 2, 1);
    gtk_grid_attach(GTK_GRID(joy), Label("Device:", 0.0f), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(joy), v->joyCombo, 1, 1, 1, 1);
    gtk_box_pack_start(GTK_BOX(box), Group("Joystick", joy), FALSE, FALSE, 0);
    g_signal_connect(v->joyCheck, "toggled", G_CALLBACK(JoyToggled), v);
    g_signal_connect(v->joyCombo, "changed", G_CALLBACK(JoyChosen), v);
    return box;
}

// ---- Graphics ----

void GraphicsSensitivity(View* v) {
    // Re-reads all three enabled states from the model after any change, since both the windowed
    // and the accel boxes feed them.
    const cfgdlg::GraphicsPage& g = v->model->Graphics();
    gtk_widget_set_sensitive(v->modeCombo, g.ModeListEnabled());
    gtk_widget_set_sensitive(v->testButton, g.TestEnabled());
    gtk_widget_set_sensitive(v->ambientCheck, g.AmbientEnabled());
}

void WindowedToggled(GtkToggleButton* b, gpointer data) {
    auto* v = static_cast<View*>(data);
    v->model->Graphics().windowed = gtk_toggle_button_get_active(b);
    GraphicsSensitivity(v);
}

void AccelToggled(GtkToggleButton* b, gpointer data) {
    auto* v = static_cast<View*>(data);
    v->model->Graphics().accel = gtk_toggle_button_get_active(b);
    GraphicsSensitivity(v);
}

void ModeChosen(GtkComboBox* c, gpointer data) {
    static_cast<View*>(data)->model->Graphics().selection = gtk_combo_box_get_active(c);
}

// Runs a modal message box over the dialog and blocks until it closes. When ok is given, it
// becomes true only for the OK response, so closing the box by its window button counts as not OK.
void MessageShow(View* v, GtkMessageType type, GtkButtonsType buttons, const std::string& title,
                 const std::string& text, bool* ok) {
    // The "%s" format keeps percent signs in the text from being read as format directives.
    GtkWidget* m = gtk_message_dialog_new(GTK_WINDOW(v->dialog), GTK_DIALOG_MODAL, type, buttons, "%s",
                                          text.c_str());
    gtk_window_set_title(GTK_WINDOW(m), title.c_str());
    // OK is the default button, as in a system message box.
    gtk_dialog_set_default_response(GTK_DIALOG(m), GTK_RESPONSE_OK);
    const int response = gtk_dialog_run(GTK_DIALOG(m));
    gtk_widget_destroy(m);
    if (ok) *ok = response == GTK_RESPONSE_OK;
}

void TestClicked(GtkButton*, gpointer data) {
    auto* v = static_cast<View*>(data);
    // TestPress runs with this view's hooks, so its questions and errors appear as message boxes
    // over the dialog.
    v->model->Graphics().TestPress(v->model->Texts(), v->hooks);
    // The test window had the keyboard; the dialog takes it back. The last
    // input time GTK would stamp the request with is older than the test
    // window's focus, so the request carries no time at all.
    gtk_window_present(GTK_WINDOW(v->dialog));
    gdk_window_focus(gtk_widget_get_window(v->dialog), GDK_CURRENT_TIME);
}

// Follows the same order as ControlsPage: widget states from the model first, then one sensitivity
// pass, then the signals last.
GtkWidget* GraphicsPage(View* v) {
    cfgdlg::GraphicsPage& g = v->model->Graphics();
    GtkWidget* box = PageBox();
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_box_pack_start(GTK_BOX(row), Label("Modus:", 0.0f), FALSE, FALSE, 0);
    v->modeCombo = gtk_combo_box_text_new();
    for (const cfgdlg::GraphicsPage::Mode& m : g.modes) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(v->modeCombo), m.text.c_str());
    }
    // An index into g.modes, in the order the entries were appended above.
    gtk_combo_box_set_active(GTK_COMBO_BOX(v->modeCombo), g.selection);
    gtk_box_pack_start(GTK_BOX(row), v->modeCombo, TRUE, TRUE, 0);
    v->testButton = gtk_button_new_with_label("Test");
    gtk_box_pack_start(GTK_BOX(row), v->testButton, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);

    v->windowedCheck = gtk_check_button_new_with_label("Windowed mode (slow)");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(v->windowedCheck), g.windowed);
    v->accelCheck = gtk_check_button_new_with_label("Use 3D acceleration, if any (slow)");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(v->accelCheck), g.accel);
    v->ambientCheck = gtk_check_button_new_with_label("Ambient lighting, if supported (slow)");
    // Hidden, as on every display the engine knows; it only follows the 3D box.
    gtk_widget_set_no_show_all(v->ambientCheck, TRUE);
    // Because of no_show_all, gtk_widget_show_all in Run skips the ambient box; it is still packed
    // and its sensitivity is still updated.
    for (GtkWidget* w : {v->windowedCheck, v->accelCheck, v->ambientCheck}) {
        gtk_box_pack_start(GTK_BOX(box), w, FALSE, FALSE, 0);
    }
    // Called only after all three check boxes exist, since it also touches the ambient box.
    GraphicsSensitivity(v);
    g_signal_connect(v->modeCombo, "changed", G_CALLBACK(ModeChosen), v);
    g_signal_connect(v->testButton, "clicked", G_CALLBACK(TestClicked), v);
    g_signal_connect(v->windowedCheck, "toggled", G_CALLBACK(WindowedToggled), v);
    g_signal_connect(v->accelCheck, "toggled", G_CALLBACK(AccelToggled), v);
    return box;
}

// ---- Sound ----

void VolumeMoved(GtkRange* r, gpointer target) { *static_cast<int*>(target) = int(gtk_range_get_value(r)); }

// Binds a scale to an int in the model, and each move writes straight through the pointer. Marks
// go every kVolumeTick from 0, and kVolumeMax gets one only when it is a multiple of the tick.
GtkWidget* VolumeScale(int* value) {
    GtkWidget* s = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, cfgdlg::kVolumeMax, 1);
    gtk_scale_set_draw_value(GTK_SCALE(s), FALSE);
    for (int mark = 0; mark <= cfgdlg::kVolumeMax; mark += cfgdlg::kVolumeTick) {
        gtk_scale_add_mark(GTK_SCALE(s), mark, GTK_POS_BOTTOM, nullptr);
    }
    // Set before the signal is connected, so the initial value is not written back.
    gtk_range_set_value(GTK_RANGE(s), *value);
    gtk_widget_set_hexpand(s, TRUE);
    g_signal_connect(s, "value-changed", G_CALLBACK(VolumeMoved), value);
    return s;
}

GtkWidget* SoundPage(View* v) {
    cfgdlg::SoundPage& page = v->model->Sound();
    GtkWidget* box = PageBox();
    // Kept for the layout players know; sound output is always allowed.
    GtkWidget* allow = gtk_check_button_new_with_label("Allow DirectSound out");
    // Its state is never read back, so toggling it changes nothing in the model.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(allow), TRUE);
    gtk_box_pack_start(GTK_BOX(box), allow, FALSE, FALSE, 0);
    GtkWidget* grid = Grid();
    gtk_grid_attach(GTK_GRID(grid), Label("Sound:", 0.0f), 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), VolumeScale(&page.sound), 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), Label("Music:", 0.0f), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), VolumeScale(&page.music), 1, 1, 1, 1);
    gtk_box_pack_start(GTK_BOX(box), Group("Volume", grid), FALSE, FALSE, 0);
    return box;
}

// ---- The dialog ----

bool Open(std::string* why) {
    // GTK is initialised once per process, so later calls return at once. A failed attempt leaves
    // ready false, so a later call tries again.
    static bool ready = false;
    if (ready) return true;
    // The engine keeps the C locale for number formatting; GTK must not
    // switch the process to the user's locale.
    gtk_disable_setlocale();
    // An empty variable counts as unset, and either variable is enough to try.
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wl || !*wl)) {
        *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // Unlike gtk_init, gtk_init_check reports failure instead of exiting the process.
    if (gtk_init_check(nullptr, nullptr)) {
        ready = true;
        return true;
    }
    *why = std::string("cannot open the display ") + (x && *x ? x : wl);
    return false;
}

void NotebookPage(GtkWidget* notebook, GtkWidget* page, const char* caption) {
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page, gtk_label_new(caption));
}

// Builds the whole dialog around the model, runs it modally and returns true only for OK. Cancel
// or closing the window returns false. Open must have succeeded first.
bool Run(CfgModel& model, const cfgdlg::TestHooks& hooks) {
    View v;
    v.model = &model;
    v.hooks = hooks;
    // The hooks capture a pointer to this local View, so they work only while Run's frame lives.
    // TestPress runs inside it, from the nested loop.
    View* vp = &v;
    v.hooks.ask = [vp](const std::string& title, const std::string& prompt) {
        bool ok = false;
        MessageShow(vp, GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, title, prompt, &ok);
        return ok;
    };
    v.hooks.fail = [vp](const std::string& title, const std::string& text) {
        MessageShow(vp, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, title, text, nullptr);
    };

    // The dialog has no parent window, so it opens on its own, centred on the screen.
    v.dialog = gtk_dialog_new_with_buttons(model.Texts().title.c_str(), nullptr, GTK_DIALOG_MODAL, "OK",
                                           GTK_RESPONSE_OK, "Cancel", GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(v.dialog), GTK_RESPONSE_OK);
    gtk_window_set_resizable(GTK_WINDOW(v.dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(v.dialog), GTK_WIN_POS_CENTER);
    GtkWidget* notebook = gtk_notebook_new();
    NotebookPage(notebook, AboutPage(&v), "About");
    NotebookPage(notebook, ControlsPage(&v), "Controls");
    NotebookPage(notebook, GraphicsPage(&v), "Graphics");
    NotebookPage(notebook, SoundPage(&v), "Sound");
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(v.dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), 6);
    gtk_box_pack_start(GTK_BOX(content), notebook, TRUE, TRUE, 0);
    gtk_widget_show_all(v.dialog);
    // Page 0 is About, so the dialog always opens there.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), 0);
    gtk_window_present(GTK_WINDOW(v.dialog));

    // gtk_dialog_run spins a nested main loop until a response arrives, and every model change
    // happens inside it through the handlers.
    const int response = gtk_dialog_run(GTK_DIALOG(v.dialog));
    // Every handler's user data points into v, so the widgets are destroyed before v goes out of
    // scope.
    gtk_widget_destroy(v.dialog);
    // Let the destroyed window's last events go before the game starts.
    while (gtk_events_pending()) gtk_main_iteration();
    return response == GTK_RESPONSE_OK;
}

// The table the plug-in hands out. Open must succeed before Run is called, since Run uses GTK
// without initialising it.
const cfgdlg::CfgView kGtkView = {Open, Run};

}  // namespace

}  // namespace platform

// Any version other than the one this file was built against gets null, so a loader with a
// different table layout is refused rather than served.
extern "C" __attribute__((visibility("default"))) const cfgdlg::CfgView* BrackenfoldDialogViewGet(
    uint32_t version) {
    return version == cfgdlg::kCfgViewVersion ? &platform::kGtkView : nullptr;
}
