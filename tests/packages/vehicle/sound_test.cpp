// The bus's engine sound: the object it makes and announces, what plays, and copies.

#include <vector>

#include "engine/audio/audio_source.hpp"
#include "vehicle_fixture.hpp"

namespace vehicle_test {
namespace {

// Collects the sound objects in the order they are announced. The listener goes in during SetUp()
// because the bus announces its sound while the test's scene is being built and run. The event is
// reached through a static call and the lambda holds this fixture, so TearDown() must remove it
// before the fixture is gone.
class EngineSoundTest : public VehicleTest {
 protected:
  std::vector<cb::SceneObject*> announced;
  int listener = 0;
  void SetUp() override {
    listener = cb::VehicleController::soundCreated().addListener(
        [this](cb::SceneObject* o) { announced.push_back(o); });
  }
  void TearDown() override { cb::VehicleController::soundCreated().removeListener(listener); }
};

TEST_F(EngineSoundTest, TheBusAnnouncesItsEngineSoundWhichFollowsTheEngine) {
  build();
  ASSERT_EQ(announced.size(), 1u);
  cb::SceneObject* sound = announced[0];
  EXPECT_EQ(sound, bus->soundObject());
  EXPECT_EQ(sound->parent(), &bus->object());
  auto* source = sound->get<cb::AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->clip, nullptr);
  EXPECT_EQ(source->clip->name(), "bus_engine");
  EXPECT_TRUE(source->loop);

  settle();
  EXPECT_TRUE(audio.isClipPlaying("bus_engine"));
  // Kept as the baseline, so the later check measures the rise from this idle pitch and not from a
  // fixed number.
  const float idlePitch = source->pitch;
  EXPECT_NEAR(idlePitch, 1, 0.05f);
  drive(1);
  seconds(2);
  EXPECT_GT(source->pitch, idlePitch + 0.2f) << "rises with the engine";
  EXPECT_GT(source->volume, bus->idleVolume);

  bus->stopEngine();
  frame();
  EXPECT_FALSE(audio.isClipPlaying("bus_engine"));
  bus->startEngine();
  frame();
  EXPECT_TRUE(audio.isClipPlaying("bus_engine"));
}

TEST_F(EngineSoundTest, ACopyOfTheBusAnnouncesItsOwnSoundObject) {
  build();
  frame();
  cb::SceneObject& copy = engine.instantiate(bus->object(), {30, 0.02f, 0}, glm::quat(1, 0, 0, 0));
  frame();
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced.back()->parent(), &copy) << "the last one announced is the copy's";
  EXPECT_EQ(copy.get<cb::VehicleController>()->soundObject(), announced.back());
  // Counts the children by name: an engine sound copied from the original and left beside the
  // copy's own would make this 2.
  int sounds = 0;
  for (cb::SceneObject* c : copy.children()) sounds += c->name == "EngineSound" ? 1 : 0;
  EXPECT_EQ(sounds, 1);
}

}  // namespace
}  // namespace vehicle_test
