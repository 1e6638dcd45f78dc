// writable_path.h: the folder where the app keeps its own files (progress),
// as an absolute path that always ends in '/'.
//
// Chosen in this order: the path given to setWritablePath (the runner's
// --data-dir), the host's own folder (a browser page's persistent storage,
// host.h), the ZORVANE_DATA_DIR environment variable, $XDG_DATA_HOME/zorvane/
// and ~/.local/share/zorvane/. Empty values are skipped; XDG_DATA_HOME and
// HOME count only when absolute (as the XDG rules say); a leading "~/" is
// the home folder; a relative override is taken from the current folder at
// the time it is chosen, so a later change of folder does not move it. With
// no home folder at all it is zorvane-data/ in the current folder.
//
// The folder is created on first use. When it cannot be (a file is in the
// way, no permission) one warning says why and the path is still returned:
// writes there fail and reads find nothing, so progress simply is not kept.
#pragma once

#include <string>

namespace eng {

// The writable folder, created when missing.
const std::string& getWritablePath();
// Overrides the folder; an empty path goes back to the environment's choice.
void setWritablePath(std::string path);
// Creates the folder if needed; false with the reason in `error`.
bool ensureWritablePath(std::string& error);
// False once the folder was found missing and could not be made (so writes
// there are known to fail and were already warned about).
bool isWritablePathUsable();

// The folder the rules above choose, without creating it (tests).
std::string chooseWritablePath(const std::string& override);

}  // namespace eng
