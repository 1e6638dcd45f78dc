// music.cpp: the composed tunes of the pack. A looped tune is a 16-bar piece
// in 4/4 on an eighth-note grid: a four-chord progression, a bass line on the
// chord roots, a soft pad, a lead melody built from two-bar motifs (A B A C,
// twice, the second pass an octave up) and a drum kit. Motifs are written in
// chord tones, so they follow the harmony. The two jingles (versus, victory)
// are short fixed phrases over the same voices.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/pack.h"
#include "tools/assetgen/synth.h"

namespace assetgen {
namespace {

constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};

struct Song {
  double bpm = 120;
  int root = 57;  // MIDI note of the key
  bool minor = true;
  std::array<int, 4> chords{0, 5, 3, 4};  // scale degrees, one chord per bar
  Wave lead = Wave::Square;
  bool busyDrums = false;  // fight tunes drive harder than the title tune
};

struct Clock {
  double eighth;
  double at(int bar, int step) const { return (bar * 8 + step) * eighth; }
};

// MIDI note of scale degree `degree` (may exceed 6 or be negative).
int degreeNote(const Song& s, int degree) {
  const auto& scale = s.minor ? kMinor : kMajor;
  int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  return s.root + 12 * octave + scale[size_t(degree - 7 * octave)];
}

// One motif step: a chord-tone offset (0, 2, 4 = root, third, fifth,
// 7 = octave), or a rest, and its length in eighths.
struct Step {
  int tone = 0;
  int length = 1;
  bool rest = false;
};
using Motif = std::vector<Step>;  // exactly 16 eighths long

Motif makeMotif(Dice& rng) {
  static const int tones[] = {0, 2, 4, 7, 4, 2, 1, 3, 5};
  Motif m;
  int filled = 0;
  while (filled < 16) {
    Step s;
    s.length = std::min(16 - filled, rng.intRange(0, 3) == 0 ? 2 : 1);
    s.rest = filled > 0 && rng.intRange(0, 9) < 2;
    s.tone = tones[rng.intRange(0, 8)];
    filled += s.length;
    m.push_back(s);
  }
  return m;
}

// Chords on the upper degrees are voiced an octave down for the melody, so
// the lead stays within about two and a half octaves above the key note.
int leadChord(int degree) {
  return degree > 3 ? degree - 7 : degree;
}

void addLead(Buffer& b, const Song& s, const Clock& c, Dice& rng) {
  std::array<Motif, 3> motifs{makeMotif(rng), makeMotif(rng), makeMotif(rng)};
  const int order[] = {0, 1, 0, 2};
  for (int phrase = 0; phrase < 8; ++phrase) {
    const Motif& m = motifs[size_t(order[phrase % 4])];
    int lift = phrase >= 4 ? 7 : 0;
    int step = 0;
    for (const Step& st : m) {
      int bar = phrase * 2 + step / 8;
      int chord = leadChord(s.chords[size_t(bar % 4)]);
      if (!st.rest) {
        int note = degreeNote(s, chord + st.tone + lift);
        addTone(b, {.start = c.at(bar, step % 8),
                    .length = c.eighth * st.length * 0.95,
                    .freq = noteHz(note),
                    .amp = 0.16,
                    .wave = s.lead,
                    .attack = 0.005,
                    .release = c.eighth * 0.5,
                    .vibrato = 0.08});
      }
      step += st.length;
    }
  }
}

void addBassAndPad(Buffer& b, const Song& s, const Clock& c, int bars) {
  const int pattern[] = {0, 0, 4, 0, 7, 0, 4, 0};  // chord-tone steps per eighth
  for (int bar = 0; bar < bars; ++bar) {
    int chord = s.chords[size_t(bar % 4)];
    for (int i = 0; i < 8; ++i) {
      int note = degreeNote(s, chord + pattern[i]) - 24;
      addTone(b, {.start = c.at(bar, i),
                  .length = c.eighth * 0.85,
                  .freq = noteHz(note),
                  .amp = 0.22,
                  .wave = Wave::Saw,
                  .attack = 0.004,
                  .release = c.eighth * 0.4});
    }
    for (int tone : {0, 2, 4}) {
      addTone(b, {.start = c.at(bar, 0),
                  .length = c.eighth * 8,
                  .freq = noteHz(degreeNote(s, chord + tone)),
                  .amp = 0.06,
                  .wave = Wave::Triangle,
                  .attack = c.eighth * 2,
                  .release = c.eighth * 2});
    }
  }
}

void addDrums(Buffer& b, const Song& s, const Clock& c, int bars, Dice& rng) {
  for (int bar = 0; bar < bars; ++bar) {
    for (int i = 0; i < 8; ++i) {
      double t = c.at(bar, i);
      if (i == 0 || i == 4 || (s.busyDrums && (i == 5 || (i == 3 && bar % 2)))) {
        addKickDrum(b, t, 0.55);
      }
      if (i == 2 || i == 6) addSnare(b, t, 0.3, rng);
      if (s.busyDrums || i % 2 == 0) addHat(b, t, i % 2 ? 0.06 : 0.1, rng);
    }
    if (bar % 4 == 3) {  // a fill into the next phrase
      for (int k = 0; k < 4; ++k) addSnare(b, c.at(bar, 6) + k * c.eighth / 2, 0.18, rng);
    }
  }
}

Buffer renderLoop(const Song& s, uint64_t seed) {
  constexpr int kBars = 16;
  Clock c{60.0 / s.bpm / 2};
  Buffer b(c.at(kBars, 0));
  Dice rng(seed);
  addBassAndPad(b, s, c, kBars);
  addLead(b, s, c, rng);
  addDrums(b, s, c, kBars, rng);
  b.foldTail(size_t(c.at(kBars, 0) * kSampleRate));
  b.normalise(0.8f);
  return b;
}

// Versus: three rising stabs over a drum roll, then a held minor chord.
Buffer renderVersus() {
  Song s{.bpm = 100, .root = 50, .minor = true};
  Clock c{60.0 / s.bpm / 2};
  Buffer b;
  Dice rng(seedOf("versus"));
  for (int stab = 0; stab < 3; ++stab) {
    for (int tone : {0, 2, 4, 7}) {
      addTone(b, {.start = c.at(stab, 0),
                  .length = c.eighth * 3,
                  .freq = noteHz(degreeNote(s, stab * 2 + tone)),
                  .amp = 0.15,
                  .wave = Wave::Saw,
                  .attack = 0.005,
                  .release = c.eighth * 2});
    }
    addKickDrum(b, c.at(stab, 0), 0.7);
    for (int k = 0; k < 12; ++k)
      addSnare(b, c.at(stab, 4) + k * c.eighth / 3, 0.05 + 0.02 * k, rng);
  }
  for (int tone : {0, 2, 4, 7, -7}) {
    addTone(b, {.start = c.at(3, 0),
                .length = 2.6,
                .freq = noteHz(degreeNote(s, tone)),
                .amp = 0.16,
                .wave = Wave::Saw,
                .attack = 0.01,
                .release = 1.6,
                .vibrato = 0.1});
  }
  addKickDrum(b, c.at(3, 0), 0.9);
  addNoise(b, {.start = c.at(3, 0), .length = 2.0, .amp = 0.3, .cutoff = 0.9, .decay = 3}, rng);
  b.normalise(0.85f);
  return b;
}

// Victory: a major fanfare arpeggio climbing to a held chord.
Buffer renderVictory() {
  Song s{.bpm = 132, .root = 60, .minor = false};
  Clock c{60.0 / s.bpm / 2};
  Buffer b;
  Dice rng(seedOf("victory"));
  const int run[] = {0, 2, 4, 7, 4, 7, 9, 11};
  for (int i = 0; i < 8; ++i) {
    addTone(b, {.start = c.at(0, i),
                .length = c.eighth * 0.9,
                .freq = noteHz(degreeNote(s, run[i])),
                .amp = 0.2,
                .wave = Wave::Square,
                .attack = 0.004,
                .release = c.eighth * 0.5});
    if (i % 2 == 0) addSnare(b, c.at(0, i), 0.15, rng);
  }
  for (int tone : {7, 9, 11, 14, 0}) {
    addTone(b, {.start = c.at(1, 0),
                .length = 3.2,
                .freq = noteHz(degreeNote(s, tone)),
                .amp = 0.14,
                .wave = tone == 14 ? Wave::Square : Wave::Triangle,
                .attack = 0.01,
                .release = 2.0,
                .vibrato = 0.12});
  }
  addKickDrum(b, c.at(1, 0), 0.8);
  addNoise(b, {.start = c.at(1, 0), .length = 2.5, .amp = 0.25, .cutoff = 1, .decay = 4}, rng);
  b.normalise(0.85f);
  return b;
}

void addTune(Catalog& catalog, const std::string& path, std::function<Buffer()> render) {
  catalog.add("music", path, [render](Pack& pack, const std::string& p) {
    return pack.writeBytes(p, encodeWav(render()));
  });
}

}  // namespace

void addMusic(Catalog& catalog) {
  // Title tune: calm A minor, i-VI-III-VII.
  addTune(catalog, "sounds/zorvane1.mp3", [] {
    return renderLoop(
        {.bpm = 112, .root = 57, .minor = true, .chords = {0, 5, 2, 6}, .lead = Wave::Triangle},
        seedOf("zorvane1"));
  });
  // Stage tunes: driving, minor.
  addTune(catalog, "sounds/fennmoortheme1.mp3", [] {
    return renderLoop({.bpm = 144,
                       .root = 52,
                       .minor = true,
                       .chords = {0, 3, 5, 4},
                       .lead = Wave::Square,
                       .busyDrums = true},
                      seedOf("fennmoortheme1"));
  });
  addTune(catalog, "sounds/fennmoortheme2.mp3", [] {
    return renderLoop({.bpm = 136,
                       .root = 55,
                       .minor = true,
                       .chords = {0, 6, 5, 6},
                       .lead = Wave::Saw,
                       .busyDrums = true},
                      seedOf("fennmoortheme2"));
  });
  addTune(catalog, "sounds/dragonmusiccool1.mp3", renderVersus);
  addTune(catalog, "sounds/bluepower.mp3", renderVictory);
}

}  // namespace assetgen
