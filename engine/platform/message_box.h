// message_box.h: the platform message box (a title, a text and an OK button).
//
// A windowed run installs a presenter (the in-game modal box, ui/modal_box.h)
// that shows each box over the running game without stopping it. Without one
// (headless runs, tests) nothing is shown and nothing blocks. Every box, shown
// or not, is kept in a record (the latest kRecordLimit) and handed to the
// observers, so the runner can log it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct MessageBoxCall {
  std::string title;
  std::string text;
  double time = 0;  // director time, in seconds
};

// Shows (or records) a message box.
void showMessageBox(std::string_view title, std::string_view text);

// Who shows the boxes; an empty function means record only.
using MessageBoxPresenter = std::function<void(const MessageBoxCall&)>;
void setMessageBoxPresenter(MessageBoxPresenter presenter);
bool hasMessageBoxPresenter();

const std::vector<MessageBoxCall>& getMessageBoxCalls();
void clearMessageBoxCalls();
int addMessageBoxObserver(std::function<void(const MessageBoxCall&)> observer);
void removeMessageBoxObserver(int id);

}  // namespace eng
