// The installed screen services (one each per process).
#include "utils/messages/dialogs.h"
#include "utils/messages/overlay.h"
#include "utils/messages/sounds.h"

namespace {
// All three pointers start null, so each instance() can return null before its install.
Overlay *g_overlay = nullptr;
Dialogs *g_dialogs = nullptr;
Sounds *g_sounds = nullptr;
} // namespace

Overlay *Overlay::instance() { return g_overlay; }
// Only the pointer is swapped, here as in the other installs: the object replaced is not deleted.
void Overlay::install(Overlay *overlay) { g_overlay = overlay; }
Dialogs *Dialogs::instance() { return g_dialogs; }
void Dialogs::install(Dialogs *dialogs) { g_dialogs = dialogs; }
Sounds *Sounds::instance() { return g_sounds; }
void Sounds::install(Sounds *sounds) { g_sounds = sounds; }
