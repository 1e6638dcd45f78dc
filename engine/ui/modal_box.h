// modal_box.h: the platform message box drawn by the game itself. A panel with
// a title, the text wrapped to the panel's width and an OK button is drawn
// over the running scene (the game goes on under it); Enter, Space or Escape,
// or a click or touch that begins and ends on OK, closes it. While it is open
// it holds the input dispatcher's grab, so keys, touches and pads reach it
// alone, and nothing pressed meanwhile reaches the game afterwards. Boxes
// given while one is open wait their turn and show one at a time.
//
// install() makes it the presenter of eng::showMessageBox (a windowed run does
// that); without it boxes are only recorded and nothing blocks.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/input/input_dispatcher.h"
#include "engine/platform/message_box.h"

namespace eng {

class Label;

struct ModalBoxStyle {
  std::string fontPath;  // asset path of a TrueType font; empty: the system font
  // Text sizes in pixels of a window `referenceHeight` tall; they grow and
  // shrink with the window's height, so the box reads the same on every
  // screen. A reference height of 0 keeps them in window pixels.
  float titleSize = 40;
  float textSize = 28;
  float widthFraction = 0.6f;  // panel width, of the window width
  float referenceHeight = 720;
};

// Breaks `text` into lines no wider than `width` as `measure` gives widths,
// at spaces (a word wider than the line stays whole on its own line) and at
// the text's own line breaks.
std::vector<std::string> wrapText(std::string_view text, float width,
                                  const std::function<float(std::string_view)>& measure);

class ModalBox final : public InputGrab {
 public:
  explicit ModalBox(ModalBoxStyle style = {});
  ~ModalBox() override;
  ModalBox(const ModalBox&) = delete;
  ModalBox& operator=(const ModalBox&) = delete;

  // Becomes (or stops being) the presenter of eng::showMessageBox.
  void install();
  void uninstall();

  // Shows `call` now, or after the boxes before it.
  void present(const MessageBoxCall& call);
  // Closes the box on screen; the next waiting one opens.
  void closeCurrent();
  bool isOpen() const { return !queue_.empty(); }
  size_t waitingCount() const { return queue_.empty() ? 0 : queue_.size() - 1; }
  // The box on screen (null when none).
  const MessageBoxCall* current() const { return queue_.empty() ? nullptr : &queue_.front(); }
  // Lines of the text of the box on screen, as wrapped.
  const std::vector<std::string>& currentLines() const { return lines_; }
  // The OK button, in window coordinates.
  Rect okButtonRect() const { return ok_; }

  void onGrabbedKey(KeyCode key, bool pressed) override;
  void onGrabbedTouch(TouchPhase phase, Vec2 location) override;

 private:
  void open();
  void build(const MessageBoxCall& call);

  ModalBoxStyle style_;
  std::deque<MessageBoxCall> queue_;  // front: on screen
  std::vector<std::string> lines_;
  Ref<Node> root_;  // the panel, drawn as the director's overlay
  Rect ok_;
  bool okArmed_ = false;  // a touch began on OK
  bool installed_ = false;
};

}  // namespace eng
