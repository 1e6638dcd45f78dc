// meeting_screen.cpp: the meeting screen's layout, its refresh and Back.
#include "game/menus/meeting_screen.h"

#include <algorithm>

#include "engine/input/input_dispatcher.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "game/menus/menu_scene.h"
#include "game/menus/selection_helpers.h"
#include "game/state/online_request.h"
#include "game/state/screen.h"

namespace zorvane {
namespace {

// Builds a page once, then keeps three tagged labels in step with the shared meeting view. init
// lays out the picture, title, labels and button, fills the labels through refresh, and schedules
// refresh to run again. Each refresh compares the view with the text last drawn and touches the
// labels only on a difference. Going back just raises a flag in that same view; no scene is
// changed here, so the page stays until other code acts on the flag.
constexpr const char* kFont = "fonts/Marker Felt.TTF";

eng::Ref<eng::Label> label(float size, eng::Color3B colour) {
  auto l = eng::Label::createWithTTF(" ", kFont, size, eng::TextHAlignment::Center);
  l->setColor(colour);
  return l;
}

// The code with a space between its letters, as it is read out.
std::string spaced(const std::string& code) {
  // The space goes in before each letter but the first, so "AB12" becomes "A B 1 2" with no
  // trailing space, and an empty code stays empty.
  std::string out;
  for (const char c : code) {
    if (!out.empty()) out += ' ';
    out += c;
  }
  return out;
}

// The three lines the view fills: the code, the status and the hint; sizes
// and heights in visible heights. The dark page needs no outlines.
struct Line {
  int tag;
  float size, y;
  eng::Color3B colour;
};
// The tags are the link to refresh, which finds each label by its tag to set the text.
constexpr Line kLines[] = {{meeting::kCodeTag, 0.24f, 0.6f, {255, 255, 255}},
                           {meeting::kStatusTag, 0.075f, 0.36f, {255, 216, 64}},
                           {meeting::kHintTag, 0.05f, 0.25f, {235, 235, 245}}};

}  // namespace

eng::Ref<eng::Scene> MeetingScreen::scene() {
  auto scene = eng::Scene::create();
  scene->setName("MeetingScene");
  if (auto layer = create()) scene->addChild(layer.get());
  return scene;
}

eng::Ref<MeetingScreen> MeetingScreen::create() {
  auto layer = eng::makeRef<MeetingScreen>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool MeetingScreen::init() {
  const Screen v = screen();
  // The online panel's dark page, so the code stands out.
  auto back = eng::Sprite::create("images/IT-2.png");
  MenuScene::resizeSprite(back.get(), v.W, v.H);
  back->setPosition(v.ox + 0.5f * v.W, v.oy + 0.5f * v.H);
  addChild(back.get(), 1);

  auto title = label(0.1f * v.H, {255, 216, 64});
  title->setString("PLAY ONLINE");
  title->setPosition(v.ox + v.W / 2, v.oy + 0.88f * v.H);
  addChild(title.get(), 2);
  // The code's size is capped by width once W falls below 1.5 H: at 4:3, 0.16 W is about 0.213 H,
  // which wins over 0.24 H.
  for (const Line& l : kLines) {
    // The code as large as fits a narrower screen too.
    const float size =
        l.tag == meeting::kCodeTag ? std::min(l.size * v.H, 0.16f * v.W) : l.size * v.H;
    auto line = label(size, l.colour);
    line->setPosition(v.ox + v.W / 2, v.oy + l.y * v.H);
    addChild(line.get(), 2, l.tag);
  }

  auto item =
      eng::MenuItemImage::create("images/buttons/backButton1.png", "images/buttons/backButton2.png",
                                 [this](eng::MenuItem*) { this->back(); });
  MenuScene::resizeSprite(item.get(), 0.3f * v.H, 0.15f * v.H);
  // Measured after the resize, so the margin of 0.04 holds for the scaled button: its centre lies
  // 0.04 H + 0.075 H = 0.115 H above the bottom.
  const eng::Size b = boxOf(*item);
  item->setPosition(v.ox + 0.04f * v.W + b.width / 2, v.oy + 0.04f * v.H + b.height / 2);
  auto menu = eng::Menu::create();
  menu->setPosition(0, 0);
  menu->addItem(item.get(), 0, meeting::kBackTag);
  addChild(menu.get(), 3);
  menus::addFocusRing(
      *this, [item = item.get()](std::vector<eng::Node*>& out) { out.push_back(item); },
      [this] { this->back(); });
  eng::InputDispatcher::get().addKeyListener(
      this, eng::KeyListener{{}, [this](eng::KeyCode k) { onKeyReleased(k); }, {}});
  // The first call always draws: shown_ starts empty, while even a blank view yields two newlines
  // and a "g".
  refresh();
  schedule([this](float) { refresh(); }, 0, "meeting-view");
  return true;
}

void MeetingScreen::back() {
  // Button, focus ring and Escape all end here; repeated calls change nothing more.
  meetingView().cancelled = true;
}

void MeetingScreen::onKeyReleased(eng::KeyCode key) {
  if (key == eng::KeyCode::Escape) back();
}

void MeetingScreen::refresh() {
  const MeetingView& view = meetingView();
  // The newlines keep the fields apart, so room "AB" with status "C" differs from room "A" with
  // status "BC".
  const std::string now = view.room + "\n" + view.status + "\n" + (view.host ? "h" : "g");
  if (now == shown_) return;
  shown_ = now;
  const auto set = [this](int tag, const std::string& text) {
    if (auto* line = dynamic_cast<eng::Label*>(getChildByTag(tag))) line->setString(text);
  };
  set(meeting::kCodeTag, view.room.empty() ? " " : spaced(view.room));
  set(meeting::kStatusTag, view.status.empty() ? " " : view.status);
  set(meeting::kHintTag, view.room.empty() ? " "
                         : view.host       ? meeting::kHostHint
                                           : meeting::kGuestHint);
}

}  // namespace zorvane
