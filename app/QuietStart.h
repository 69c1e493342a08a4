#pragma once
// A normal start prints nothing on the console. Qt's note that the session has
// no runtime directory (a bare X server, a window manager started by hand)
// says nothing to a player, and Qt goes on with a private directory of its
// own; it is left out. Every other message passes as before.

namespace velmora {

// Installs the filter; call once, before the QApplication is created.
void InstallQuietStart();

} // namespace velmora
