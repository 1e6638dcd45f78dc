// menu.h: menus of image items. An item shows a normal, a selected or a
// disabled picture (given as nodes or picture paths); its callback runs when
// a touch that began on it ends on it, and only while it is enabled.
//
// A Menu is a layer whose children are its items; it listens to touches at
// its place in the scene graph and swallows the touches that begin on an
// item. It follows one touch at a time: the item the touch began on shows
// its selected picture while the touch is over it. Hidden items, items of a
// hidden menu or panel, and disabled items take no touches. A callback may
// remove the menu itself.
//
// An item outside any menu is only a picture that can be shown selected or
// normal by hand (selected()/unselected()); hit-test it with its bounding box.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "engine/core/node.h"
#include "engine/input/input_dispatcher.h"

namespace eng {

class MenuItem : public Node {
 public:
  using Callback = std::function<void(MenuItem* sender)>;

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // Runs the callback when enabled.
  void activate();
  virtual void selected();
  virtual void unselected();
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

 protected:
  MenuItem();

 private:
  Callback callback_;
  bool selected_ = false;
  bool enabled_ = true;
};

class MenuItemImage : public MenuItem {
 public:
  static Ref<MenuItemImage> create(std::string_view normal, std::string_view selected,
                                   Callback callback = {});
  static Ref<MenuItemImage> create(std::string_view normal, std::string_view selected,
                                   std::string_view disabled, Callback callback);
  // Any of the pictures may be null but the normal one; the item takes the
  // normal picture's size.
  static Ref<MenuItemImage> createWithNodes(Ref<Node> normal, Ref<Node> selected,
                                            Ref<Node> disabled, Callback callback = {});

  void setNormalImage(Ref<Node> picture);
  void setSelectedImage(Ref<Node> picture);
  void setDisabledImage(Ref<Node> picture);
  Node* getNormalImage() const { return normal_.get(); }
  Node* getSelectedImage() const { return selected_.get(); }
  Node* getDisabledImage() const { return disabled_.get(); }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

  MenuItemImage();

 private:
  void replace(Ref<Node>& slot, Ref<Node> picture);
  // Shows exactly one picture for the current state.
  void showPicture();

  Ref<Node> normal_, selected_, disabled_;
};

class Menu : public Layer {
 public:
  static Ref<Menu> create();
  static Ref<Menu> createWithItems(std::initializer_list<MenuItem*> items);

  void addItem(MenuItem* item, int localZ = 0, int tag = kNoTag);
  // A disabled menu takes no touches.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  void onEnter() override;
  void onExit() override;

 private:
  MenuItem* itemAt(Vec2 windowPoint) const;
  bool touchBegan(const Touch& touch);
  void touchMoved(const Touch& touch);
  void touchEnded(const Touch& touch);
  void touchCancelled(const Touch& touch);

  Ref<MenuItem> tracked_;  // the item the followed touch began on
  int touchId_ = -1;
  int listener_ = 0;
  bool enabled_ = true;
};

}  // namespace eng
