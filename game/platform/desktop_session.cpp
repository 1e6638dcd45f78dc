// desktop_session.cpp: the desktop's session for the desktop services:
// pages open in the desktop's browser, text goes to its clipboard (SDL).
#include <SDL2/SDL_clipboard.h>
#include <SDL2/SDL_misc.h>

#include "game/platform/desktop_services.h"

namespace zorvane {

void offerRoomInvite(const std::string&) {}

void DesktopServices::useSessionServices() {
  setOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
  setClipboard([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
}

}  // namespace zorvane
