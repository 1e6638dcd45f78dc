// lockstep.cpp: the online session between the device's input and the steps.
#include "game/online/lockstep.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <utility>

#include "engine/core/director.h"
#include "engine/media/label.h"
#include "game/state/turns.h"

namespace zorvane::online {
namespace {

using eng::KeyCode;
using eng::letterKey;

// Player 1's fight keys and, beside each, player 2's key in the same place
// (as the second pad presses them).
constexpr std::array<std::pair<KeyCode, KeyCode>, 8> kFightKeys = {{
    {letterKey('A'), KeyCode::LeftArrow},
    {letterKey('D'), KeyCode::RightArrow},
    {letterKey('W'), KeyCode::UpArrow},
    {letterKey('S'), KeyCode::DownArrow},
    {letterKey('V'), letterKey('P')},
    {letterKey('B'), letterKey('L')},
    {letterKey('N'), KeyCode::Period},
    {KeyCode::Space, letterKey('K')},
}};

constexpr const char* kFont = "fonts/Marker Felt.TTF";
constexpr float kNoticeSize = 44;
// Longest wait for the other side's goodbye at the end of a run.
constexpr double kGoodbyeSeconds = 3;
// Longest wait for the link to close once this side's goodbye is out.
constexpr double kHangUpSeconds = 1;

}  // namespace

KeyCode ownPlayerKey(Role role, KeyCode key, bool inPlay) {
  for (const auto& [one, two] : kFightKeys) {
    if (role == Role::Guest && key == one) return two;
    if (role == Role::Host && key == two) return inPlay ? KeyCode::None : key;
  }
  return key;
}

Lockstep::Lockstep(std::unique_ptr<Session> session, std::function<uint64_t()> stateHash,
                   std::function<double()> clock)
    : session_(std::move(session)), stateHash_(std::move(stateHash)), clock_(std::move(clock)) {
  auto& input = eng::InputDispatcher::get();
  input.setCapture([this](const eng::DeliveredInput& e) { capture(e); });
  input.setDeliveryGate(&mayAct);
}

Lockstep::~Lockstep() {
  eng::InputDispatcher::get().setDeliveryGate(nullptr);
  eng::InputDispatcher::get().setCapture(nullptr);
  showNotice(false);
}

double Lockstep::now() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A key goes out as its own player's key; a release only when its press did.
void Lockstep::capture(const eng::DeliveredInput& input) {
  if (!input.isKey) {
    local_.push_back(input);
    return;
  }
  eng::DeliveredInput e = input;
  auto held = std::find(passed_.begin(), passed_.end(), input.key);
  if (input.pressed) {
    e.key = ownPlayerKey(session_->role(), input.key, inPlay_);
    if (e.key == KeyCode::None) return;
    passed_.push_back(input.key);
  } else {
    if (held == passed_.end()) return;
    passed_.erase(held);
    e.key = ownPlayerKey(session_->role(), input.key, false);
  }
  local_.push_back(e);
}

bool Lockstep::readyToStep() {
  session_->poll();
  const uint64_t step = eng::Director::get().getFrame() + 1;
  const bool ready = !ended() && session_->hasStep(step);
  if (ready) {
    waitingSince_ = -1;
    showNotice(false);
  } else if (!ended()) {
    if (waitingSince_ < 0) waitingSince_ = now();
    if (now() - waitingSince_ >= kWaitNotice) showNotice(true);
  }
  return ready;
}

void Lockstep::exchange(bool inPlay) {
  inPlay_ = inPlay;
  const uint64_t step = eng::Director::get().getFrame() + 1;
  const uint64_t last = step - 1;
  if (last > 0 && last % kHashSteps == 0) session_->addLocalHash(last, stateHash_());
  session_->addLocalInput(step, local_);
  local_.clear();
  session_->takeStep(step, merged_);
  auto& input = eng::InputDispatcher::get();
  for (const eng::DeliveredInput& e : merged_) input.queueDelivered(e);
}

void Lockstep::finish() {
  sayGoodbye();
  while (!closedDown()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void Lockstep::sayGoodbye() {
  session_->finish(eng::Director::get().getFrame(), stateHash_(),
                   ended() ? "the other player's game stopped on an error" : kDone);
  closing_ = Closing::Goodbye;
  closingUntil_ = now() + kGoodbyeSeconds;
}

// Waits for the other side's goodbye (or its link's end), then for the
// link's close, each for a bounded time, so a silent peer holds no one up.
bool Lockstep::closedDown() {
  if (closing_ == Closing::Done) return true;
  session_->poll();
  if (closing_ == Closing::Goodbye) {
    if (!session_->closedDown() && now() < closingUntil_) return false;
    session_->hangUp();
    closing_ = Closing::HangUp;
    closingUntil_ = now() + kHangUpSeconds;
  }
  if (!session_->hungUp() && now() < closingUntil_) return false;
  closing_ = Closing::Done;
  return true;
}

void Lockstep::showNotice(bool on) {
  auto& director = eng::Director::get();
  if (!on) {
    if (notice_) director.removeOverlay(notice_.get());
    notice_ = nullptr;
    return;
  }
  if (notice_) return;
  notice_ =
      eng::Label::createWithTTF(kWaitingText, kFont, kNoticeSize, eng::TextHAlignment::Center);
  // A dark outline, copies a few pixels off behind it, so it reads over the
  // street, the fighters and the bars alike.
  const eng::Size box = notice_->getContentSize();
  const float d = 0.06f * kNoticeSize;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      auto copy =
          eng::Label::createWithTTF(kWaitingText, kFont, kNoticeSize, eng::TextHAlignment::Center);
      copy->setColor(eng::Color3B{20, 14, 30});
      copy->setPosition(box.width / 2 + float(dx) * d, box.height / 2 + float(dy) * d);
      notice_->addChild(copy.get(), -1);
    }
  const eng::Size window = director.getWindowSize();
  notice_->setPosition(window.width / 2, window.height * 0.6f);
  director.addOverlay(notice_.get());
}

}  // namespace zorvane::online
