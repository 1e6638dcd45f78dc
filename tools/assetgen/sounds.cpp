// sounds.cpp: the short sound effects of the pack, each a few synthesiser
// voices: thuds for blows, swept noise for whooshes and blasts, falling
// square waves for zaps, detuned hums for auras and two-note blips for the
// menu and power-meter cues. Every effect has its own seed, so each file is
// the same on every run and no two effects sound alike.
#include <functional>
#include <string>

#include "tools/assetgen/pack.h"
#include "tools/assetgen/synth.h"

namespace assetgen {
namespace {

using Effect = std::function<void(Buffer&, Dice&)>;

// A short noise burst gives the impact and a tone dropping to 45 % of its pitch gives the body:
// 160 Hz falls to 72 Hz. The tone outlasts the noise by 0.04 s.
void thud(Buffer& b, double at, double pitch, double amp, Dice& rng) {
  addNoise(b, {.start = at, .length = 0.12, .amp = amp, .cutoff = 0.35, .decay = 9}, rng);
  addTone(b, {.start = at,
              .length = 0.16,
              .freq = pitch,
              .freqEnd = pitch * 0.45,
              .amp = amp,
              .attack = 0.001,
              .release = 0.1});
}

// The noise cutoff opens while the level climbs for the first 60 % of the length, so the sound
// swells towards its end. A kick's 0.12 s whoosh rises for 0.072 s, which leads the ear into the
// thud that follows.
void whoosh(Buffer& b, double at, double length, double amp, Dice& rng) {
  addNoise(b,
           {.start = at,
            .length = length,
            .amp = amp,
            .cutoff = 0.04,
            .cutoffEnd = 0.35,
            .decay = 1.5,
            .attack = length * 0.6},
           rng);
}

// A voiced cry: a buzzy tone gliding down with a little breath noise.
void cry(Buffer& b, double at, double from, double to, double length, double amp, Dice& rng) {
  // The glide follows the arguments either way: girlPower passes 560 to 760 and so rises.
  addTone(b, {.start = at,
              .length = length,
              .freq = from,
              .freqEnd = to,
              .amp = amp,
              .wave = Wave::Saw,
              .attack = 0.01,
              .release = length * 0.4,
              .vibrato = 0.4});
  // An octave above the main voice at 30 % of its level, to brighten the cry. It scales both ends
  // of the glide, so the two stay an octave apart.
  addTone(b, {.start = at,
              .length = length,
              .freq = from * 2,
              .freqEnd = to * 2,
              .amp = amp * 0.3,
              .wave = Wave::Triangle,
              .attack = 0.01,
              .release = length * 0.4});
  addNoise(b, {.start = at, .length = length, .amp = amp * 0.3, .cutoff = 0.5, .decay = 3}, rng);
}

// The noise cutoff closes from 0.5 to 0.03, turning a crack into a rumble, over a tone sinking
// from 90 to 30 Hz for 70 % of the length. It takes no start time, so an effect that wants a later
// layer adds it separately.
void explosionVoice(Buffer& b, double length, double amp, Dice& rng) {
  addNoise(b, {.length = length, .amp = amp, .cutoff = 0.5, .cutoffEnd = 0.03, .decay = 3.5}, rng);
  addTone(b, {.length = length * 0.7,
              .freq = 90,
              .freqEnd = 30,
              .amp = amp * 0.8,
              .attack = 0.002,
              .release = length * 0.5});
}

void zap(Buffer& b, double at, double from, double to, double length, double amp) {
  addTone(b, {.start = at,
              .length = length,
              .freq = from,
              .freqEnd = to,
              .amp = amp,
              .wave = Wave::Square,
              .attack = 0.002,
              .release = length * 0.5});
  // Starts 1 % sharp of the square wave, so the pair beats, then ends at 1.5 times its pitch. For
  // 1800 to 180 this voice runs from 1818 to 270, so the two drift apart as they glide.
  addTone(b, {.start = at,
              .length = length,
              .freq = from * 1.01,
              .freqEnd = to * 1.5,
              .amp = amp * 0.5,
              .wave = Wave::Saw,
              .attack = 0.002,
              .release = length * 0.5});
}

// A steady power hum: three detuned saws over a sine, swelling in and out.
void aura(Buffer& b, double base, double length, double amp) {
  // The loop adds four saws: the base, one 0.6 % above, one 0.6 % below, and one at 1.5 times the
  // base. At 110 Hz the close ones lie at 109.34 and 110.66, near enough to beat slowly rather
  // than sound as separate notes.
  for (double detune : {1.0, 1.006, 0.994, 1.5}) {
    addTone(b, {.length = length,
                .freq = base * detune,
                .amp = amp * 0.3,
                .wave = Wave::Saw,
                .attack = length * 0.3,
                .release = length * 0.4,
                .vibrato = 0.15});
  }
  // Half the base frequency, with the same attack and release shares as the saws so that all the
  // voices swell together.
  addTone(b, {.length = length,
              .freq = base / 2,
              .amp = amp * 0.5,
              .attack = length * 0.3,
              .release = length * 0.4});
}

// Takes note numbers, not frequencies. The repo effects chain them: each starts on the note the
// one before ended on (72-76, 76-79, 79-84, 84-88), so played in order they climb.
void blip(Buffer& b, int first, int second, double amp) {
  addTone(b, {.length = 0.09,
              .freq = noteHz(first),
              .amp = amp,
              .wave = Wave::Square,
              .attack = 0.002,
              .release = 0.03});
  // Starts 0.01 s before the first note's length runs out, so no silence splits the pair.
  addTone(b, {.start = 0.08,
              .length = 0.16,
              .freq = noteHz(second),
              .amp = amp,
              .wave = Wave::Square,
              .attack = 0.002,
              .release = 0.1});
}

// The name is more than a label: addSounds builds the file path and the random seed from it, so
// renaming an effect also changes its noise. Within an effect the noise voices draw from one Dice
// in call order, so reordering them changes the sound too.
const std::vector<std::pair<std::string, Effect>>& effects() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<std::pair<std::string, Effect>> list = {
      {"punch1", [](Buffer& b, Dice& r) { thud(b, 0, 160, 0.9, r); }},
      {"kick1",
       [](Buffer& b, Dice& r) {
         whoosh(b, 0, 0.12, 0.5, r);
         // Lands 0.02 s before the whoosh ends, so swing and blow join without a gap.
         thud(b, 0.1, 110, 1.0, r);
       }},
      {"girlPunch",
       [](Buffer& b, Dice& r) {
         thud(b, 0, 240, 0.8, r);
         cry(b, 0, 620, 520, 0.18, 0.35, r);
       }},
      {"girlKick",
       [](Buffer& b, Dice& r) {
         whoosh(b, 0, 0.1, 0.45, r);
         thud(b, 0.09, 200, 0.8, r);
         cry(b, 0.02, 700, 560, 0.2, 0.35, r);
       }},
      {"girlHit", [](Buffer& b, Dice& r) { cry(b, 0, 820, 430, 0.35, 0.6, r); }},
      {"girlPower",
       [](Buffer& b, Dice& r) {
         cry(b, 0, 560, 760, 0.3, 0.4, r);
         // Enters halfway through the 0.3 s cry and rises from 500 to 1800, carrying on to 0.65 s.
         zap(b, 0.15, 500, 1800, 0.5, 0.3);
       }},
      {"pain2", [](Buffer& b, Dice& r) { cry(b, 0, 240, 130, 0.4, 0.7, r); }},
      {"blast", [](Buffer& b, Dice& r) { explosionVoice(b, 0.6, 0.9, r); }},
      {"explosion",
       [](Buffer& b, Dice& r) {
         explosionVoice(b, 1.4, 1.0, r);
         // A second rumble from 0.25 to 1.15 s, inside the 1.4 s blast, thickens the tail without
         // lengthening it.
         addNoise(b, {.start = 0.25, .length = 0.9, .amp = 0.4, .cutoff = 0.2, .decay = 4}, r);
       }},
      {"zap", [](Buffer& b, Dice&) { zap(b, 0, 1800, 180, 0.28, 0.6); }},
      {"soundelectric",
       [](Buffer& b, Dice& r) {
         addTone(b, {.length = 0.7,
                     .freq = 95,
                     .amp = 0.5,
                     .wave = Wave::Square,
                     .attack = 0.01,
                     .release = 0.2,
                     .vibrato = 1.5});
         // Nine crackles of 0.05 s set 0.07 s apart leave 0.02 s of hum between them. The last
         // ends at 0.61 s, before the 0.7 s hum does.
         for (int i = 0; i < 9; ++i)
           addNoise(b, {.start = 0.07 * i, .length = 0.05, .amp = 0.6, .cutoff = 1, .decay = 6}, r);
       }},
      {"monsterpower",
       [](Buffer& b, Dice& r) {
         addTone(b, {.length = 1.0,
                     .freq = 70,
                     .freqEnd = 55,
                     .amp = 0.6,
                     .wave = Wave::Saw,
                     .attack = 0.1,
                     .release = 0.4,
                     .vibrato = 0.8});
         addNoise(b, {.length = 1.0, .amp = 0.4, .cutoff = 0.08, .decay = 1.2, .attack = 0.2}, r);
       }},
      {"monsterthrow1",
       [](Buffer& b, Dice& r) {
         whoosh(b, 0, 0.35, 0.6, r);
         // Rises where monsterthrow2 falls, which tells the two throws apart over nearly the same
         // whoosh.
         zap(b, 0.05, 300, 900, 0.35, 0.25);
       }},
      {"monsterthrow2",
       [](Buffer& b, Dice& r) {
         whoosh(b, 0, 0.3, 0.6, r);
         zap(b, 0.05, 900, 250, 0.4, 0.25);
       }},
      {"powereffect",
       [](Buffer& b, Dice&) {
         addTone(b, {.length = 0.8,
                     .freq = 300,
                     .freqEnd = 1200,
                     .amp = 0.4,
                     .attack = 0.05,
                     .release = 0.2,
                     .vibrato = 0.3});
         // Both ends are 1.5 times those of the voice above (450 to 300, 1800 to 1200), so the
         // interval is the same at the start and the finish.
         addTone(b, {.length = 0.8,
                     .freq = 450,
                     .freqEnd = 1800,
                     .amp = 0.2,
                     .wave = Wave::Triangle,
                     .attack = 0.05,
                     .release = 0.2});
       }},
      {"aura1", [](Buffer& b, Dice&) { aura(b, 110, 1.6, 0.6); }},
      {"aura2", [](Buffer& b, Dice&) { aura(b, 82, 1.6, 0.6); }},
      {"aura3", [](Buffer& b, Dice&) { aura(b, 147, 1.6, 0.6); }},
      {"auraStart1",
       [](Buffer& b, Dice& r) {
         addNoise(b,
                  {.length = 0.9,
                   .amp = 0.6,
                   .cutoff = 0.02,
                   .cutoffEnd = 0.6,
                   .decay = 0.5,
                   .attack = 0.6},
                  r);
         // Climbs two octaves, 110 to 440 Hz, while the noise opens over the same 0.9 s. Keep the
         // two lengths equal so the build-up ends as one.
         addTone(b, {.length = 0.9,
                     .freq = 110,
                     .freqEnd = 440,
                     .amp = 0.3,
                     .wave = Wave::Saw,
                     .attack = 0.5,
                     .release = 0.2});
       }},
      {"repo1", [](Buffer& b, Dice&) { blip(b, 72, 76, 0.35); }},
      {"repo2", [](Buffer& b, Dice&) { blip(b, 76, 79, 0.35); }},
      {"repo3", [](Buffer& b, Dice&) { blip(b, 79, 84, 0.35); }},
      {"repo4", [](Buffer& b, Dice&) { blip(b, 84, 88, 0.35); }},
      {"caught",
       [](Buffer& b, Dice&) {
         // Notes 79, 84 and 89 enter 0.07 s apart but last 0.4 s each, so they pile up into a
         // chord.
         for (int i = 0; i < 3; ++i)
           addTone(b, {.start = 0.07 * i,
                       .length = 0.4,
                       .freq = noteHz(79 + 5 * i),
                       .amp = 0.3,
                       .wave = Wave::Triangle,
                       .attack = 0.003,
                       .release = 0.3});
       }},
      {"destroyyou",
       [](Buffer& b, Dice& r) {
         // Four syllables of 0.2 s, one every 0.22 s, each lower than the last: 150 to 110 Hz
         // first, 114 to 80 Hz at the end. They finish at 0.86 s and the drone below carries on to
         // 1.1 s.
         for (int i = 0; i < 4; ++i) cry(b, 0.22 * i, 150 - 12 * i, 110 - 10 * i, 0.2, 0.6, r);
         addTone(b, {.length = 1.1,
                     .freq = 55,
                     .amp = 0.4,
                     .wave = Wave::Saw,
                     .attack = 0.05,
                     .release = 0.4});
       }},
      {"groundrecover",
       [](Buffer& b, Dice& r) {
         whoosh(b, 0, 0.25, 0.5, r);
         // Waits until 0.01 s after the 0.25 s whoosh, so the landing is heard on its own.
         thud(b, 0.26, 90, 0.6, r);
       }},
  };
  return list;
}

}  // namespace

void addSounds(Catalog& catalog) {
  for (const auto& [name, effect] : effects()) {
    std::string path = "sounds/" + name + (name == "groundrecover" ? ".wav" : ".mp3");
    // Seeding from the name rather than the list position means adding or moving effects leaves
    // the others unchanged.
    uint64_t seed = seedOf(name);
    // Effect and seed are copied into the recipe, which therefore needs nothing from this loop
    // when it runs.
    catalog.add("sound", path, [effect = effect, seed](Pack& pack, const std::string& p) {
      // A new buffer and generator on each run keep a repeated build from adding to or varying the
      // earlier result.
      Buffer b;
      Dice rng(seed);
      effect(b, rng);
      // Must follow the effect and precede encoding, since voices overlap: the amp factors in aura
      // alone add up to 1.7 times the level passed in.
      b.normalise(0.85f);
      return pack.writeBytes(p, encodeWav(b));
    });
  }
}

}  // namespace assetgen
