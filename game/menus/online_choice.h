// online_choice.h: the main menu's panel for a two-player game on two
// devices. Its first page offers HOST A ROOM and JOIN A ROOM; joining opens
// the code page, where the room's six letters are typed on the keyboard or
// tapped on its own letter keys (only the letters a room code can hold),
// DELETE takes the last one back and JOIN A ROOM asks for the room once all
// six are in. Back (Escape, the close button) goes from the code page to the
// first page and from there back to the menu. The choice goes to the runner
// as an online request (online_request.h), which ends the menu's run.
// Depends on the engine's menus, labels and sprites and the online request.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/input/key_codes.h"
#include "engine/ui/menu.h"

namespace zorvane {

// The code typed so far: capitals of the room-code alphabet, at most six.
class RoomCodeEntry {
 public:
  // Adds `c` (either case); false, and nothing added, for a letter a room
  // code cannot hold or when the code is whole.
  bool add(char c);
  void erase();
  void clear() { text_.clear(); }
  const std::string& text() const { return text_; }
  bool complete() const;

 private:
  std::string text_;
};

namespace onlinechoice {
inline constexpr int kCodeLabelTag = 31;                            // the code page's typed letters
inline constexpr int kHostTag = 41, kJoinTag = 42, kCloseTag = 43;  // first page's items
inline constexpr int kEraseTag = 44, kAskTag = 45;                  // code page's items
inline constexpr int kFirstLetterTag = 100;  // + the letter's place in the alphabet
inline constexpr const char* kTitle = "PLAY ONLINE";
inline constexpr const char* kCodePrompt = "Type the room code the other player sees";
}  // namespace onlinechoice

class OnlineChoice : public eng::Layer {
 public:
  enum class Page { Closed, First, Code };

  static eng::Ref<OnlineChoice> create();
  // Every picture the panel shows, for the loading scene to fetch ahead.
  static const std::vector<const char*>& pictures();
  bool init();

  void open();
  Page page() const { return page_; }
  // Back a page; from the first page the panel closes.
  void back();
  void host();
  void join();  // opens the code page
  void ask();   // asks for the typed room when it is whole
  // A key of the menu's while the panel is open: letters type, Backspace
  // and Delete erase, Enter asks, Escape goes back; H and J choose on the
  // first page.
  void onKeyReleased(eng::KeyCode key);
  void onKeyPressed(eng::KeyCode key);
  const RoomCodeEntry& entry() const { return entry_; }
  // Told when the panel closes (the menu takes touches again).
  void setCloseHandler(std::function<void()> closed) { closed_ = std::move(closed); }
  // The buttons of the page on show, for the menu's focus ring.
  void focusButtons(std::vector<eng::Node*>& out) const;

 private:
  void addFirstPage();
  void addCodePage();
  void type(char c);
  void show(Page page);
  void refreshCode();

  Page page_ = Page::Closed;
  RoomCodeEntry entry_;
  eng::Layer* first_ = nullptr;
  eng::Layer* code_ = nullptr;
  eng::Menu* firstMenu_ = nullptr;
  eng::Menu* codeMenu_ = nullptr;
  std::function<void()> closed_;
  bool asked_ = false;
};

}  // namespace zorvane
