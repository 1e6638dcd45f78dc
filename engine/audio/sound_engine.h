// sound_engine.h: background music and sound effects by asset path.
//
// Two back ends share one interface. With a device (startWithDevice) sounds
// play through SDL_mixer; headless (startHeadless, also the fallback when no
// device opens) nothing is heard, but every file is still read and checked so
// a broken asset is reported the same way. The format is sniffed from the
// bytes, never from the name: WAV or OGG data under an .mp3 name plays.
//
// Every call is described as a SoundCall and handed to the observers (the
// headless runner logs them with the simulated time); while recording (off
// until a test turns it on) the latest calls are also kept for it to inspect,
// at most kRecordLimit of them.
//
// With a device, effects are decoded whole for it, except long ones (pieces
// of music played as effects): a preload or prefetch only checks those, and
// each is decoded when it is first played.
//
// A missing or undecodable file warns once per path and plays nothing. Pitch
// is recorded but sounds play at their own pitch (SDL_mixer has no pitch
// control). Main thread only (effects asked for ahead decode on a worker of
// the engine's own).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class SoundFormat { Unknown, Wav, Ogg, Mp3 };

// The format of a sound file's bytes.
SoundFormat sniffSoundFormat(std::string_view bytes);
// Whether the bytes of a sound of `format` are whole: every chunk, page or
// frame ends inside them. False with the reason in `why`.
bool checkSoundData(std::string_view bytes, SoundFormat format, std::string& why);

struct SoundCall {
  enum class Kind {
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    MusicVolume,
    PreloadEffect,
    PlayEffect,
    StopEffect,
    PauseAllEffects,
    ResumeAllEffects,
    StopAllEffects,
    EffectsVolume,
  };
  Kind kind = Kind::PlayEffect;
  std::string path = {};  // music or effect path; empty for calls without one
  bool loop = false;
  float volume = 1;  // the volume set, or an effect's gain
  float pitch = 1;
  float pan = 0;
  unsigned effect = 0;  // the effect id played or stopped
  double time = 0;      // director time of the call, in seconds
};

// "play-music", "play-effect", ...: the kind's name for logs.
const char* soundCallName(SoundCall::Kind kind);

// What the sound engine holds: effects decoded for the device and the
// compressed bytes of pieces it streams or has opened ahead.
struct SoundMemory {
  size_t effects = 0, effectBytes = 0;
  size_t pieces = 0, pieceBytes = 0;
};

class SoundEngine {
 public:
  using Observer = std::function<void(const SoundCall&)>;

  static SoundEngine& get();
  ~SoundEngine();

  // Opens the audio device (one already open is kept); on failure warns, runs
  // headless and returns false.
  bool startWithDevice();
  void startHeadless();
  // Stops everything, frees every sound and closes the device.
  void shutdown();
  bool hasDevice() const;

  // --- background music (one piece at a time) --------------------------------
  void playBackgroundMusic(std::string_view path, bool loop = false);
  // Reads and checks a piece now, so that its next playBackgroundMusic does
  // not read the file in the step it starts in. Not a call: observers hear
  // nothing of it.
  void prepareBackgroundMusic(std::string_view path);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // Playing and not paused.
  bool isBackgroundMusicPlaying() const;
  // 0 to 1, clamped.
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const;

  // --- effects -----------------------------------------------------------------
  void preloadEffect(std::string_view path);
  // Starts decoding an effect in the background, so that a later preload or
  // play finds it ready instead of decoding it in its step. Not a recorded
  // call: it changes when the work is done, nothing else (and nothing at
  // all without a device).
  void prefetchEffect(std::string_view path);
  void unloadEffect(std::string_view path);
  // Pan -1 (left) to 1 (right), gain 0 to 1. Returns an id for stopEffect, or
  // 0 when nothing plays (broken file, no free channel).
  unsigned playEffect(std::string_view path, bool loop = false, float pitch = 1, float pan = 0,
                      float gain = 1);
  void stopEffect(unsigned id);
  void pauseAllEffects();
  void resumeAllEffects();
  void stopAllEffects();
  // Scales the gain of effects started from now on, 0 to 1.
  void setEffectsVolume(float volume);
  float getEffectsVolume() const;
  // The player's music and effects volumes, 0 to 1, laid over the game's own
  // at the device (the recorded calls do not show them).
  void setPlayerVolumes(float music, float effects);

  // What the device back end holds now; nothing without a device.
  SoundMemory getMemory() const;

  // --- record and observers ------------------------------------------------------
  // Keeps the calls from now on (shutdown turns it off and forgets them).
  void setRecording(bool on) { recording_ = on; }
  bool isRecording() const { return recording_; }
  const std::vector<SoundCall>& getCalls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  // How many recorded calls of `kind` name `path`.
  int countCalls(SoundCall::Kind kind, std::string_view path) const;
  int addObserver(Observer observer);
  void removeObserver(int id);

  class Backend;  // the device or the silent checker

 private:
  SoundEngine();
  void note(SoundCall call);

  std::unique_ptr<Backend> backend_;
  std::vector<SoundCall> calls_;
  std::vector<std::pair<int, Observer>> observers_;
  int nextObserver_ = 1;
  unsigned lastEffect_ = 0;
  bool recording_ = false;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
};

}  // namespace eng
