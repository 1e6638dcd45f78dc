// sound_engine_test.cpp: format sniffing, the headless record and observers,
// music state, broken files, and real playback on SDL's dummy audio driver.
#include "engine/audio/sound_engine.h"
#include "engine/core/bounded_log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/engine/media/media_fixture.h"

namespace eng::test {
namespace {

// A short silent 16-bit mono PCM WAV file.
std::string wavBytes(int samples = 800) {
  // Bytes go out low first, as RIFF requires; each char() cast keeps the low eight bits. 22050 is
  // 0x5622, so it becomes 22 56 00 00, and the braced list keeps the zero bytes that a C string
  // would end at.
  auto u32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // Two bytes per 16-bit mono sample: the default 800 samples give 1600 data bytes, and 1644 bytes
  // with the 44-byte header.
  const uint32_t data = static_cast<uint32_t>(samples) * 2;
  // The RIFF size counts everything after its own field, so it is 36 header bytes plus the data.
  // The byte rate 44100 is 22050 samples times the 2-byte block size; change one and the others
  // must follow.
  return "RIFF" + u32(36 + data) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
         u32(44100) + u16(2) + u16(16) + "data" + u32(data) + std::string(data, '\0');
}

using Kind = SoundCall::Kind;

class SoundTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    sound().shutdown();
    sound().startHeadless();
    sound().setRecording(true);
    writeFile("sounds/punch1.mp3", wavBytes());  // WAV data under an .mp3 name
    writeFile("sounds/broken.mp3", "not a sound at all");
  }
  void TearDown() override {
    sound().shutdown();
    MediaTest::TearDown();
  }
  static SoundEngine& sound() { return SoundEngine::get(); }
};

TEST(SoundFormat, SniffedFromTheBytesNotTheName) {
  // The Ogg entry passes its length because a plain literal would end at the zero byte. In the
  // frame headers, FB holds the layer bits 01 (layer III) and E0 holds 00, which the MPEG standard
  // reserves, so sync bits alone must not count as MP3.
  const std::pair<std::string, SoundFormat> cases[] = {
      {wavBytes(4), SoundFormat::Wav},
      {"RIFF\x10\0\0\0AVI LIST", SoundFormat::Unknown},  // RIFF, but not a sound
      {std::string("OggS\0\x02", 6), SoundFormat::Ogg},
      {"ID3\x04\0\0", SoundFormat::Mp3},
      {"\xFF\xFB\x90\x64", SoundFormat::Mp3},      // MPEG-1 layer III frame
      {"\xFF\xE0\x00\x00", SoundFormat::Unknown},  // sync bits with reserved layer
      {"Ogg", SoundFormat::Unknown},
      {"", SoundFormat::Unknown},
  };
  // substr(0, 4) also works for the empty entry, since position 0 equals its size.
  for (const auto& [bytes, format] : cases)
    EXPECT_EQ(sniffSoundFormat(bytes), format) << bytes.substr(0, 4);
}

// An MPEG-1 Layer III frame at 128 kbit/s and 44.1 kHz: 417 bytes.
std::string mp3Frame() {
  // 144 * 128000 / 44100 is 417.96, cut to 417: four header bytes and 413 of payload. The third
  // byte, 0x90, selects that bit rate and sample rate, so the length must change with it.
  return std::string("\xFF\xFB\x90\x00", 4) + std::string(413, '\0');
}

// Builds a page with one segment: 27 header bytes, one length byte, then the body. The body must
// stay below 255, because a length byte of 255 means that the packet goes on in another segment.
std::string oggPage(size_t body) {
  return std::string("OggS\0\x02", 6) + std::string(20, '\0') + char(1) + char(body) +
         std::string(body, 'x');
}

// Bytes that are no part of any sound format.
std::string garbage(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char(0x21 + (i * 37) % 90);
  return bytes;
}

TEST(SoundData, CutOffFilesAreCaughtWhateverTheFormat) {
  const std::string wav = wavBytes(), mp3 = mp3Frame() + mp3Frame(), ogg = oggPage(30) + oggPage(9);
  const std::string id3 = std::string("ID3\x04\0\0\0\0\0\x05", 10) + "tags!" + mp3;
  const struct {
    const char* what;
    std::string bytes;
    bool whole;
  } cases[] = {
      {"whole WAV", wav, true},
      {"half a WAV", wav.substr(0, wav.size() / 2), false},
      {"WAV header only", wav.substr(0, 36), false},
      {"whole MP3", mp3, true},
      {"MP3 after a tag", id3, true},
      {"MP3 with a trailing tag", mp3 + "TAG" + std::string(125, ' '), true},
      {"half an MP3", mp3.substr(0, mp3.size() * 3 / 4), false},
      {"MP3 with zero padding", mp3 + std::string(300, '\0'), true},
      {"MP3 whose first quarter only is whole", mp3Frame() + garbage(3 * 417), false},
      {"whole Ogg", ogg, true},
      {"half an Ogg", ogg.substr(0, ogg.size() / 2), false},
      {"Ogg whose first quarter only is whole", oggPage(30) + garbage(100), false},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(checkSoundData(c.bytes, sniffSoundFormat(c.bytes), why), c.whole)
        << c.what << ": " << why;
  }
}

TEST_F(SoundTest, RecordsEveryCallAndTellsObserversTheSimulatedTime) {
  std::vector<std::string> seen;
  const int id = sound().addObserver([&](const SoundCall& c) {
    seen.push_back(std::string(soundCallName(c.kind)) + " " + c.path + " @" +
                   std::to_string(static_cast<int>(c.time * 60 + 0.5)));
  });
  sound().setBackgroundMusicVolume(0.2f);
  sound().playBackgroundMusic("sounds/punch1.mp3", true);
  steps(30);
  const unsigned effect = sound().playEffect("sounds/punch1.mp3", false, 1, 0.5f, 0.8f);
  sound().removeObserver(id);
  sound().stopAllEffects();

  EXPECT_NE(effect, 0u);
  EXPECT_EQ(seen, (std::vector<std::string>{"music-volume  @0", "play-music sounds/punch1.mp3 @0",
                                            "play-effect sounds/punch1.mp3 @30"}));
  EXPECT_EQ(sound().countCalls(Kind::PlayEffect, "sounds/punch1.mp3"), 1);
  const SoundCall& music = sound().getCalls()[1];
  EXPECT_TRUE(music.loop);
  EXPECT_FLOAT_EQ(music.volume, 0.2f);
  const SoundCall& play = sound().getCalls()[2];
  EXPECT_FLOAT_EQ(play.pan, 0.5f);
  EXPECT_FLOAT_EQ(play.volume, 0.8f);
  EXPECT_EQ(play.effect, effect);
  EXPECT_EQ(sound().getCalls().back().kind, Kind::StopAllEffects);  // recorded, not observed
  EXPECT_EQ(seen.size(), 3u);
}

// A long run plays millions of sounds: nothing keeps them unless a test asks,
// and then only the latest, while observers (the event log) hear every one.
TEST_F(SoundTest, CallsAreKeptOnlyWhileRecordingAndOnlyTheLatest) {
  sound().shutdown();
  sound().startHeadless();
  EXPECT_FALSE(sound().isRecording());
  int heard = 0;
  const int id = sound().addObserver([&](const SoundCall&) { ++heard; });
  sound().playEffect("sounds/punch1.mp3");
  EXPECT_TRUE(sound().getCalls().empty());
  EXPECT_EQ(heard, 1);

  sound().setRecording(true);
  const int many = static_cast<int>(kRecordLimit) * 2 + 7;
  for (int i = 0; i < many; ++i) sound().setEffectsVolume(float(i) / float(many));
  sound().playEffect("sounds/punch1.mp3");
  sound().removeObserver(id);
  EXPECT_EQ(heard, many + 2);
  ASSERT_LE(sound().getCalls().size(), kRecordLimit);
  EXPECT_GE(sound().getCalls().size(), kRecordLimit / 2);
  EXPECT_EQ(sound().getCalls().back().kind, Kind::PlayEffect);  // the newest stays
  EXPECT_EQ(sound().countCalls(Kind::PlayEffect, "sounds/punch1.mp3"), 1);

  sound().shutdown();
  EXPECT_FALSE(sound().isRecording());
  EXPECT_TRUE(sound().getCalls().empty());
}

TEST_F(SoundTest, MusicStateFollowsPlayPauseResumeStopAndVolumeIsClamped) {
  EXPECT_FALSE(sound().isBackgroundMusicPlaying());
  sound().playBackgroundMusic("sounds/punch1.mp3", false);
  EXPECT_TRUE(sound().isBackgroundMusicPlaying());
  sound().pauseBackgroundMusic();
  EXPECT_FALSE(sound().isBackgroundMusicPlaying());
  sound().resumeBackgroundMusic();
  EXPECT_TRUE(sound().isBackgroundMusicPlaying());
  sound().stopBackgroundMusic();
  EXPECT_FALSE(sound().isBackgroundMusicPlaying());
  sound().resumeBackgroundMusic();  // nothing to resume
  EXPECT_FALSE(sound().isBackgroundMusicPlaying());
  // Out-of-range volumes are pulled to the nearest end of 0 to 1: 7 becomes 1 and -1 becomes 0.
  sound().setBackgroundMusicVolume(7);
  EXPECT_FLOAT_EQ(sound().getBackgroundMusicVolume(), 1);
  sound().setEffectsVolume(-1);
  EXPECT_FLOAT_EQ(sound().getEffectsVolume(), 0);
}

TEST_F(SoundTest, MissingOrUndecodableFilesWarnOncePerPathAndPlayNothing) {
  const std::string wav = wavBytes();
  writeFile("sounds/half.mp3", wav.substr(0, wav.size() / 2));
  // Three rounds, with a preload as well for the broken file, prove that the warning is tied to
  // the path and not to the attempt.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sound().playEffect("sounds/half.mp3"), 0u);
    EXPECT_EQ(sound().playEffect("sounds/missing.mp3"), 0u);
    EXPECT_EQ(sound().playEffect("sounds/broken.mp3"), 0u);
    sound().preloadEffect("sounds/broken.mp3");
  }
  // The path already failed as an effect, so failing again as music must not add a second warning.
  sound().playBackgroundMusic("sounds/missing.mp3", true);
  EXPECT_FALSE(sound().isBackgroundMusicPlaying());
  EXPECT_EQ(warningsMentioning("sounds/missing.mp3"), 1);
  EXPECT_EQ(warningsMentioning("sounds/broken.mp3"), 1);
  EXPECT_EQ(warningsMentioning("sounds/half.mp3"), 1);
  // Only broken.mp3 gets this text: half.mp3 is recognised as WAV and fails for being cut off, and
  // the missing file has no bytes to sniff.
  EXPECT_EQ(warningsMentioning("not a WAV, OGG or MP3"), 1);
  EXPECT_EQ(sound().countCalls(Kind::PlayEffect, "sounds/missing.mp3"), 3);  // still recorded
}

class DeviceSoundTest : public SoundTest {
 protected:
  // The driver variable must be set before SDL opens its audio, and the 1 overwrites a value from
  // the environment. Without the dummy driver the test is skipped; TearDown still runs.
  void SetUp() override {
    SoundTest::SetUp();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!sound().startWithDevice()) GTEST_SKIP() << "no dummy audio driver";
  }
};

TEST_F(DeviceSoundTest, MixerPlaysSniffedDataAndStopsById) {
  ASSERT_TRUE(sound().hasDevice());
  // Both effects loop, so they cannot end by themselves while the channels are counted.
  const unsigned a = sound().playEffect("sounds/punch1.mp3", true);
  const unsigned b = sound().playEffect("sounds/punch1.mp3", true, 1, -1, 0.5f);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  // With -1 the mixer counts over all channels. A paused channel still counts as playing, hence
  // the separate Mix_Paused checks below.
  EXPECT_EQ(Mix_Playing(-1), 2);
  sound().stopEffect(a);
  EXPECT_EQ(Mix_Playing(-1), 1);
  sound().pauseAllEffects();
  EXPECT_EQ(Mix_Paused(-1), 1);
  sound().resumeAllEffects();
  EXPECT_EQ(Mix_Paused(-1), 0);
  sound().stopAllEffects();
  EXPECT_EQ(Mix_Playing(-1), 0);

  sound().playBackgroundMusic("sounds/punch1.mp3", true);
  EXPECT_TRUE(sound().isBackgroundMusicPlaying());
  sound().pauseBackgroundMusic();
  EXPECT_FALSE(sound().isBackgroundMusicPlaying());
  sound().stopBackgroundMusic();

  EXPECT_EQ(sound().playEffect("sounds/broken.mp3"), 0u);
  EXPECT_EQ(warningsMentioning("sounds/broken.mp3"), 1);
}

// Effects decoded ahead on the worker play as if preloaded; a broken one is
// reported once, on the main thread, when it is used; prefetching records no call.
TEST_F(DeviceSoundTest, EffectsDecodedAheadPlayAndReportBrokenFilesWhenUsed) {
  for (const char* path : {"sounds/punch1.mp3", "sounds/broken.mp3", "sounds/missing.mp3"})
    sound().prefetchEffect(path);
  // A second request for the same path is allowed and must not disturb the first.
  sound().prefetchEffect("sounds/punch1.mp3");
  EXPECT_TRUE(sound().getCalls().empty());
  sound().preloadEffect("sounds/punch1.mp3");
  // The clip lasts 800 / 22050 s, about 36 ms, and does not loop, so the channel count is read
  // straight after the play.
  EXPECT_NE(sound().playEffect("sounds/punch1.mp3"), 0u);
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(sound().playEffect("sounds/broken.mp3"), 0u);
  EXPECT_EQ(sound().playEffect("sounds/broken.mp3"), 0u);
  EXPECT_EQ(warningsMentioning("sounds/broken.mp3"), 1);
  EXPECT_EQ(warningsMentioning("sounds/missing.mp3"), 0) << "not used yet";
  sound().stopAllEffects();
}

TEST_F(DeviceSoundTest, MusicReadAheadPlaysOnceFromMemoryAndIsNoCall) {
  writeFile("sounds/theme.mp3", wavBytes(4000));
  sound().clearCalls();
  sound().prepareBackgroundMusic("sounds/theme.mp3");
  EXPECT_TRUE(sound().getCalls().empty());
  // With the file gone, the next play can succeed only from the bytes already held.
  std::filesystem::remove(std::filesystem::path(root) / "sounds/theme.mp3");
  sound().playBackgroundMusic("sounds/theme.mp3");  // the bytes read ahead
  EXPECT_TRUE(sound().isBackgroundMusicPlaying());
  EXPECT_EQ(sound().countCalls(Kind::PlayMusic, "sounds/theme.mp3"), 1);
  // The play took them: the next one reads the file, which is gone.
  sound().playBackgroundMusic("sounds/theme.mp3");
  EXPECT_FALSE(sound().isBackgroundMusicPlaying());
  EXPECT_EQ(warningsMentioning("sounds/theme.mp3"), 1);
}

// A piece is opened when it is prepared; preparing it again replaces the
// opened copy, and one never played is let go with the device (the leak and
// address checks of the sanitizer build watch both).
TEST_F(DeviceSoundTest, MusicOpenedAheadIsReplacedOrLetGoUnplayed) {
  writeFile("sounds/theme.mp3", wavBytes(4000));
  writeFile("sounds/other.mp3", wavBytes(2000));
  sound().prepareBackgroundMusic("sounds/theme.mp3");
  sound().prepareBackgroundMusic("sounds/theme.mp3");
  // Preparing another path must not push out the first: theme.mp3 still plays below with both
  // files deleted and no warning. other.mp3 stays unplayed until TearDown shuts the engine down.
  sound().prepareBackgroundMusic("sounds/other.mp3");
  for (const char* path : {"sounds/theme.mp3", "sounds/other.mp3"})
    std::filesystem::remove(std::filesystem::path(root) / path);
  sound().playBackgroundMusic("sounds/theme.mp3");
  EXPECT_TRUE(sound().isBackgroundMusicPlaying());
  EXPECT_TRUE(warnings.empty());
  sound().stopBackgroundMusic();
}

// Short effects are held decoded from their preload or prefetch on; a long
// one (a piece of music) is only checked then, and decoded when first played,
// so a piece preloaded but streamed as music is never held decoded. The
// engine's account shows what is held: decoded effects, and the bytes music
// streams from.
TEST_F(DeviceSoundTest, LongEffectsAreDecodedWhenFirstPlayedAndWhatIsHeldIsCounted) {
  const std::string piece = wavBytes(200000);  // 9 s, 400 kB
  writeFile("sounds/theme.mp3", piece);
  writeFile("sounds/drums.mp3", piece);
  writeFile("sounds/cut.mp3", piece.substr(0, piece.size() - 1000));
  sound().prefetchEffect("sounds/drums.mp3");
  for (const char* path : {"sounds/punch1.mp3", "sounds/theme.mp3", "sounds/drums.mp3"})
    sound().preloadEffect(path);
  SoundMemory held = sound().getMemory();
  EXPECT_EQ(held.effects, 1u) << "only the short one";
  const size_t shortBytes = held.effectBytes;
  EXPECT_GT(shortBytes, 0u);
  EXPECT_EQ(held.pieces, 0u);

  EXPECT_NE(sound().playEffect("sounds/theme.mp3"), 0u);
  held = sound().getMemory();
  EXPECT_EQ(held.effects, 2u);
  EXPECT_GE(held.effectBytes, shortBytes + 400000);
  sound().playBackgroundMusic("sounds/drums.mp3");
  EXPECT_TRUE(sound().isBackgroundMusicPlaying());
  held = sound().getMemory();
  EXPECT_EQ(held.effects, 2u) << "streamed, not decoded";
  EXPECT_EQ(held.pieces, 1u);
  EXPECT_EQ(held.pieceBytes, piece.size());
  sound().stopBackgroundMusic();
  EXPECT_EQ(sound().getMemory().pieces, 0u);

  EXPECT_TRUE(warnings.empty());
  sound().preloadEffect("sounds/cut.mp3");  // a broken piece is still reported at once
  EXPECT_EQ(warningsMentioning("sounds/cut.mp3"), 1);
  sound().stopAllEffects();
}

}  // namespace
}  // namespace eng::test
