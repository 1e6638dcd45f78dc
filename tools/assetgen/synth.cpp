// synth.cpp: oscillators, envelopes, filtered noise, drum hits and the WAV
// writer of the software synthesiser.
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

// Sounds are mixed by adding samples into a float Buffer that grows on demand. addTone drives
// oscillator with a running phase and shapes it with envelope, addNoise filters random numbers
// from the caller's Dice, and the drum hits are presets of those two. toIndex turns seconds into
// sample indices, truncating and treating negative times as 0. Sums may pass 1.0 while mixing,
// since encodeWav squeezes them at the end. Noise takes one random number per sample, so
// reordering noise calls that share a Dice changes the sound.
size_t toIndex(double seconds) {
  return size_t(std::max(0.0, seconds) * kSampleRate);
}

// Square peaks at 0.7 and saw at 0.8 while sine and triangle reach 1, so equal amps do not give
// equal peaks.
double oscillator(Wave w, double phase) {  // phase in cycles
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(2 * M_PI * p);
    case Wave::Square:
      return p < 0.5 ? 0.7 : -0.7;
    case Wave::Saw:
      return 0.8 * (2 * p - 1);
    case Wave::Triangle:
      return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
  }
  return 0;
}

// Attack is tested first, so it wins where the two ramps overlap. With length 0.2 and release
// 0.05, t = 0.175 leaves 0.025 s and gives 0.5.
double envelope(double t, double length, double attack, double release) {
  if (t < attack) return t / attack;
  double untilEnd = length - t;
  if (untilEnd < release) return std::max(0.0, untilEnd / release);
  return 1;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v & 0xff));
  out.push_back(uint8_t((v >> 8) & 0xff));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

Buffer::Buffer(double seconds) : samples_(toIndex(seconds), 0.0f) {}

void Buffer::add(size_t index, float value) {
  if (index >= samples_.size()) samples_.resize(index + 1, 0.0f);
  samples_[index] += value;
}

void Buffer::normalise(float peak) {
  float loudest = 0;
  for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
  // Silence has no peak to scale by; dividing by it would turn the samples into NaN.
  if (loudest <= 0) return;
  for (float& s : samples_) s *= peak / loudest;
}

void Buffer::foldTail(size_t length) {
  if (length == 0) return;
  // The modulo wraps tails longer than the loop too: with length 100, sample 250 lands on 50.
  for (size_t i = length; i < samples_.size(); ++i) samples_[i % length] += samples_[i];
  samples_.resize(length, 0.0f);
}

uint64_t seedOf(const std::string& name) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h | 1;
}

void addTone(Buffer& b, const Tone& t) {
  size_t first = toIndex(t.start), count = toIndex(t.length);
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    double time = double(i) / kSampleRate;
    // The glide is even in pitch, not in hertz: 150 to 45 Hz passes about 82 Hz halfway.
    double f = t.freqEnd > 0 ? t.freq * std::pow(t.freqEnd / t.freq, time / t.length) : t.freq;
    if (t.vibrato > 0) f *= std::pow(2.0, t.vibrato * std::sin(2 * M_PI * 5.5 * time) / 12);
    // Summing the phase step by step keeps the wave continuous while f changes.
    phase += f / kSampleRate;
    double env = envelope(time, t.length, t.attack, t.release);
    b.add(first + i, float(t.amp * env * oscillator(t.wave, phase)));
  }
}

void addNoise(Buffer& b, const Noise& n, Dice& rng) {
  size_t first = toIndex(n.start), count = toIndex(n.length);
  double low = 0;
  for (size_t i = 0; i < count; ++i) {
    double u = double(i) / std::max<size_t>(1, count);
    double cutoff = n.cutoffEnd >= 0 ? n.cutoff + (n.cutoffEnd - n.cutoff) * u : n.cutoff;
    // low moves towards each random value by the cutoff fraction: 1 copies the noise, small values
    // smooth it.
    low += std::clamp(cutoff, 0.001, 1.0) * ((rng.unit() * 2 - 1) - low);
    double time = double(i) / kSampleRate;
    double env = std::min(1.0, time / n.attack) * std::exp(-n.decay * u);
    b.add(first + i, float(n.amp * env * low));
  }
}

void addKickDrum(Buffer& b, double start, double amp) {
  addTone(b, {start, 0.18, 150, 45, amp, Wave::Sine, 0.001, 0.12});
}

void addSnare(Buffer& b, double start, double amp, Dice& rng) {
  addTone(b, {start, 0.08, 220, 160, amp * 0.5, Wave::Triangle, 0.001, 0.06});
  addNoise(b, {start, 0.16, amp, 0.6, -1, 6}, rng);
}

void addHat(Buffer& b, double start, double amp, Dice& rng) {
  Noise n{start, 0.04, amp, 1.0, -1, 8};
  addNoise(b, n, rng);
}

double noteHz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<uint8_t> encodeWav(const Buffer& b) {
  const std::vector<float>& s = b.samples();
  uint32_t dataBytes = uint32_t(s.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kSampleRate);
  put32(out, kSampleRate * 2);
  put16(out, 2);
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (float v : s) {
    double clipped = std::tanh(double(v));
    // tanh stays within -1..1, so the result fits 16 bits; a sample of 1.0 becomes 24371.
    put16(out, uint16_t(int16_t(std::lround(clipped * 32000))));
  }
  return out;
}

}  // namespace assetgen
