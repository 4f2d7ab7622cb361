// The developer's loop: while any storage comes from a folder, the engine
// watches the folders and starts a fresh pass when a file in them is saved,
// shows script errors in the window, and keeps the window open when Main
// fails. Packed storages are never watched and keep the plain behaviour.
// F12 saves a screenshot in every mode.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// True while any storage of this pass comes from a folder.
bool DevDeveloping();
// Reloading is on unless BRACKENFOLD_RELOAD=0.
bool DevReloadEnabled();

// Before the storages of a pass open: forgets changes already seen, so the
// pass is packed from the folders as they are now.
void DevPassPrepare();
// After the storages opened: watches their folders, sets how errors are
// reported.
void DevPassBegin();
// At the end of a pass: prints a pending repeat count.
void DevPassEnd();

// Reads the folders' changes without waiting. A change followed by a short
// quiet time (an editor's save writes several files) ends the frame cycle
// and asks for a fresh pass. True once that is pending.
bool DevPoll();
bool DevReloadPending();

// After the script's render in every frame: draws the error panel over the
// frame while developing and an error is shown.
void DevFrameOverlay();

// A key went down: F12 saves a screenshot (with the error panel, if one is
// shown) and reaches the game. While developing, another key hides the
// error panel shown: true then, and the key is not given to the game.
bool DevKeyDown(uint8_t vkey, bool repeat);
// A key went up: true when it is the key that hid the panel (its release
// is not given to the game either).
bool DevKeyUp(uint8_t vkey);
// True while the key that hid the panel is held (its repeats stay back).
bool DevKeyHeldBack(uint8_t vkey);

// Main failed while developing: keeps (or opens) the window showing the
// error until a saved file asks for a reload or the window is closed.
void DevShowMainFailure();

// The storages of a pass could not be opened (`why`). While the game is
// developed from folders (an earlier pass ran from them, or a folder stands
// in for a storage of `dataDir`), the error is shown like a failing Main
// until a change in the folders asks for a reload: true then. A folder
// being replaced, or a half-saved string table source, is waited for
// instead of ending the game.
bool DevStoragesWait(const std::string& dataDir, const std::string& why);

}  // namespace app
