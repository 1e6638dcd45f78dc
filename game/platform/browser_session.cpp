// browser_session.cpp: the browser edition's session for the desktop
// services, through the page's shell (Module.platform in web/shell.js): pages
// open in a new tab, shared text goes to the Web Share sheet where the
// browser has one, else to the page's clipboard. Both run inside the step
// after the player's tap, so the browser still counts them as the tap's.
#include <emscripten.h>

#include "game/platform/desktop_services.h"

namespace zorvane {
namespace {

// Calls Module.platform[name](text); 0 when the page does not offer it.
int callPage(const char* name, const std::string& text) {
  return EM_ASM_INT(
      {
        const p = Module.platform;
        const f = p && p[UTF8ToString($0)];
        return f ? f(UTF8ToString($1)) : 0;
      },
      name, text.c_str());
}

}  // namespace

void offerRoomInvite(const std::string& code) {
  callPage("offerRoom", code);
}

void DesktopServices::useSessionServices() {
  setOpener([](const std::string& url) { return callPage("openPage", url) != 0; });
  setShareSheet([](const std::string& text) { return callPage("shareSheet", text) != 0; });
  setClipboard([](const std::string& text) { return callPage("copyText", text) != 0; });
}

}  // namespace zorvane
