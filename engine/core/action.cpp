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

bool IntervalAction::step(double dt) {
  elapsed_ += dt;
  if (elapsed_ + kTimeEpsilon >= duration_) {
    update(1);
    return true;
  }
  update(static_cast<float>(elapsed_ / duration_));
  return false;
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
  // A node left without actions leaves the list at once, so one kept alive
  // past the director (held by game state) never reaches back into it.
  if (target->actions_.empty() && target->actionSlot_ >= 0) {
    targets_[static_cast<size_t>(target->actionSlot_)] = nullptr;
    target->actionSlot_ = -1;
  }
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
      bool holes = false;
      for (size_t j = 0; j < list.size(); ++j) {
        if (!list[j]) {
          holes = true;
          continue;
        }
        if (list[j]->startFrame_ == frame) continue;
        Ref<Action> action = list[j];  // a callback inside may stop (release) it
        if (action->step(dt) && j < list.size() && list[j] == action.get()) {
          list[j] = nullptr;
          holes = true;
          if (action->isRunning()) action->stop();
        }
      }
      updatingTarget_ = previous;
      if (holes) std::erase_if(list, [](const Ref<Action>& a) { return !a; });
      anyEmpty |= list.empty();
    }
  }
  if (anyEmpty) compactTargets();
}

}  // namespace eng
