// online_choice.cpp: the online panel's two pages, its keyboard and keys.
#include "game/menus/online_choice.h"

#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "game/menus/menu_scene.h"
#include "game/state/online_request.h"
#include "game/state/screen.h"

namespace zorvane {
namespace {

// Builds the panel's two pages once and then only switches between them. Both pages stay children
// of the panel, and show() decides by page_ which one is visible and takes input. Button taps and
// key presses end in the same methods, which check page_ themselves, so either route obeys the
// same rules. The typed code lives in entry_, and refreshCode() must follow each change to it, as
// the label is not tied to it. A finished choice leaves through requestOnline(), at most once for
// each panel, because asked_ is set there and not cleared again here.
constexpr const char* kFont = "fonts/Marker Felt.TTF";
constexpr const char* kBackdrop = "images/IT-2.png";

// A word button sized to a box of w x h visible heights, centred at `at`.
eng::Ref<eng::MenuItemImage> wordButton(const char* base, float w, float h, eng::Vec2 at,
                                        eng::MenuItem::Callback call) {
  const Screen v = screen();
  const std::string b = std::string("images/buttons/") + base;
  auto item = eng::MenuItemImage::create(b + "1.png", b + "2.png", std::move(call));
  // Both sides scale with the visible height, so a button keeps its shape on any screen: 0.6 by
  // 0.195 at a height of 1000 asks for 600 by 195.
  MenuScene::resizeSprite(item.get(), w * v.H, h * v.H);
  item->setPosition(at);
  return item;
}

eng::Ref<eng::Label> text(const std::string& words, float size, eng::Color3B colour) {
  auto label = eng::Label::createWithTTF(words, kFont, size, eng::TextHAlignment::Center);
  label->setColor(colour);
  return label;
}

// The dark page every panel page is drawn on, over the whole screen.
eng::Ref<eng::Layer> darkPage() {
  const Screen v = screen();
  auto layer = eng::Layer::create();
  auto back = eng::Sprite::create(kBackdrop);
  MenuScene::resizeSprite(back.get(), v.W, v.H);
  back->setPosition(v.ox + v.W / 2, v.oy + v.H / 2);
  layer->addChild(back.get(), 0);
  auto title = text(onlinechoice::kTitle, 0.1f * v.H, {255, 216, 64});
  title->setPosition(v.ox + v.W / 2, v.oy + 0.88f * v.H);
  layer->addChild(title.get(), 1);
  return layer;
}

// The close button, where the main menu's help button sits.
eng::Ref<eng::MenuItemImage> closeButton(OnlineChoice* panel) {
  const Screen v = screen();
  auto item = eng::MenuItemImage::create("images/buttons/close1.png", "images/buttons/close2.png",
                                         [panel](eng::MenuItem*) { panel->back(); });
  MenuScene::resizeSprite(item.get(), 0.15f * v.H, 0.15f * v.H);
  // Measured after the resize, since the position follows from the button's size: a box of 150 by
  // 150 puts the centre 97.5 from the left edge and 100 from the bottom.
  const eng::Size b = boxOf(*item);
  item->setPosition(v.ox + 0.65f * b.width, v.oy + b.height / 1.5f);
  return item;
}

}  // namespace

bool RoomCodeEntry::add(char c) {
  // The converted letter is what gets stored, not `c`; a zero result means the character is
  // refused.
  const char letter = roomCodeLetter(c);
  if (!letter || complete()) return false;
  text_ += letter;
  return true;
}

void RoomCodeEntry::erase() {
  // Popping from an empty string is undefined, so erasing with nothing typed does nothing.
  if (!text_.empty()) text_.pop_back();
}

bool RoomCodeEntry::complete() const {
  return text_.size() == kRoomCodeLength;
}

const std::vector<const char*>& OnlineChoice::pictures() {
  // Must stay in step with the pictures the page builders name: a base name given to wordButton()
  // needs both its "1.png" and its "2.png" here.
  static const std::vector<const char*> all = {
      kBackdrop,
      "images/buttons/close1.png",
      "images/buttons/close2.png",
      "images/buttons/hostButton1.png",
      "images/buttons/hostButton2.png",
      "images/buttons/joinButton1.png",
      "images/buttons/joinButton2.png",
      "images/buttons/letterKey1.png",
      "images/buttons/letterKey2.png",
      "images/buttons/eraseButton1.png",
      "images/buttons/eraseButton2.png",
  };
  return all;
}

eng::Ref<OnlineChoice> OnlineChoice::create() {
  auto layer = eng::makeRef<OnlineChoice>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool OnlineChoice::init() {
  // Both pages have to exist before show(), which uses the page and menu pointers without checking
  // them.
  addFirstPage();
  addCodePage();
  show(Page::Closed);
  return true;
}

void OnlineChoice::addFirstPage() {
  const Screen v = screen();
  auto layer = darkPage();
  auto note = text("One device hosts a room, the other joins it by its code", 0.045f * v.H,
                   {230, 230, 240});
  note->setPosition(v.ox + v.W / 2, v.oy + 0.74f * v.H);
  layer->addChild(note.get(), 1);
  auto menu = eng::Menu::create();
  menu->setPosition(0, 0);
  menu->addItem(wordButton("hostButton", 0.6f, 0.195f, {v.ox + v.W / 2, v.oy + 0.56f * v.H},
                           [this](eng::MenuItem*) { host(); })
                    .get(),
                0, onlinechoice::kHostTag);
  menu->addItem(wordButton("joinButton", 0.6f, 0.195f, {v.ox + v.W / 2, v.oy + 0.32f * v.H},
                           [this](eng::MenuItem*) { join(); })
                    .get(),
                0, onlinechoice::kJoinTag);
  menu->addItem(closeButton(this).get(), 0, onlinechoice::kCloseTag);
  layer->addChild(menu.get(), 2);
  addChild(layer.get(), 1);
  // Plain pointers that own nothing: the child tree keeps the page and its menu alive once the
  // local references are gone.
  first_ = layer.get();
  firstMenu_ = menu.get();
}

// The typed letters in six slots, a keyboard of the code's letters in two
// rows, DELETE and JOIN A ROOM below it.
void OnlineChoice::addCodePage() {
  const Screen v = screen();
  auto layer = darkPage();
  auto prompt = text(onlinechoice::kCodePrompt, 0.05f * v.H, {230, 230, 240});
  prompt->setPosition(v.ox + v.W / 2, v.oy + 0.77f * v.H);
  layer->addChild(prompt.get(), 1);
  auto code = text("_ _ _ _ _ _", 0.14f * v.H, {255, 255, 255});
  code->setPosition(v.ox + v.W / 2, v.oy + 0.63f * v.H);
  layer->addChild(code.get(), 1, onlinechoice::kCodeLabelTag);

  auto menu = eng::Menu::create();
  menu->setPosition(0, 0);
  // Added before the letter keys although it is drawn below them: focusButtons() hands out the
  // menu's children, and the first one is what Enter presses until the focus moves.
  menu->addItem(
      wordButton("joinButton", 0.42f, 0.1365f, {v.ox + v.W / 2 + 0.24f * v.H, v.oy + 0.1f * v.H},
                 [this](eng::MenuItem*) { ask(); })
          .get(),
      0, onlinechoice::kAskTag);
  const float key = 0.12f * v.H, gap = 0.015f * v.H;
  // Rounded up, so an odd count puts the extra letter in the upper row: 23 letters would split
  // into 12 and 11.
  const size_t rowLength = (kRoomCodeLetters.size() + 1) / 2;
  for (size_t i = 0; i < kRoomCodeLetters.size(); ++i) {
    const size_t row = i / rowLength, col = i % rowLength;
    const size_t inRow = row == 0 ? rowLength : kRoomCodeLetters.size() - rowLength;
    // Centres the row by counting key steps from its middle: in a row of five, columns 0 to 4 land
    // at -2 to 2 steps. The casts come before the subtraction because unsigned values would wrap
    // below zero.
    const float x = v.ox + v.W / 2 + (float(col) - float(inRow - 1) / 2) * (key + gap);
    const float y = v.oy + (0.44f - float(row) * 0.15f) * v.H;
    const char letter = kRoomCodeLetters[i];
    auto item = wordButton("letterKey", 0.12f, 0.12f, {x, y},
                           [this, letter](eng::MenuItem*) { type(letter); });
    auto face = text(std::string(1, letter), 0.075f * v.H, {255, 255, 255});
    const eng::Size content = item->getContentSize();
    face->setPosition(content.width / 2, content.height / 2);
    // The label inherits the key's scale, so it is given the inverse: on a key scaled by 0.5 it
    // gets 2 and keeps its intended size.
    face->setScale(1 / item->getScaleY());
    item->addChild(face.get(), 5);
    menu->addItem(item.get(), 0, onlinechoice::kFirstLetterTag + int(i));
  }
  menu->addItem(
      wordButton("eraseButton", 0.24f, 0.12f, {v.ox + v.W / 2 - 0.26f * v.H, v.oy + 0.1f * v.H},
                 [this](eng::MenuItem*) {
                   entry_.erase();
                   refreshCode();
                 })
          .get(),
      0, onlinechoice::kEraseTag);
  menu->addItem(closeButton(this).get(), 0, onlinechoice::kCloseTag);
  layer->addChild(menu.get(), 2);
  addChild(layer.get(), 2);
  code_ = layer.get();
  codeMenu_ = menu.get();
}

void OnlineChoice::show(Page page) {
  page_ = page;
  setVisible(page != Page::Closed);
  first_->setVisible(page == Page::First);
  code_->setVisible(page == Page::Code);
  // At most one menu is enabled, and none while the panel is closed, so a page that is not on show
  // takes no presses.
  firstMenu_->setEnabled(page == Page::First);
  codeMenu_->setEnabled(page == Page::Code);
}

void OnlineChoice::open() {
  show(Page::First);
}

void OnlineChoice::back() {
  show(page_ == Page::Code ? Page::First : Page::Closed);
  // page_ is read again after show() has changed it, so stepping from the code page to the first
  // page does not call the handler.
  if (page_ == Page::Closed && closed_) closed_();
}

void OnlineChoice::host() {
  // The flag is shared with ask(), so a repeated press cannot send a second request of either
  // kind.
  if (asked_ || page_ != Page::First) return;
  asked_ = true;
  requestOnline({true, ""});
}

void OnlineChoice::join() {
  if (page_ != Page::First) return;
  // Letters left from an earlier visit to the code page are dropped before it is shown again.
  entry_.clear();
  refreshCode();
  show(Page::Code);
}

void OnlineChoice::ask() {
  // The button can be pressed at any time, so an unfinished code is ignored here.
  if (asked_ || page_ != Page::Code || !entry_.complete()) return;
  asked_ = true;
  requestOnline({false, entry_.text()});
}

void OnlineChoice::type(char c) {
  if (page_ == Page::Code && entry_.add(c)) refreshCode();
}

// The typed letters, then an underscore for each one still to come.
void OnlineChoice::refreshCode() {
  std::string shown;
  for (size_t i = 0; i < kRoomCodeLength; ++i) {
    // A space goes before every slot but the first, so two typed letters show as those letters
    // followed by four underscores, all spaced apart.
    if (i) shown += ' ';
    shown += i < entry_.text().size() ? entry_.text()[i] : '_';
  }
  if (auto* label = dynamic_cast<eng::Label*>(code_->getChildByTag(onlinechoice::kCodeLabelTag)))
    label->setString(shown);
}

void OnlineChoice::onKeyPressed(eng::KeyCode key) {
  const int k = int(key);
  const bool letter = k >= int(eng::KeyCode::A) && k <= int(eng::KeyCode::Z);
  // The page is tested once per key, in one chain: the J that opens the code page is therefore not
  // also typed into the code.
  if (page_ == Page::First) {
    if (key == eng::letterKey('H')) host();
    if (key == eng::letterKey('J')) join();
  } else if (page_ == Page::Code) {
    // Turns the key's distance from A into a capital, so the key two past A gives 'C'; entry_
    // still refuses letters outside the room-code alphabet.
    if (letter) type(char('A' + (k - int(eng::KeyCode::A))));
    if (key == eng::KeyCode::Backspace || key == eng::KeyCode::Delete) {
      entry_.erase();
      refreshCode();
    }
  }
}

void OnlineChoice::onKeyReleased(eng::KeyCode key) {
  if (key == eng::KeyCode::Escape) back();
}

// The page's first button first: Enter presses it until the focus moves.
void OnlineChoice::focusButtons(std::vector<eng::Node*>& out) const {
  const eng::Menu* menu = page_ == Page::First  ? firstMenu_
                          : page_ == Page::Code ? codeMenu_
                                                : nullptr;
  // With the panel closed nothing is added, and whatever `out` already holds is kept.
  if (!menu) return;
  for (const auto& item : menu->getChildren()) out.push_back(item.get());
}

}  // namespace zorvane
