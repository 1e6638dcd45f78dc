// modal_box.cpp: wrapping, the panel's layout and its input.
#include "engine/ui/modal_box.h"

#include <algorithm>
#include <utility>

#include "engine/core/director.h"
#include "engine/core/renderer.h"
#include "engine/media/label.h"
#include "engine/ui/ui_util.h"

namespace eng {

namespace {

// Solid rectangles in window coordinates, drawn before the node's children.
class PanelNode final : public Node {
 public:
  // Rectangles paint in the order they are added, so a later one covers an earlier one.
  void add(Rect rect, Color4B color) { rects_.push_back({rect, color}); }
  void draw(Renderer& renderer, const DrawState&) override {
    for (const auto& [rect, color] : rects_) renderer.fillRect(rect, color);
  }

 private:
  std::vector<std::pair<Rect, Color4B>> rects_;
};

constexpr Color4B kDim{0, 0, 0, 150};
constexpr Color4B kBorder{255, 200, 60, 255};
constexpr Color4B kPanel{28, 24, 40, 245};
constexpr Color4B kButton{190, 40, 30, 255};
constexpr Color3B kTitleColor{255, 210, 80};
constexpr float kBorderWidth = 4;

Ref<Label> makeLabel(const ModalBoxStyle& style, std::string_view text, float size) {
  return Label::createWithTTF(text, style.fontPath.empty() ? kFallbackFontPath : style.fontPath,
                              size, TextHAlignment::Center);
}

// The text from `from` up to the next space or line break.
size_t wordEnd(std::string_view text, size_t from) {
  while (from < text.size() && text[from] != ' ' && text[from] != '\n') ++from;
  return from;
}

}  // namespace

// Goes through the text word by word, building each line in `line`. The loop runs one step past
// the last character, so the end of the text closes a line just as a line break does: empty text
// gives one empty line, and "a\n" gives "a" and an empty line.
std::vector<std::string> wrapText(std::string_view text, float width,
                                  const std::function<float(std::string_view)>& measure) {
  std::vector<std::string> lines;
  std::string line;
  bool lineHasWord = false;
  for (size_t i = 0; i <= text.size();) {
    if (i == text.size() || text[i] == '\n') {
      lines.push_back(std::move(line));
      // A moved-from string has no guaranteed value, so it is cleared before the next line is
      // built in it.
      line.clear();
      lineHasWord = false;
      ++i;
      continue;
    }
    // Spaces only separate words. Leading, trailing and repeated ones are dropped, and words are
    // joined again with a single space.
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = wordEnd(text, i);
    const std::string_view word = text.substr(i, end - i);
    std::string candidate = lineHasWord ? line + " " + std::string(word) : std::string(word);
    // The width is tested only when the line already has a word, which lets an overlong word stand
    // alone instead of pushing out an empty line. With one unit per character and a width of 5,
    // "ab cd ef" keeps "ab cd" (5), finds "ab cd ef" (8) too wide, and starts the next line with
    // "ef".
    if (lineHasWord && measure(candidate) > width) {
      lines.push_back(std::move(line));
      candidate = std::string(word);
    }
    line = std::move(candidate);
    lineHasWord = true;
    // The separator after the word is left for the next pass, so a line break right behind a word
    // still ends the line.
    i = end;
  }
  return lines;
}

ModalBox::ModalBox(ModalBoxStyle style) : style_(std::move(style)) {}

ModalBox::~ModalBox() {
  uninstall();
}

// The presenter holds a plain pointer to this box, which is why the destructor goes through
// uninstall().
void ModalBox::install() {
  installed_ = true;
  setMessageBoxPresenter([this](const MessageBoxCall& call) { present(call); });
}

void ModalBox::uninstall() {
  // A box that was only used through present() leaves the presenter alone.
  if (installed_) setMessageBoxPresenter({});
  installed_ = false;
  queue_.clear();
  lines_.clear();
  Director::get().removeOverlay(root_.get());
  root_ = nullptr;
  InputDispatcher::get().endGrab();
}

// The front of the queue is the box on screen, so a size of 1 after the push means nothing was
// open. Otherwise the call waits until closeCurrent() reaches it.
void ModalBox::present(const MessageBoxCall& call) {
  queue_.push_back(call);
  if (queue_.size() == 1) open();
}

void ModalBox::closeCurrent() {
  if (queue_.empty()) return;
  queue_.pop_front();
  // The next box replaces the panel inside open(). The overlay and the grab are given up only once
  // the queue is empty.
  if (!queue_.empty()) return open();
  lines_.clear();
  Director::get().removeOverlay(root_.get());
  root_ = nullptr;
  InputDispatcher::get().endGrab();
}

// Needs a non-empty queue. The old panel is removed first because build() overwrites root_, the
// only handle to it. Resetting okArmed_ keeps a press begun on the previous box's OK from closing
// this one.
void ModalBox::open() {
  okArmed_ = false;
  Director::get().removeOverlay(root_.get());
  build(queue_.front());
  Director::get().addOverlay(root_.get());
  InputDispatcher::get().beginGrab(this);
}

// Lays the panel out from the window size: title, wrapped lines, OK below.
// The OK button is at least a thumb's minimum touch side tall.
void ModalBox::build(const MessageBoxCall& call) {
  const Size win = Director::get().getWindowSize();
  // With the default style a window 1080 tall gives a scale of 1.5, so the text size 28 becomes
  // 42.
  const float scale = style_.referenceHeight > 0 ? win.height / style_.referenceHeight : 1;
  const float textSize = style_.textSize * scale;
  const float panelWidth = win.width * style_.widthFraction;
  const float pad = textSize;
  Ref<Label> title = makeLabel(style_, call.title, style_.titleSize * scale);
  // Never added to the panel. It has the font and size of the text lines, so wrapping measures
  // with the same settings they are drawn with.
  Ref<Label> probe = makeLabel(style_, "", textSize);
  // One pad stays free on each side. In a 1280 by 720 window with the default style the panel is
  // 768 wide, the pad is 28 and lines may be 712 wide.
  lines_ = wrapText(call.text, panelWidth - 2 * pad,
                    [&](std::string_view s) { return probe->measureWidth(s); });
  std::vector<Ref<Label>> texts;
  float textHeight = 0;
  for (const std::string& line : lines_) {
    // A blank line is drawn as a space so that it gets a label and a height like the others;
    // lines_ itself keeps the empty string.
    texts.push_back(makeLabel(style_, line.empty() ? " " : line, textSize));
    textHeight += texts.back()->getContentSize().height;
  }
  Ref<Label> okText = makeLabel(style_, "OK", textSize);
  const float thumb = minimumTouchSide();
  const Size okSize{std::max({4 * textSize, okText->getContentSize().width + pad, thumb}),
                    std::max(okText->getContentSize().height + pad * 0.5f, thumb)};
  // Summed from top to bottom: pad, title, half a pad, text, pad, button, pad. The placement below
  // must use the same gaps, or the text would run into the button, which is placed up from the
  // bottom edge.
  const float height =
      pad + title->getContentSize().height + pad * 0.5f + textHeight + pad + okSize.height + pad;
  const Rect panel{{(win.width - panelWidth) / 2, (win.height - height) / 2}, {panelWidth, height}};
  // Kept in window coordinates, both for drawing and for the hit tests in onGrabbedTouch().
  ok_ = {{panel.midX() - okSize.width / 2, panel.minY() + pad}, okSize};

  Ref<PanelNode> root = makeRef<PanelNode>();
  root->add({{0, 0}, win}, kDim);
  // The border is a larger rectangle under the panel; only its outer 4 units stay uncovered, so it
  // has to be added before the panel.
  root->add({{panel.minX() - kBorderWidth, panel.minY() - kBorderWidth},
             {panel.size.width + 2 * kBorderWidth, panel.size.height + 2 * kBorderWidth}},
            kBorder);
  root->add(panel, kPanel);
  root->add(ok_, kButton);
  // y is the top edge of the next label. Labels are anchored at their top centre, and each one
  // moves y down by its own height.
  float y = panel.maxY() - pad;
  auto place = [&](Label* label) {
    label->setAnchorPoint({0.5f, 1.0f});
    label->setPosition(panel.midX(), y);
    y -= label->getContentSize().height;
    root->addChild(label);
  };
  title->setColor(kTitleColor);
  place(title.get());
  y -= pad * 0.5f;
  for (Ref<Label>& text : texts) place(text.get());
  okText->setPosition(ok_.midX(), ok_.midY());
  okText->setAnchorPoint({0.5f, 0.5f});
  root->addChild(okText.get());
  root_ = root;
}

// Acts on the press only, so letting go of a key that was already down when the box opened does
// not close it.
void ModalBox::onGrabbedKey(KeyCode key, bool pressed) {
  if (!pressed) return;
  if (key == KeyCode::Enter || key == KeyCode::Space || key == KeyCode::Escape) closeCurrent();
}

void ModalBox::onGrabbedTouch(TouchPhase phase, Vec2 location) {
  if (phase == TouchPhase::Began) okArmed_ = ok_.contains(location);
  if (phase == TouchPhase::Cancelled) okArmed_ = false;
  if (phase != TouchPhase::Ended) return;
  // Both ends of the touch must lie on OK: one that begins there and ends elsewhere leaves the box
  // open. closeCurrent() comes last because it may open the next box, which sets ok_ and okArmed_
  // anew.
  const bool close = okArmed_ && ok_.contains(location);
  okArmed_ = false;
  if (close) closeCurrent();
}

}  // namespace eng
