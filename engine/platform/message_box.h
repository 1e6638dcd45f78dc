// message_box.h: the platform message box (a title, a text and an OK button).
//
// With a window set (the application shell does that) it is an SDL message
// box over the window, shown until dismissed. Without one (headless runs,
// tests) nothing is shown and nothing blocks. Every box, shown or not, is
// kept in a record and handed to the observers, so the runner can log it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace eng {

struct MessageBoxCall {
  std::string title;
  std::string text;
  double time = 0;  // director time, in seconds
};

// Shows (or records) a message box.
void showMessageBox(std::string_view title, std::string_view text);

// The window boxes are shown over; null means record only.
void setMessageBoxWindow(SDL_Window* window);

const std::vector<MessageBoxCall>& getMessageBoxCalls();
void clearMessageBoxCalls();
int addMessageBoxObserver(std::function<void(const MessageBoxCall&)> observer);
void removeMessageBoxObserver(int id);

}  // namespace eng
