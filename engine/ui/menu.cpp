// menu.cpp: menu items, their pictures, and the menu's touch tracking.
#include "engine/ui/menu.h"

#include "engine/ui/ui_util.h"

namespace eng {

// --- items ---------------------------------------------------------------------------

MenuItem::MenuItem() {
  setAnchorPoint({0.5f, 0.5f});
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  Ref<MenuItem> self(this);  // the callback may remove the item
  // Runs a copy, so a callback that sets a new callback on this item does not destroy the function
  // being run.
  Callback callback = callback_;
  callback(this);
}

void MenuItem::selected() {
  selected_ = true;
}

void MenuItem::unselected() {
  selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
  enabled_ = enabled;
}

MenuItemImage::MenuItemImage() = default;

Ref<MenuItemImage> MenuItemImage::create(std::string_view normal, std::string_view selected,
                                         Callback callback) {
  return create(normal, selected, {}, std::move(callback));
}

Ref<MenuItemImage> MenuItemImage::create(std::string_view normal, std::string_view selected,
                                         std::string_view disabled, Callback callback) {
  return createWithNodes(makeWidgetPicture(normal), makeWidgetPicture(selected),
                         makeWidgetPicture(disabled), std::move(callback));
}

Ref<MenuItemImage> MenuItemImage::createWithNodes(Ref<Node> normal, Ref<Node> selected,
                                                  Ref<Node> disabled, Callback callback) {
  auto item = makeRef<MenuItemImage>();
  item->setNormalImage(std::move(normal));
  item->setSelectedImage(std::move(selected));
  item->setDisabledImage(std::move(disabled));
  item->setCallback(std::move(callback));
  return item;
}

// Takes the old picture out of the children while the slot still points at it, then shows the
// right picture again, since the new one may not suit the current state. A null picture just
// empties the slot.
void MenuItemImage::replace(Ref<Node>& slot, Ref<Node> picture) {
  if (slot) removeChild(slot.get());
  slot = std::move(picture);
  if (slot) addChild(slot.get());
  showPicture();
}

void MenuItemImage::setNormalImage(Ref<Node> picture) {
  replace(normal_, std::move(picture));
  // The normal picture alone sets the item's size; a null one keeps the size it had.
  if (normal_) setContentSize(normal_->getBoundingBox().size);
}

void MenuItemImage::setSelectedImage(Ref<Node> picture) {
  replace(selected_, std::move(picture));
}

void MenuItemImage::setDisabledImage(Ref<Node> picture) {
  replace(disabled_, std::move(picture));
}

void MenuItemImage::selected() {
  MenuItem::selected();
  showPicture();
}

void MenuItemImage::unselected() {
  MenuItem::unselected();
  showPicture();
}

void MenuItemImage::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  showPicture();
}

// Disabled beats pressed, and a missing picture falls back to the normal one: a disabled item
// without a disabled picture shows the normal one even while selected.
void MenuItemImage::showPicture() {
  Node* shown = normal_.get();
  if (!isEnabled() && disabled_)
    shown = disabled_.get();
  else if (isEnabled() && isSelected() && selected_)
    shown = selected_.get();
  for (Node* n : {normal_.get(), selected_.get(), disabled_.get()})
    if (n) n->setVisible(n == shown);
}

// --- menu ------------------------------------------------------------------------------

Ref<Menu> Menu::create() {
  auto menu = makeRef<Menu>();
  menu->setPosition(0, 0);
  return menu;
}

Ref<Menu> Menu::createWithItems(std::initializer_list<MenuItem*> items) {
  Ref<Menu> menu = create();
  for (MenuItem* item : items) menu->addItem(item);
  return menu;
}

void Menu::addItem(MenuItem* item, int localZ, int tag) {
  addChild(item, localZ, tag);
}

void Menu::onEnter() {
  Node::onEnter();
  TouchListener l;
  l.onBegan = [this](const Touch& t) { return touchBegan(t); };
  l.onMoved = [this](const Touch& t) { touchMoved(t); };
  l.onEnded = [this](const Touch& t) { touchEnded(t); };
  l.onCancelled = [this](const Touch& t) { touchCancelled(t); };
  l.swallow = true;
  listener_ = InputDispatcher::get().addTouchListener(this, std::move(l));
}

void Menu::onExit() {
  InputDispatcher::get().removeListener(listener_);
  listener_ = 0;
  if (tracked_) tracked_->unselected();
  tracked_ = nullptr;
  // Without this reset a menu left in mid-press would refuse every touch after it is entered
  // again, as touchBegan needs a negative id.
  touchId_ = -1;
  Node::onExit();
}

// The item drawn under the point, the one on top first; else, of the items
// whose touch box (grown to the minimum touch side) holds it, the one whose
// centre is nearest.
MenuItem* Menu::itemAt(Vec2 windowPoint) const {
  const Vec2 local = convertToNodeSpace(windowPoint);
  const auto& kids = getChildren();
  MenuItem* nearest = nullptr;
  float nearestDistance = 0;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(it->get());
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    // A direct hit wins at once, even over a nearer candidate already noted from a grown touch
    // box. This test is in the menu's own space, the next one in window space.
    if (item->getBoundingBox().contains(local)) return item;
    if (!touchBoxOf(*item).contains(windowPoint)) continue;
    const Rect box = windowBoxOf(*item);
    const float dx = windowPoint.x - box.midX(), dy = windowPoint.y - box.midY();
    // Squared distance is enough to compare: for a touch at (100, 50), centres at (90, 50) and
    // (100, 65) give 100 and 225, so the first wins. A tie keeps the item met first, the one
    // further on top.
    const float distance = dx * dx + dy * dy;
    if (!nearest || distance < nearestDistance) {
      nearest = item;
      nearestDistance = distance;
    }
  }
  return nearest;
}

bool Menu::touchBegan(const Touch& touch) {
  // One touch at a time: a second finger is refused until the first has ended or been cancelled.
  if (touchId_ >= 0 || !enabled_ || !isShownOnScreen(*this)) return false;
  MenuItem* item = itemAt(touch.location);
  if (!item) return false;
  tracked_ = item;
  touchId_ = touch.id;
  item->selected();
  return true;
}

void Menu::touchMoved(const Touch& touch) {
  if (touch.id != touchId_ || !tracked_) return;
  // Sliding off only shows the item unpressed; it stays tracked, so sliding back presses it again.
  // Another item under the finger is never picked up.
  if (itemAt(touch.location) == tracked_.get())
    tracked_->selected();
  else
    tracked_->unselected();
}

void Menu::touchEnded(const Touch& touch) {
  if (touch.id != touchId_) return;
  // The tracking is cleared before the callback runs, so a callback that takes the menu off the
  // screen finds no press left to undo in onExit. The local reference keeps the item alive
  // meanwhile.
  Ref<MenuItem> item = std::move(tracked_);
  touchId_ = -1;
  if (!item) return;
  item->unselected();
  // itemAt passes over hidden and disabled items, so one that was disabled during the press does
  // not fire.
  if (enabled_ && itemAt(touch.location) == item.get()) item->activate();
}

void Menu::touchCancelled(const Touch& touch) {
  if (touch.id != touchId_) return;
  if (tracked_) tracked_->unselected();
  tracked_ = nullptr;
  touchId_ = -1;
}

}  // namespace eng
