// sprite_frame.h: named pictures inside sprite sheets.
//
// A frame is a rectangle of a sheet texture. Sheets made by texture packers
// trim transparent borders and may store a frame turned a quarter turn
// clockwise; the frame remembers the untrimmed size and where the trimmed
// rectangle sat in it, so a sprite of the frame has the original size.
//
// SpriteFrameCache reads XML frame lists in the common packer layout (formats
// 0 to 3) and keeps every frame by name. A missing or malformed list adds no
// frames and warns once for the whole run, even when it is asked for again
// after a purge; the frames it would have held then show the placeholder
// without further warnings (a broken list's frames cannot be named).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/media/texture.h"

namespace eng {

class SpriteFrame : public RefCounted {
 public:
  // rect: in sheet pixels, origin at the sheet's top-left corner, size as
  // drawn (unrotated). offset: centre of the trimmed rectangle from the centre
  // of the original picture, y up. originalSize: untrimmed size (rect size when empty).
  SpriteFrame(Ref<Texture> texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);

  static Ref<SpriteFrame> create(Ref<Texture> texture, Rect rect, bool rotated = false,
                                 Vec2 offset = {}, Size originalSize = {}) {
    return makeRef<SpriteFrame>(std::move(texture), rect, rotated, offset, originalSize);
  }
  // The whole texture as one frame.
  static Ref<SpriteFrame> createWithTexture(Ref<Texture> texture);

  Texture* getTexture() const { return texture_.get(); }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  Vec2 getOffset() const { return offset_; }
  Size getOriginalSize() const { return originalSize_; }

 private:
  Ref<Texture> texture_;  // never null
  Rect rect_;
  bool rotated_;
  Vec2 offset_;
  Size originalSize_;  // width and height > 0
};

class SpriteFrameCache {
 public:
  static SpriteFrameCache& get();

  // Adds every frame of an XML frame list. The sheet picture is the list's
  // metadata.textureFileName next to the list, else the list's name with
  // ".png". A list already added is not read again. False (one warning) when
  // the list is missing or malformed.
  bool addSpriteFramesWithFile(std::string_view plistPath);
  // The same with the sheet picture given.
  bool addSpriteFramesWithFile(std::string_view plistPath, std::string_view texturePath);
  void addSpriteFrame(Ref<SpriteFrame> frame, std::string name);

  SpriteFrame* getSpriteFrameByName(std::string_view name) const;
  void removeSpriteFrameByName(std::string_view name);
  // Drops frames that nothing else holds.
  void removeUnusedSpriteFrames();
  void removeAll();
  size_t size() const { return frames_.size(); }
  // True once any frame list failed to load: missing frames may be its own.
  bool hasBrokenLists() const { return !brokenLists_.empty(); }

 private:
  SpriteFrameCache() = default;
  bool load(std::string_view plistPath, const std::string* texturePath);

  std::unordered_map<std::string, Ref<SpriteFrame>> frames_;
  std::unordered_map<std::string, bool> loadedLists_;  // read or tried: did it load
  std::unordered_set<std::string> brokenLists_;        // warned about; kept across purges
};

}  // namespace eng
