#include "engine/core/action.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"

namespace eng {

// --- Action / IntervalAction ---------------------------------------------------------

void Action::start(Node* target) {
  target_ = target;
}
void Action::stop() {
  target_ = nullptr;
}

void IntervalAction::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
}

void IntervalAction::step(double dt) {
  elapsed_ += dt;
  float t = 1;
  if (duration_ > kTimeEpsilon && elapsed_ + kTimeEpsilon < duration_)
    t = static_cast<float>(elapsed_ / duration_);
  update(t);
}

// --- ActionManager ---------------------------------------------------------------------

void ActionManager::add(Node* target, Action* action, uint64_t frame) {
  if (action->isRunning()) {
    warnLog("an action already running on a node was run again; ignored");
    return;
  }
  action->startFrame_ = frame;
  action->start(target);
  target->actions_.emplace_back(action);
  if (target->actionSlot_ < 0) {
    target->actionSlot_ = static_cast<int32_t>(targets_.size());
    targets_.push_back(target);
  }
}

void ActionManager::remove(Node* target, Action* action) {
  for (auto& slot : target->actions_) {
    if (slot.get() != action) continue;
    Ref<Action> keep = std::move(slot);
    slot = nullptr;
    if (keep->isRunning()) keep->stop();
    break;
  }
  compactTarget(target);
}

void ActionManager::removeByTag(Node* target, int tag, bool all) {
  for (auto& slot : target->actions_) {
    if (!slot || slot->getTag() != tag) continue;
    Ref<Action> keep = std::move(slot);
    slot = nullptr;
    if (keep->isRunning()) keep->stop();
    if (!all) break;
  }
  compactTarget(target);
}

void ActionManager::removeAll(Node* target) {
  // Stopping may run arbitrary code in a composite; take the list first.
  for (size_t i = 0; i < target->actions_.size(); ++i) {
    Ref<Action> keep = std::move(target->actions_[i]);
    target->actions_[i] = nullptr;
    if (keep && keep->isRunning()) keep->stop();
  }
  compactTarget(target);
}

void ActionManager::forget(Node* target) {
  if (target->actionSlot_ >= 0) targets_[static_cast<size_t>(target->actionSlot_)] = nullptr;
  target->actionSlot_ = -1;
  for (auto& a : target->actions_)
    if (a && a->isRunning()) a->stop();
  target->actions_.clear();
}

// Drops null slots of a node's list unless that list is being walked right now.
void ActionManager::compactTarget(Node* target) {
  if (target == updatingTarget_) return;
  std::erase_if(target->actions_, [](const Ref<Action>& a) { return !a; });
}

void ActionManager::compactTargets() {
  size_t out = 0;
  for (size_t i = 0; i < targets_.size(); ++i) {
    Node* n = targets_[i];
    if (!n) continue;
    if (n->actions_.empty()) {
      n->actionSlot_ = -1;
      continue;
    }
    n->actionSlot_ = static_cast<int32_t>(out);
    targets_[out++] = n;
  }
  targets_.resize(out);
}

void ActionManager::update(double dt, uint64_t frame) {
  bool anyEmpty = false;
  // Targets added during the walk are appended and seen, but their new actions skip this frame.
  for (size_t i = 0; i < targets_.size(); ++i) {
    Node* node = targets_[i];
    if (!node) {
      anyEmpty = true;
      continue;
    }
    if (!node->paused_) {
      Ref<Node> guard(node);  // the node may be removed from the tree by its own action
      Node* previous = std::exchange(updatingTarget_, node);
      auto& list = node->actions_;
      for (size_t j = 0; j < list.size(); ++j) {
        if (!list[j] || list[j]->startFrame_ == frame) continue;
        Ref<Action> action = list[j];
        action->step(dt);
        if (action->isDone() && j < list.size() && list[j] == action.get()) {
          list[j] = nullptr;
          if (action->isRunning()) action->stop();
        }
      }
      updatingTarget_ = previous;
      std::erase_if(list, [](const Ref<Action>& a) { return !a; });
    }
    if (!targets_[i] || targets_[i]->actions_.empty()) anyEmpty = true;
  }
  if (anyEmpty) compactTargets();
}

}  // namespace eng
