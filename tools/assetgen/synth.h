// synth.h: the small software synthesiser behind every sound and tune of the
// pack. Sounds are float buffers at one fixed rate (22050 Hz mono) built by
// adding voices (tones, sweeps, filtered noise, drum hits) and written as
// 16-bit PCM WAV; the engine sniffs the format from the bytes, so WAV data
// may sit under an .mp3 name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/dice.h"

namespace assetgen {

constexpr int kSampleRate = 22050;

enum class Wave { Sine, Square, Saw, Triangle };

// A mono buffer that grows as voices are added past its end.
class Buffer {
 public:
  explicit Buffer(double seconds = 0);
  void add(size_t index, float value);
  size_t size() const { return samples_.size(); }
  // Scales the whole buffer so its loudest sample sits at `peak`.
  void normalise(float peak);
  // Cuts the buffer to `length` samples, adding whatever rang on past the end
  // onto its start, so a looped tune wraps its note tails seamlessly.
  void foldTail(size_t length);
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::vector<float> samples_;
};

// One pitched voice with a linear attack and an exponential-ish release.
struct Tone {
  double start = 0, length = 0.2;  // seconds
  double freq = 440, freqEnd = 0;  // freqEnd > 0 glides to it over the length
  double amp = 0.5;
  Wave wave = Wave::Sine;
  double attack = 0.005, release = 0.05;
  double vibrato = 0;  // depth in semitones at 5.5 Hz
};
void addTone(Buffer& b, const Tone& t);

// White noise through a one-pole low-pass; `cutoff` 0..1 (1 keeps it bright),
// decaying from amp to nothing over the length (`decay` shapes the curve).
struct Noise {
  double start = 0, length = 0.2, amp = 0.5;
  double cutoff = 0.5, cutoffEnd = -1;  // cutoffEnd >= 0 sweeps the filter
  double decay = 4;                     // larger dies away faster
  double attack = 0.002;
};
void addNoise(Buffer& b, const Noise& n, Dice& rng);

// Drum-kit hits used by the tunes and by the impact sounds.
void addKickDrum(Buffer& b, double start, double amp);
void addSnare(Buffer& b, double start, double amp, Dice& rng);
void addHat(Buffer& b, double start, double amp, Dice& rng);

// A stable seed from a name (FNV-1a), the same on every platform.
uint64_t seedOf(const std::string& name);

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(int midi);

// Soft clip, then 16-bit little-endian PCM WAV bytes of the buffer.
std::vector<uint8_t> encodeWav(const Buffer& b);

}  // namespace assetgen
