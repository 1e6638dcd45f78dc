// sprite_frame.cpp: sprite frames and the frame-list reader.
#include "engine/media/sprite_frame.h"

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/media/asset_path.h"
#include "engine/media/plist.h"
#include "engine/media/texture_cache.h"

namespace eng {
namespace {

// Reads frame lists into named frames and keeps them for lookup. A list is first parsed whole into
// a temporary vector, then its sheet is fetched from the texture cache and each rectangle is
// checked against it. Frames are stored after that, so a list that fails leaves frames_ untouched.
// loadedLists_ remembers the outcome for each list path until a purge, while brokenLists_ outlives
// purges and keeps a warning from repeating.
constexpr size_t kMaxFrames = 65536;

struct ParsedFrame {
  std::string name;
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size original;
};

// A null value fails here too, so callers test optional fields for presence first.
bool braces(const PlistValue* v, float* out, int count) {
  return v && v->kind == PlistValue::Kind::String && parseBraceNumbers(v->text, out, count);
}

// The first key wins when both are present; null means neither is.
const PlistValue* either(const PlistValue& d, const char* a, const char* b) {
  const PlistValue* v = d.find(a);
  return v ? v : d.find(b);
}

// Format 0 keeps plain numbers; formats 1 to 3 use brace strings.
bool parseFrame(const PlistValue& d, ParsedFrame& f) {
  if (d.kind != PlistValue::Kind::Dict) return false;
  // Zeros stand for fields that are absent: no offset, and an original size taken from the
  // rectangle.
  float r[4], o[2] = {0, 0}, s[2] = {0, 0};
  // The layout is chosen by whether a rectangle key exists; no format number is consulted.
  if (const PlistValue* rect = either(d, "frame", "textureRect")) {
    if (!braces(rect, r, 4)) return false;
    const PlistValue* off = either(d, "offset", "spriteOffset");
    if (off && !braces(off, o, 2)) return false;
    const PlistValue* size = either(d, "sourceSize", "spriteSourceSize");
    if (size && !braces(size, s, 2)) return false;
    if (const PlistValue* rot = either(d, "rotated", "textureRotated")) f.rotated = rot->asBool();
  } else {
    const char* keys[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
      const PlistValue* v = d.find(keys[i]);
      if (!v) return false;
      // If NAN comes back, the isfinite check below rejects the frame.
      r[i] = static_cast<float>(v->asNumber(NAN));
    }
    auto num = [&](const char* k) {
      const PlistValue* v = d.find(k);
      return v ? float(v->asNumber(NAN)) : 0.f;
    };
    o[0] = num("offsetX"), o[1] = num("offsetY");
    // A negative original size counts by its magnitude, so -64 is read as 64.
    s[0] = std::fabs(num("originalWidth")), s[1] = std::fabs(num("originalHeight"));
  }
  for (float v : {r[0], r[1], r[2], r[3], o[0], o[1], s[0], s[1]})
    if (!std::isfinite(v) || std::fabs(v) > 65536) return false;
  // An empty rectangle is an error, but an original size of zero is allowed and means not given.
  if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || s[0] < 0 || s[1] < 0) return false;
  f.rect = {{r[0], r[1]}, {r[2], r[3]}};
  f.offset = {o[0], o[1]};
  // Both sides must be positive: an original of 0x80 with a 60x40 rectangle gives 60x40, not a
  // mix.
  f.original = s[0] > 0 && s[1] > 0 ? Size{s[0], s[1]} : Size{r[2], r[3]};
  return true;
}

bool parseFrameList(const PlistValue& root, std::vector<ParsedFrame>& out, std::string& error) {
  const PlistValue* frames = root.find("frames");
  if (!frames || frames->kind != PlistValue::Kind::Dict) return error = "no frames dict", false;
  if (frames->dict.size() > kMaxFrames) return error = "too many frames", false;
  // One bad or unnamed frame fails the whole list. Frames already in out are then left for the
  // caller to discard.
  for (const auto& [name, value] : frames->dict) {
    ParsedFrame f;
    f.name = name;
    if (name.empty() || !parseFrame(value, f)) return error = "bad frame \"" + name + "\"", false;
    out.push_back(std::move(f));
  }
  return true;
}

// Whether the frame's area (turned when rotated) lies inside the sheet.
bool fitsSheet(const ParsedFrame& f, const Texture& t) {
  // A 60x40 frame turned at (10, 20) ends at (50, 80) and fits a 64x128 sheet; unturned it would
  // end at x = 70 and not fit. Touching the edge is allowed.
  float w = f.rotated ? f.rect.size.height : f.rect.size.width;
  float h = f.rotated ? f.rect.size.width : f.rect.size.height;
  return f.rect.origin.x + w <= t.getPixelsWide() && f.rect.origin.y + h <= t.getPixelsHigh();
}

std::string defaultSheetName(std::string_view plistPath) {
  std::string p(plistPath);
  size_t dot = p.rfind('.');
  // The dot must come after the last slash: "ui/icons.plist" gives "ui/icons.png", while
  // "ui.v2/icons" keeps its folder and gives "ui.v2/icons.png".
  if (dot != std::string::npos && p.find('/', dot) == std::string::npos) p.resize(dot);
  return p + ".png";
}

}  // namespace

// A null texture is replaced by the placeholder, so the body can use texture_ at once. The
// rectangle is repaired before the original size because the latter may copy it.
SpriteFrame::SpriteFrame(Ref<Texture> texture, Rect rect, bool rotated, Vec2 offset,
                         Size originalSize)
    : texture_(texture ? std::move(texture) : Texture::createPlaceholder()),
      rect_(rect),
      rotated_(rotated),
      offset_(offset),
      originalSize_(originalSize) {
  if (rect_.size.width <= 0 || rect_.size.height <= 0) rect_ = {{0, 0}, texture_->getContentSize()};
  if (originalSize_.width <= 0 || originalSize_.height <= 0) originalSize_ = rect_.size;
}

Ref<SpriteFrame> SpriteFrame::createWithTexture(Ref<Texture> texture) {
  // The size must be read before the next line moves the texture away. A null texture leaves an
  // empty rectangle, which the constructor widens to the whole placeholder.
  Rect r{{0, 0}, texture ? texture->getContentSize() : Size{}};
  return create(std::move(texture), r);
}

SpriteFrameCache& SpriteFrameCache::get() {
  static SpriteFrameCache cache;
  return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plistPath) {
  return load(plistPath, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plistPath,
                                               std::string_view texturePath) {
  std::string t(texturePath);
  return load(plistPath, &t);
}

bool SpriteFrameCache::load(std::string_view plistPath, const std::string* texturePath) {
  std::string key(plistPath);
  // Failures are remembered as well as successes. The key is the list path alone, so a different
  // texturePath on a repeat call has no effect.
  if (auto it = loadedLists_.find(key); it != loadedLists_.end()) return it->second;
  // Recorded as failed up front, so each early return below leaves the right answer behind.
  loadedLists_[key] = false;
  PlistValue root;
  std::string error;
  std::vector<ParsedFrame> parsed;
  if (!loadPlistFile(key, root, error) || !parseFrameList(root, parsed, error)) {
    if (brokenLists_.insert(key).second)
      warnLog("frame list \"%s\" not loaded: %s; its frames show the placeholder", key.c_str(),
              error.c_str());
    return false;
  }
  std::string sheet = texturePath ? *texturePath : defaultSheetName(key);
  if (!texturePath) {
    const PlistValue* meta = root.find("metadata");
    const PlistValue* name = meta ? meta->find("textureFileName") : nullptr;
    if (name && name->kind == PlistValue::Kind::String && !name->text.empty())
      sheet = assetFolderOf(key) + name->text;
  }
  // A picture that cannot be loaded comes back as a placeholder. The fit check is then skipped,
  // since the checker's size says nothing about the real sheet, and the list still counts as
  // loaded.
  Ref<Texture> texture = TextureCache::get().addImage(sheet);
  // Kept apart from the storing loop so that a misfit in the last frame cannot leave the earlier
  // ones in the cache.
  for (const ParsedFrame& f : parsed) {
    if (!texture->isPlaceholder() && !fitsSheet(f, *texture)) {
      if (brokenLists_.insert(key).second)
        warnLog("frame list \"%s\": frame \"%s\" lies outside its sheet", key.c_str(),
                f.name.c_str());
      return false;
    }
  }
  for (ParsedFrame& f : parsed) {
    // On a placeholder sheet each frame shows the whole checker at its own size.
    Rect rect = texture->isPlaceholder() ? Rect{{0, 0}, texture->getContentSize()} : f.rect;
    bool rotated = !texture->isPlaceholder() && f.rotated;
    // A frame of the same name is replaced here; sprites showing the old one hold their own
    // reference and keep it.
    frames_[std::move(f.name)] = SpriteFrame::create(texture, rect, rotated, f.offset, f.original);
  }
  loadedLists_[key] = true;
  return true;
}

void SpriteFrameCache::addSpriteFrame(Ref<SpriteFrame> frame, std::string name) {
  if (frame) frames_[std::move(name)] = std::move(frame);
}

// The pointer is borrowed. Hold it in a Ref if it must outlast a purge, removal or replacement.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
  auto it = frames_.find(std::string(name));
  return it == frames_.end() ? nullptr : it->second.get();
}

// The list stays marked as loaded, so adding it again does not bring this frame back until
// loadedLists_ is cleared.
void SpriteFrameCache::removeSpriteFrameByName(std::string_view name) {
  frames_.erase(std::string(name));
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  // A count of one is the map's own reference.
  std::erase_if(frames_, [](const auto& e) { return e.second->referenceCount() == 1; });
  loadedLists_.clear();  // a later add must read its list again
}

// Also forgets broken lists, so hasBrokenLists turns false and a list that fails again warns
// again.
void SpriteFrameCache::removeAll() {
  frames_.clear();
  loadedLists_.clear();
  brokenLists_.clear();
}

}  // namespace eng
