// sound_engine.cpp: the call record, the file checks shared by both back
// ends, the silent back end and the SDL_mixer one.
#include "engine/audio/sound_engine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/bounded_log.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/worker_queue.h"
#include "engine/media/asset_path.h"
#include "engine/platform/host.h"

namespace eng {

namespace {

constexpr size_t kMaxSoundBytes = 32u << 20;
// Effect files larger than this are pieces (a quarter of a megabyte of MP3 is
// about 15 s, 2.6 MiB decoded): decoded when first played, not ahead, so one
// preloaded but only ever streamed as music is never held decoded.
constexpr size_t kDecodeAheadBytes = 256u << 10;
constexpr int kChannels = 32;

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

int mixVolume(float v) {
  return static_cast<int>(clamp01(v) * MIX_MAX_VOLUME + 0.5f);
}

// The player's own volumes (settings), applied at the device only, so the
// game's recorded calls stay the same whatever the player chose.
float gPlayerMusic = 1, gPlayerEffects = 1;

const char* formatName(SoundFormat f) {
  switch (f) {
    case SoundFormat::Wav:
      return "WAV";
    case SoundFormat::Ogg:
      return "OGG";
    case SoundFormat::Mp3:
      return "MP3";
    default:
      return "unknown";
  }
}

}  // namespace

SoundFormat sniffSoundFormat(std::string_view b) {
  if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WAVE")
    return SoundFormat::Wav;
  if (b.size() >= 4 && b.substr(0, 4) == "OggS") return SoundFormat::Ogg;
  if (b.size() >= 3 && b.substr(0, 3) == "ID3") return SoundFormat::Mp3;
  // A bare MPEG audio frame: 11 sync bits, then a layer that is not 0.
  if (b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF &&
      (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0 &&
      (static_cast<unsigned char>(b[1]) & 0x06) != 0)
    return SoundFormat::Mp3;
  return SoundFormat::Unknown;
}

const char* soundCallName(SoundCall::Kind kind) {
  using K = SoundCall::Kind;
  switch (kind) {
    case K::PlayMusic:
      return "play-music";
    case K::StopMusic:
      return "stop-music";
    case K::PauseMusic:
      return "pause-music";
    case K::ResumeMusic:
      return "resume-music";
    case K::MusicVolume:
      return "music-volume";
    case K::PreloadEffect:
      return "preload-effect";
    case K::PlayEffect:
      return "play-effect";
    case K::StopEffect:
      return "stop-effect";
    case K::PauseAllEffects:
      return "pause-all-effects";
    case K::ResumeAllEffects:
      return "resume-all-effects";
    case K::StopAllEffects:
      return "stop-all-effects";
    case K::EffectsVolume:
      return "effects-volume";
  }
  return "?";
}

// --- back ends -----------------------------------------------------------------------

class SoundEngine::Backend {
 public:
  virtual ~Backend() = default;
  virtual bool hasDevice() const = 0;
  virtual void playMusic(const std::string& path, bool loop, float volume) = 0;
  virtual void prepareMusic(const std::string& path) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic(bool pause) = 0;
  virtual bool musicPlaying() const = 0;
  virtual void musicVolume(float volume) = 0;
  virtual bool preload(const std::string& path) = 0;
  // Starts decoding an effect ahead of its use where decoding is costly; by
  // default nothing is done ahead.
  virtual void prefetch(const std::string&) {}
  virtual void unload(const std::string& path) = 0;
  // The id given is fresh; false when nothing plays.
  virtual bool playEffect(unsigned id, const std::string& path, bool loop, float pan,
                          float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void pauseEffects(bool pause) = 0;
  virtual void stopEffects() = 0;
  virtual SoundMemory memory() const { return {}; }

  // Reads a sound file and checks it is whole, on any thread; false with the
  // reason in `error`.
  static bool readChecked(const std::string& path, std::string& bytes, SoundFormat& format,
                          std::string& error) {
    if (!readAssetFile(path, bytes, error, kMaxSoundBytes)) return false;
    format = sniffSoundFormat(bytes);
    return checkSoundData(bytes, format, error);
  }

 protected:
  // Reads a sound file; warns once per path when it is missing or not a sound.
  bool read(const std::string& path, std::string& bytes, SoundFormat& format) {
    std::string error;
    return readChecked(path, bytes, format, error) || fail(path, error);
  }
  bool fail(const std::string& path, const std::string& why) {
    if (warned_.insert(path).second)
      warnLog("sound: cannot play %s: %s", path.c_str(), why.c_str());
    return false;
  }

 private:
  std::unordered_set<std::string> warned_;
};

namespace {

// No device: files are checked once, music state is kept, nothing is heard. A
// piece played once counts as playing until it is stopped.
class SilentBackend final : public SoundEngine::Backend {
 public:
  bool hasDevice() const override { return false; }
  void playMusic(const std::string& path, bool, float) override {
    playing_ = check(path);
    paused_ = false;
  }
  void prepareMusic(const std::string& path) override { check(path); }
  void stopMusic() override { playing_ = paused_ = false; }
  void pauseMusic(bool pause) override { paused_ = playing_ && pause; }
  bool musicPlaying() const override { return playing_ && !paused_; }
  void musicVolume(float) override {}
  bool preload(const std::string& path) override { return check(path); }
  void unload(const std::string&) override {}
  bool playEffect(unsigned, const std::string& path, bool, float, float) override {
    return check(path);
  }
  void stopEffect(unsigned) override {}
  void pauseEffects(bool) override {}
  void stopEffects() override {}

 private:
  bool check(const std::string& path) {
    if (good_.count(path)) return true;
    std::string bytes;
    SoundFormat format;
    if (!read(path, bytes, format)) return false;
    good_.insert(path);
    return true;
  }
  std::unordered_set<std::string> good_;
  bool playing_ = false, paused_ = false;
};

// Reads and decodes one effect whole into the device's format, on any
// thread; null with the reason in `error`. A file larger than `mostBytes`
// is checked only: null with no error.
Mix_Chunk* decodeEffect(const std::string& path, std::string& error,
                        size_t mostBytes = kMaxSoundBytes) {
  std::string bytes;
  SoundFormat format;
  if (!SoundEngine::Backend::readChecked(path, bytes, format, error)) return nullptr;
  if (bytes.size() > mostBytes) return nullptr;
  Mix_Chunk* c =
      Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!c) error = std::string(formatName(format)) + " data does not decode: " + Mix_GetError();
  return c;
}

// SDL_mixer: effects are decoded whole and cached by path; music streams from
// bytes kept in memory for as long as it plays. Decoding a long piece takes
// tens of milliseconds, so effects asked for ahead (prefetch) are read and
// decoded on one worker thread; a preload or play of one still being decoded
// waits for it, and its warning, if any, is given on the main thread when
// the result is taken.
class MixerBackend final : public SoundEngine::Backend {
 public:
  ~MixerBackend() override {
    decodes_.stop();
    Mix_HaltChannel(-1);
    stopMusic();
    for (auto& [path, piece] : preparedMusic_)
      if (piece.music) Mix_FreeMusic(piece.music);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [path, decode] : pending_)
      if (decode->chunk) Mix_FreeChunk(decode->chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  static std::unique_ptr<MixerBackend> open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      warnLog("sound: no audio device (%s); running silent", SDL_GetError());
      return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);  // WAV needs no decoder library
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      warnLog("sound: cannot open the audio device (%s); running silent", Mix_GetError());
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    // SDL_mixer marks a paused channel with the tick count, so a pause in the
    // first millisecond after SDL's clock started would be lost.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    return std::unique_ptr<MixerBackend>(new MixerBackend());
  }

  bool hasDevice() const override { return true; }

  void playMusic(const std::string& path, bool loop, float volume) override {
    stopMusic();
    PreparedMusic piece;
    if (auto ahead = preparedMusic_.find(path); ahead != preparedMusic_.end()) {
      piece = std::move(ahead->second);
      preparedMusic_.erase(ahead);
    } else if (!readAndOpen(path, piece)) {
      return;
    }
    if (!piece.music) {
      fail(path, std::string(formatName(piece.format)) + " data does not decode: " + piece.error);
      return;
    }
    music_ = piece.music;
    musicBytes_ = std::move(piece.bytes);
    Mix_VolumeMusic(mixVolume(volume * gPlayerMusic));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) warnLog("sound: %s", Mix_GetError());
  }
  // The piece is read and opened now (opening scans the whole file); one that
  // does not decode is reported when it is played.
  void prepareMusic(const std::string& path) override {
    PreparedMusic ahead;
    if (!readAndOpen(path, ahead)) return;
    auto [slot, added] = preparedMusic_.try_emplace(path);
    if (!added && slot->second.music) Mix_FreeMusic(slot->second.music);
    slot->second = std::move(ahead);
  }
  void stopMusic() override {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicBytes_.reset();
  }
  void pauseMusic(bool pause) override {
    if (!music_) return;
    if (pause)
      Mix_PauseMusic();
    else
      Mix_ResumeMusic();
  }
  bool musicPlaying() const override { return music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }
  void musicVolume(float volume) override { Mix_VolumeMusic(mixVolume(volume * gPlayerMusic)); }

  bool preload(const std::string& path) override {
    take(path);
    if (chunks_.count(path)) return true;
    std::string error;
    Mix_Chunk* c = decodeEffect(path, error, kDecodeAheadBytes);
    if (!c) return error.empty() || fail(path, error);  // a piece: decoded when played
    chunks_.emplace(path, c);
    return true;
  }
  void prefetch(const std::string& path) override {
    if (!hostHasThreads() || chunks_.count(path) || pending_.count(path)) return;
    auto decode = std::make_shared<Decode>();
    decode->path = path;
    pending_.emplace(path, decode);
    decodes_.push(std::move(decode));
  }
  void unload(const std::string& path) override {
    take(path);
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    for (int c = 0; c < kChannels; ++c)
      if (Mix_GetChunk(c) == it->second) Mix_HaltChannel(c);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
  }

  bool playEffect(unsigned id, const std::string& path, bool loop, float pan, float gain) override {
    Mix_Chunk* c = chunk(path);
    if (!c) return false;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return false;  // every channel busy
    Mix_Volume(channel, mixVolume(gain * gPlayerEffects));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    Mix_SetPanning(channel, static_cast<Uint8>(255 * (p > 0 ? 1 - p : 1)),
                   static_cast<Uint8>(255 * (p < 0 ? 1 + p : 1)));
    owner_[channel] = id;
    return true;
  }
  void stopEffect(unsigned id) override {
    for (int c = 0; c < kChannels; ++c)
      if (owner_[c] == id && Mix_Playing(c)) Mix_HaltChannel(c);
  }
  void pauseEffects(bool pause) override {
    if (pause)
      Mix_Pause(-1);
    else
      Mix_Resume(-1);
  }
  void stopEffects() override { Mix_HaltChannel(-1); }
  SoundMemory memory() const override {
    SoundMemory m;
    m.effects = chunks_.size();
    for (const auto& [path, c] : chunks_) m.effectBytes += c->alen;
    const auto addPiece = [&m](const std::unique_ptr<std::string>& bytes) {
      ++m.pieces;
      m.pieceBytes += bytes ? bytes->size() : 0;
    };
    if (music_) addPiece(musicBytes_);
    for (const auto& [path, piece] : preparedMusic_) addPiece(piece.bytes);
    return m;
  }

 private:
  // One effect asked for ahead. The worker writes `chunk` and `error`
  // before the queue marks it done.
  struct Decode : WorkerJob {
    std::string path;
    Mix_Chunk* chunk = nullptr;
    std::string error;
  };

  MixerBackend() = default;
  Mix_Chunk* chunk(const std::string& path) {
    take(path);
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    std::string error;
    Mix_Chunk* c = decodeEffect(path, error);
    if (!c) {
      fail(path, error);
      return nullptr;
    }
    chunks_.emplace(path, c);
    return c;
  }

  // An effect asked for ahead joins the cache (or is reported broken) once
  // the worker has it, waited for if need be.
  void take(const std::string& path) {
    auto it = pending_.find(path);
    if (it == pending_.end()) return;
    const std::shared_ptr<Decode> decode = it->second;
    decodes_.wait(*decode);
    pending_.erase(it);
    if (decode->chunk)
      chunks_.emplace(path, decode->chunk);
    else if (!decode->error.empty())
      fail(path, decode->error);
  }

  // On the worker.
  static void decodeAhead(Decode& decode) {
    decode.chunk = decodeEffect(decode.path, decode.error, kDecodeAheadBytes);
  }

  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  // Main thread: effects asked for ahead and not yet taken into chunks_.
  std::unordered_map<std::string, std::shared_ptr<Decode>> pending_;
  // Effects still queued when the backend closes are dropped. The decoders
  // leave their error text in SDL's storage for the worker, which SDL frees
  // only for threads it made itself.
  WorkerQueue<Decode> decodes_{decodeAhead, {.atThreadEnd = SDL_TLSCleanup}};
  Mix_Music* music_ = nullptr;
  std::unique_ptr<std::string> musicBytes_;  // what music_ reads from
  // A piece read and opened: `music` (null when the data does not decode,
  // with SDL_mixer's reason in `error`) reads from `bytes` while it lives.
  struct PreparedMusic {
    std::unique_ptr<std::string> bytes;
    SoundFormat format = SoundFormat::Unknown;
    Mix_Music* music = nullptr;
    std::string error;
  };
  // Reads a piece and opens it; false (with a warning) when it cannot be read.
  bool readAndOpen(const std::string& path, PreparedMusic& piece) {
    piece.bytes = std::make_unique<std::string>();
    if (!read(path, *piece.bytes, piece.format)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(piece.bytes->data(), static_cast<int>(piece.bytes->size()));
    const Mix_MusicType type = piece.format == SoundFormat::Wav   ? MUS_WAV
                               : piece.format == SoundFormat::Ogg ? MUS_OGG
                                                                  : MUS_MP3;
    piece.music = Mix_LoadMUSType_RW(rw, type, 1);
    if (!piece.music) piece.error = Mix_GetError();
    return true;
  }
  // Pieces read and opened ahead for their next play, which takes them.
  std::unordered_map<std::string, PreparedMusic> preparedMusic_;
  unsigned owner_[kChannels] = {};  // effect id last started on each channel
};

}  // namespace

// --- the engine ------------------------------------------------------------------------

SoundEngine& SoundEngine::get() {
  static SoundEngine instance;
  return instance;
}

SoundEngine::SoundEngine() : backend_(std::make_unique<SilentBackend>()) {}
SoundEngine::~SoundEngine() = default;

// A device already open stays (a later run of the same start): closing and
// opening it again between two screens would be heard, and a page's audio
// callback can still come for the device just closed.
bool SoundEngine::startWithDevice() {
  if (backend_ && backend_->hasDevice()) return true;
  backend_.reset();
  if (auto mixer = MixerBackend::open()) {
    backend_ = std::move(mixer);
    return true;
  }
  backend_ = std::make_unique<SilentBackend>();
  return false;
}

void SoundEngine::startHeadless() {
  backend_ = std::make_unique<SilentBackend>();
}

void SoundEngine::shutdown() {
  backend_ = std::make_unique<SilentBackend>();
  calls_.clear();
  recording_ = false;
  musicVolume_ = effectsVolume_ = 1;
}

bool SoundEngine::hasDevice() const {
  return backend_->hasDevice();
}

SoundMemory SoundEngine::getMemory() const {
  return backend_->memory();
}

void SoundEngine::note(SoundCall call) {
  call.time = Director::get().getTime();
  for (size_t i = 0; i < observers_.size(); ++i) observers_[i].second(call);
  if (recording_) appendBounded(calls_, std::move(call));
}

void SoundEngine::playBackgroundMusic(std::string_view path, bool loop) {
  std::string p(path);
  backend_->playMusic(p, loop, musicVolume_);
  note({.kind = SoundCall::Kind::PlayMusic,
        .path = std::move(p),
        .loop = loop,
        .volume = musicVolume_});
}

void SoundEngine::prepareBackgroundMusic(std::string_view path) {
  backend_->prepareMusic(std::string(path));
}

void SoundEngine::stopBackgroundMusic() {
  backend_->stopMusic();
  note({.kind = SoundCall::Kind::StopMusic});
}

void SoundEngine::pauseBackgroundMusic() {
  backend_->pauseMusic(true);
  note({.kind = SoundCall::Kind::PauseMusic});
}

void SoundEngine::resumeBackgroundMusic() {
  backend_->pauseMusic(false);
  note({.kind = SoundCall::Kind::ResumeMusic});
}

bool SoundEngine::isBackgroundMusicPlaying() const {
  return backend_->musicPlaying();
}

void SoundEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clamp01(volume);
  backend_->musicVolume(musicVolume_);
  note({.kind = SoundCall::Kind::MusicVolume, .volume = musicVolume_});
}

float SoundEngine::getBackgroundMusicVolume() const {
  return musicVolume_;
}

void SoundEngine::preloadEffect(std::string_view path) {
  std::string p(path);
  backend_->preload(p);
  note({.kind = SoundCall::Kind::PreloadEffect, .path = std::move(p)});
}

void SoundEngine::prefetchEffect(std::string_view path) {
  backend_->prefetch(std::string(path));
}

void SoundEngine::unloadEffect(std::string_view path) {
  backend_->unload(std::string(path));
}

unsigned SoundEngine::playEffect(std::string_view path, bool loop, float pitch, float pan,
                                 float gain) {
  std::string p(path);
  if (++lastEffect_ == 0) ++lastEffect_;  // 0 means "nothing plays"
  const unsigned id = lastEffect_;
  const bool plays = backend_->playEffect(id, p, loop, pan, clamp01(gain) * effectsVolume_);
  note({SoundCall::Kind::PlayEffect, std::move(p), loop, gain, pitch, pan, plays ? id : 0});
  return plays ? id : 0;
}

void SoundEngine::stopEffect(unsigned id) {
  if (id != 0) backend_->stopEffect(id);
  note({.kind = SoundCall::Kind::StopEffect, .effect = id});
}

void SoundEngine::pauseAllEffects() {
  backend_->pauseEffects(true);
  note({.kind = SoundCall::Kind::PauseAllEffects});
}

void SoundEngine::resumeAllEffects() {
  backend_->pauseEffects(false);
  note({.kind = SoundCall::Kind::ResumeAllEffects});
}

void SoundEngine::stopAllEffects() {
  backend_->stopEffects();
  note({.kind = SoundCall::Kind::StopAllEffects});
}

void SoundEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clamp01(volume);
  note({.kind = SoundCall::Kind::EffectsVolume, .volume = effectsVolume_});
}

void SoundEngine::setPlayerVolumes(float music, float effects) {
  gPlayerMusic = clamp01(music);
  gPlayerEffects = clamp01(effects);
  backend_->musicVolume(musicVolume_);
}

float SoundEngine::getEffectsVolume() const {
  return effectsVolume_;
}

int SoundEngine::countCalls(SoundCall::Kind kind, std::string_view path) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const SoundCall& c) {
    return c.kind == kind && c.path == path;
  }));
}

int SoundEngine::addObserver(Observer observer) {
  observers_.emplace_back(nextObserver_, std::move(observer));
  return nextObserver_++;
}

void SoundEngine::removeObserver(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

}  // namespace eng
