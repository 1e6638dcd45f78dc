// sdl_backend.cpp: batched SDL geometry and lazily made GPU textures.
#include "engine/media/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace eng {

struct SdlBackend::Impl {
  SDL_Renderer* renderer = nullptr;  // owned
  float height = 0;
  std::unordered_map<uint64_t, SDL_Texture*> textures;  // by Texture id
  // The open batch: quads of one texture and blend, not yet submitted.
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  uint64_t batchTexture = 0;  // 0: untextured
  SDL_Texture* batchSdl = nullptr;
  BlendMode batchBlend = BlendMode::Alpha;
  int batches = 0, lastBatches = 0;
};

namespace {

SDL_BlendMode toSdl(BlendMode b) {
  return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {
  impl_->vertices.reserve(4 * 4096);
  impl_->indices.reserve(6 * 4096);
  addTextureObserver(this);
}

SdlBackend::~SdlBackend() {
  shutdown();
  removeTextureObserver(this);
}

void SdlBackend::attach(SDL_Renderer* renderer, float height) {
  shutdown();
  impl_->renderer = renderer;
  impl_->height = height;
}

void SdlBackend::setFlipHeight(float height) {
  impl_->height = height;
}

void SdlBackend::shutdown() {
  impl_->vertices.clear();
  impl_->indices.clear();
  impl_->batchSdl = nullptr;
  for (auto& [id, t] : impl_->textures) SDL_DestroyTexture(t);
  impl_->textures.clear();
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  impl_->renderer = nullptr;
}

SDL_Renderer* SdlBackend::getSdlRenderer() const {
  return impl_->renderer;
}

int SdlBackend::getBatchCount() const {
  return impl_->lastBatches;
}

void SdlBackend::beginFrame(Color4B clear) {
  impl_->batches = 0;
  if (!impl_->renderer) return;
  SDL_SetRenderDrawColor(impl_->renderer, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(impl_->renderer);
}

void SdlBackend::endFrame() {
  flush();
  impl_->lastBatches = impl_->batches;
  if (impl_->renderer) present();
}

void SdlBackend::flush() {
  Impl& m = *impl_;
  if (m.indices.empty() || !m.renderer) {
    m.vertices.clear();
    m.indices.clear();
    return;
  }
  if (m.batchSdl)
    SDL_SetTextureBlendMode(m.batchSdl, toSdl(m.batchBlend));
  else
    SDL_SetRenderDrawBlendMode(m.renderer, toSdl(m.batchBlend));
  SDL_RenderGeometry(m.renderer, m.batchSdl, m.vertices.data(), int(m.vertices.size()),
                     m.indices.data(), int(m.indices.size()));
  ++m.batches;
  m.vertices.clear();
  m.indices.clear();
}

void SdlBackend::drawQuad(const Texture* texture, const Vertex (&corners)[4], BlendMode blend) {
  addQuad(texture, corners, blend);
}

void SdlBackend::drawQuads(const Texture* texture, const Vertex* corners, size_t quadCount,
                           BlendMode blend) {
  for (size_t i = 0; i < quadCount; ++i) addQuad(texture, corners + 4 * i, blend);
}

void SdlBackend::addQuad(const Texture* texture, const Vertex* corners, BlendMode blend) {
  Impl& m = *impl_;
  if (!m.renderer) return;
  const uint64_t id = texture ? texture->getId() : 0;
  if (id != m.batchTexture || blend != m.batchBlend || m.indices.empty()) {
    flush();
    SDL_Texture* sdl = nullptr;
    if (texture) {
      auto it = m.textures.find(id);
      if (it == m.textures.end()) {
        sdl = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                texture->getPixelsWide(), texture->getPixelsHigh());
        if (!sdl) {
          warnLog("cannot make a GPU copy of \"%s\": %s", texture->getKey().c_str(),
                  SDL_GetError());
          return;
        }
        SDL_UpdateTexture(sdl, nullptr, texture->getPixels(), texture->getPixelsWide() * 4);
        SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
        it = m.textures.emplace(id, sdl).first;
      }
      sdl = it->second;
    }
    m.batchTexture = id;
    m.batchSdl = sdl;
    m.batchBlend = blend;
  }
  const int base = int(m.vertices.size());
  for (int i = 0; i < 4; ++i) {
    const Vertex& v = corners[i];
    m.vertices.push_back({{v.position.x, m.height - v.position.y},
                          {v.color.r, v.color.g, v.color.b, v.color.a},
                          {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)}});
  }
  for (int k : {0, 1, 2, 0, 2, 3}) m.indices.push_back(base + k);
}

void SdlBackend::fillRect(const Rect& rect, Color4B color) {
  flush();
  if (!impl_->renderer) return;
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(impl_->renderer, color.r, color.g, color.b, color.a);
  SDL_FRect r{rect.origin.x, impl_->height - rect.maxY(), rect.size.width, rect.size.height};
  SDL_RenderFillRectF(impl_->renderer, &r);
}

void SdlBackend::onTextureDestroyed(uint64_t id) {
  auto it = impl_->textures.find(id);
  if (it == impl_->textures.end()) return;
  if (impl_->batchTexture == id) {
    flush();
    impl_->batchTexture = 0;
    impl_->batchSdl = nullptr;
  }
  SDL_DestroyTexture(it->second);
  impl_->textures.erase(it);
}

}  // namespace eng
