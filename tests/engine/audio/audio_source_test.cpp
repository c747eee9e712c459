/*
 * Exercises AudioSource from the outside: the tests set its fields, run frames of a headless
 * engine and then ask the source, the audio system and the mixer what plays. The fixture joins one
 * AudioSystem with the null backend to one Engine, so clips move on only as frames are run and
 * every time can be worked out in advance. Calls such as play() and stop() show at once in the
 * queries, while changed fields reach a playing voice during the next frame. The parameterized
 * part takes a source away in several ways and expects silence after each.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"

namespace {

using cb::AudioSource;
using cb::AudioSystem;

// One frame is 800 samples at the 48000 per second that tone() counts with, so whole numbers of
// frames meet clip ends exactly.
constexpr double kFrame = 1.0 / 60;

// Makes a mono clip of one constant value; tone(0.5) holds 24000 samples. The name matters where a
// test looks a clip up or tells voices apart.
cb::AudioClipPtr tone(double seconds, std::string name = "tone") {
  return cb::AudioClip::make(std::move(name), 1,
                             std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.25f));
}

// A headless engine with the audio system in its frame, and one scene to put sources in.
class AudioSourceTest : public ::testing::Test {
 protected:
  // The scene's builder is empty, so loading "Test" again, as the SceneUnloaded case does, brings
  // back no source that could play.
  AudioSourceTest() {
    engine.addSystem(&audio);
    engine.registerScene("Test", [](cb::Scene&) {});
    engine.loadSceneNow("Test");
  }

  // Makes an object with a source on it, under `parent` if one is given. The scope closes as the
  // function returns, so a source with playOnAwake is already playing when the caller gets the
  // reference. Fields the caller sets after that count as later changes.
  AudioSource& addSource(cb::AudioClipPtr clip, bool playOnAwake = false,
                         cb::SceneObject* parent = nullptr) {
    cb::Engine::ConstructionScope scope(engine);  // fields are set before the source wakes
    auto& object = engine.createObject("speaker", parent);
    auto* s = object.add<AudioSource>();
    s->clip = std::move(clip);
    s->playOnAwake = playOnAwake;
    return *s;
  }

  // The system outlives the engine, whose teardown still tells its systems of the unload.
  AudioSystem audio{cb::AudioBackend::Null};
  // Members are destroyed in reverse order of declaration, so this has to stay below `audio`.
  cb::Engine engine;
};

TEST_F(AudioSourceTest, PlayOnAwakePlaysUntilTheClipEndsInFrameTime) {
  auto& source = addSource(tone(1.0), true);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(audio.isClipPlaying("tone"));
  // 59 frames mix 47200 of the clip's 48000 samples. The single frame run below supplies the last
  // 800 and so ends the voice.
  engine.advance(59 * kFrame, kFrame);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 59 * kFrame, 1e-6);
  engine.runFrame(kFrame);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(audio.playingVoices().empty());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheMainVoiceAndDoNotCountAsPlaying) {
  auto& source = addSource(tone(2.0));
  source.volume = 0.8f;
  // No frame runs between setting the volume and this call, so playOneShot() itself has to read
  // the source's volume and multiply it by its own scale.
  source.playOneShot(tone(0.5, "clunk"), 0.5f);
  EXPECT_FALSE(source.isPlaying());
  source.play();
  source.playOneShot(tone(0.5, "clunk"));
  // The indexes below rely on voices being listed in the order they were started: first clunk,
  // tone, second clunk.
  auto voices = audio.playingVoices();
  ASSERT_EQ(voices.size(), 3u);
  EXPECT_FLOAT_EQ(voices[0].params.volume, 0.4f);  // 0.8 × 0.5
  EXPECT_EQ(voices[1].clip->name(), "tone");
  EXPECT_FLOAT_EQ(voices[1].params.volume, 0.8f);
  EXPECT_EQ(voices[2].clip->name(), "clunk");

  // Thirty frames are 24000 samples, just the length of a clunk and a quarter of the main clip's
  // 96000.
  engine.advance(0.5, kFrame);  // the one-shots end; the main voice goes on
  EXPECT_TRUE(source.isPlaying());
  ASSERT_EQ(audio.playingVoices().size(), 1u);

  source.playOneShot(tone(0.5, "clunk"));
  // stop() ends the one-shots too, not just the main voice.
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(audio.playingVoices().empty());
}

TEST_F(AudioSourceTest, PlayRestartsTheMainVoice) {
  auto& source = addSource(tone(2.0));
  source.play();
  engine.advance(0.5, kFrame);
  // The new voice takes the place of the old one: the time goes back from 0.5 to 0 and the count
  // stays at one.
  source.play();
  EXPECT_NEAR(source.time(), 0.0, 1e-9);
  EXPECT_EQ(audio.playingVoices().size(), 1u);
}

TEST_F(AudioSourceTest, FieldChangesReachTheMixerByTheEndOfTheFrame) {
  auto& source = addSource(tone(2.0));
  source.play();
  source.volume = 0.3f;
  source.pitch = 1.5f;
  source.pan = -0.5f;
  // The fields must be passed on before the frame is mixed. The time checked below shows it: at
  // pitch 1.5 this one frame covers 1200 samples of the clip, not 800.
  engine.runFrame(kFrame);
  auto v = audio.mixer().voice(source.voiceId());
  ASSERT_TRUE(v);
  EXPECT_FLOAT_EQ(v->params.volume, 0.3f);
  EXPECT_FLOAT_EQ(v->params.pitch, 1.5f);
  EXPECT_FLOAT_EQ(v->params.pan, -0.5f);
  EXPECT_NEAR(v->time, 1.5 * kFrame, 1e-6);

  source.mute = true;  // keeps its place, silently
  // Mute wins over any volume, so 3.0 goes to the mixer as 0 now and as 1 once the mute is lifted.
  source.volume = 3.0f;
  engine.runFrame(kFrame);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(audio.mixer().voice(source.voiceId())->params.volume, 0.0f);
  source.mute = false;
  engine.runFrame(kFrame);
  EXPECT_FLOAT_EQ(audio.mixer().voice(source.voiceId())->params.volume, 1.0f);  // clamped to 0..1
}

TEST_F(AudioSourceTest, PauseHoldsTheSourceAndUnPauseGoesOn) {
  auto& source = addSource(tone(2.0));
  source.play();
  source.playOneShot(tone(1.0, "clunk"));
  engine.advance(0.25, kFrame);
  // Pausing holds the main voice and the one-shot alike. They drop out of playingVoices() but stay
  // in the mixer's own list, which is how unPause() can go on from 0.25 and reach 0.5 a quarter of
  // a second later.
  source.pause();
  engine.advance(0.5, kFrame);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.25, 1e-6);
  EXPECT_TRUE(audio.playingVoices().empty());
  EXPECT_EQ(audio.mixer().voices().size(), 2u);
  source.unPause();
  engine.advance(0.25, kFrame);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5, 1e-6);
}

TEST_F(AudioSourceTest, TheGlobalPauseHoldsEverySourceWithoutStoppingIt) {
  auto& source = addSource(tone(2.0), true);
  engine.advance(0.5, kFrame);
  // Unlike the source's own pause(), this leaves isPlaying() true. The full second run while
  // paused adds nothing to the time, which stays at 0.5.
  audio.setPaused(true);
  engine.advance(1.0, kFrame);
  EXPECT_TRUE(audio.paused());
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5, 1e-6);
  audio.setPaused(false);
  engine.advance(0.5, kFrame);
  EXPECT_NEAR(source.time(), 1.0, 1e-6);
}

// One way for a source to go. The lambdas capture nothing, so they convert to plain function
// pointers. `name` becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct GoneCase {
  const char* name;
  void (*make)(cb::Engine&, AudioSource&, cb::SceneObject& parent);
};

class SourceGoes : public AudioSourceTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(SourceGoes, AndStopsAllItPlays) {
  auto& parent = engine.createObject("bus");
  auto& source = addSource(tone(5.0), true, &parent);
  // The loop and the one-second clunk both outlast the two frames run here, so silence at the end
  // can only come from the case itself.
  source.loop = true;
  source.playOneShot(tone(1.0, "clunk"));
  engine.runFrame(kFrame);
  ASSERT_EQ(audio.playingVoices().size(), 2u);
  // Some cases destroy the source or its parent, so neither reference may be used after this call;
  // what follows asks only the audio system.
  GetParam().make(engine, source, parent);
  engine.runFrame(kFrame);
  EXPECT_TRUE(audio.playingVoices().empty());
  // This list also holds paused voices, so a voice that was merely held would fail here.
  EXPECT_TRUE(audio.mixer().voices().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceGoes,
    ::testing::Values(
        GoneCase{"ObjectInactive", [](cb::Engine&, AudioSource& s,
                                      cb::SceneObject&) { s.object().setActive(false); }},
        GoneCase{"ParentInactive",
                 [](cb::Engine&, AudioSource&, cb::SceneObject& p) { p.setActive(false); }},
        GoneCase{"Disabled",
                 [](cb::Engine&, AudioSource& s, cb::SceneObject&) { s.setEnabled(false); }},
        GoneCase{"ObjectDestroyed",
                 [](cb::Engine& e, AudioSource& s, cb::SceneObject&) { e.destroy(s.object()); }},
        GoneCase{"ParentDestroyed",
                 [](cb::Engine& e, AudioSource&, cb::SceneObject& p) { e.destroy(p); }},
        GoneCase{"SourceDestroyed",
                 [](cb::Engine& e, AudioSource& s, cb::SceneObject&) { e.destroy(s); }},
        GoneCase{"SceneUnloaded",
                 [](cb::Engine& e, AudioSource&, cb::SceneObject&) { e.loadScene("Test"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, AnInactiveSourceDoesNotPlayAndSaysSoOnce) {
  auto& source = addSource(tone(1.0));
  source.object().setActive(false);
  cb::LogCapture log;
  source.play();
  source.play();
  // A one-shot shares the notice with play(): three refused calls leave one line.
  source.playOneShot(tone(0.2));
  EXPECT_TRUE(audio.mixer().voices().empty());
  EXPECT_EQ(log.count("inactive"), 1);
}

TEST_F(AudioSourceTest, PlayWithoutAClipSaysSoOnce) {
  auto& source = addSource(nullptr);
  cb::LogCapture log;
  source.play();
  source.play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(log.count("no clip"), 1);
}

TEST_F(AudioSourceTest, ACopyPlaysItsOwnVoice) {
  auto& original = addSource(tone(2.0), true);
  // The copy shares the clip but not the voice: it plays without a call to play(), under an id of
  // its own, and stopping it leaves the original alone.
  auto& copyObject = engine.instantiate(original.object());
  auto* copy = copyObject.get<AudioSource>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->clip, original.clip);
  EXPECT_TRUE(copy->isPlaying());
  EXPECT_NE(copy->voiceId(), original.voiceId());
  copy->stop();
  EXPECT_TRUE(original.isPlaying());
}

// Sets one string field by name, as the driver does.
struct SetString : cb::NullFields {
  std::string_view name;
  std::string to;
  // The field arrives by reference, so describe() can see the new value once this returns and act
  // on it.
  void value(std::string_view field, std::string& v) override {
    if (field == name) v = to;
  }
};

TEST_F(AudioSourceTest, TheClipFieldIsTheClipsNameInTheSoundBank) {
  auto& source = addSource(nullptr);
  SetString set;
  set.name = "clip";
  audio.bank().addRecipe(
      "chime", [] { return cb::AudioClip::make("chime", 1, std::vector<float>(480, 0.1f)); });
  set.to = "chime";
  // The source has a clip pointer but describes it as a string. A changed name is looked up in the
  // bank, and the result is the bank's own clip, not a second one.
  source.describe(set);
  ASSERT_TRUE(source.clip);
  EXPECT_EQ(source.clip, audio.bank().clip("chime"));

  cb::LogCapture log;
  set.to = "no_such_sound";
  // An unknown name clears the clip set before, instead of leaving "chime" in place, and the log
  // line gives the name.
  source.describe(set);
  EXPECT_FALSE(source.clip);
  EXPECT_TRUE(log.contains("no_such_sound"));
}

TEST_F(AudioSourceTest, ThePlacementHookShapesEverySource) {
  auto& source = addSource(tone(2.0), true);
  source.volume = 0.8f;
  // The hook's first number scales the source's volume, 0.8 × 0.5 = 0.4, and its second moves the
  // pan. It is set after the voice started, so the frame has to apply it to voices already
  // playing.
  audio.setPlacement([](const AudioSource&) { return cb::Placement{0.5f, 0.25f}; });
  engine.runFrame(kFrame);
  auto v = audio.mixer().voice(source.voiceId());
  ASSERT_TRUE(v);
  EXPECT_FLOAT_EQ(v->params.volume, 0.4f);
  EXPECT_FLOAT_EQ(v->params.pan, 0.25f);
}

}  // namespace
