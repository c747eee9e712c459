#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/device/device.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_registry.hpp"
#include "engine/render/render_settings.hpp"
#include "game/scenes/city/city_street.hpp"
#include "game/state/game_manager.hpp"
#include "game/street/car_lights_control_with_weather.hpp"
#include "game/street/weather_handler.hpp"
#include "packages/traffic/traffic_manager.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

// The level's weather as the gameplay scene builds it: a camera, a bus body to hang the lamps
// on, and a traffic manager (with no roads) whose headlights follow the night.
struct WeatherWorld : ::testing::Test {
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};

  void SetUp() override {
    cb::Log::get().setEcho(false);
    cb::Random::get().seed(11);
    game::GameManager::resetForTests();
    engine.registerScene("Street", [](cb::Scene& s) {
      cb::SceneObject& cam = s.create("Camera");
      cb::SceneObject& bus = s.create("Bus");
      bus.tag = "Player";
      s.create("Traffic").add<cb::TrafficManager>();
      game::buildWeather(s, cam, bus);
    });
  }
  void TearDown() override {
    cb::Device::get().setMemoryOverrideMb(0);
    game::GameManager::resetForTests();
    cb::RenderSettings::current() = cb::RenderSettings::sunny();
  }
  void load() {
    engine.loadSceneNow("Street");
    engine.runFrame(kFrame);
  }
  cb::SceneObject& object(const char* path) { return *engine.findByPath(path); }
};

// Many loads on each kind of device: the full rain about half the time; otherwise light rain on
// a weak device and none on another. Light rain carries a quarter of the full one's drops, and
// nothing of an earlier load's rain is left drawing.
TEST_F(WeatherWorld, RainFallsByChanceAndLighterOnAWeakDevice) {
  struct Case {
    const char* name;
    int memoryMb;
    bool lowEnd;
  };
  const Case cases[] = {{"4 GB", 4096, false}, {"2 GB", 2048, true}};
  constexpr int kLoads = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cb::Device::get().setMemoryOverrideMb(c.memoryMb);
    ASSERT_EQ(game::GameManager::Instance()->isLowEndDevice(), c.lowEnd);
    int high = 0, low = 0, none = 0;
    for (int i = 0; i < kLoads; ++i) {
      load();
      const bool h = object("/Weather/Rain High").activeSelf(),
                 l = object("/Weather/Rain Low").activeSelf();
      EXPECT_FALSE(h && l);
      high += h;
      low += l;
      none += !h && !l;
      EXPECT_EQ(cb::RenderRegistry::get().particles.size(), static_cast<std::size_t>(h || l));
    }
    EXPECT_GT(high, kLoads * 35 / 100);
    EXPECT_LT(high, kLoads * 65 / 100);
    if (c.lowEnd) {
      EXPECT_EQ(none, 0);
      EXPECT_EQ(low, kLoads - high);
    } else {
      EXPECT_EQ(low, 0);
      EXPECT_EQ(none, kLoads - high);
    }
  }
  // Two seconds of each: the light rain holds far fewer drops.
  auto dropsAfter = [&](const char* path) {
    load();
    object("/Weather/Rain High").setActive(false);
    object("/Weather/Rain Low").setActive(false);
    object(path).setActive(true);
    for (int f = 0; f < 120; ++f) engine.runFrame(kFrame);
    return object(path).get<cb::ParticleSystem>()->particleCount();
  };
  const int full = dropsAfter("/Weather/Rain High"), light = dropsAfter("/Weather/Rain Low");
  EXPECT_GT(full, 500);
  EXPECT_LE(light * 3, full);
  EXPECT_GT(light, 0);
}

// Night: the bus's lamp glow and the traffic's headlights on, the night sky and ambient colour,
// and the lit windows shine; by day all off again.
TEST_F(WeatherWorld, NightSwitchesTheLightsSkyAndAmbient) {
  struct Case {
    int weather;
    bool night;
  };
  for (const Case& c : {Case{1, true}, Case{0, false}, Case{7, false}}) {
    SCOPED_TRACE(c.weather);
    game::GameManager::Instance()->selectedWeather = c.weather;
    load();
    auto* handler = object("/Weather").get<game::WeatherHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(object("/Bus/Headlights").activeSelf(), c.night);
    EXPECT_EQ(object("/Traffic").get<cb::TrafficManager>()->headlights, c.night);
    const cb::RenderSettings& look = cb::RenderSettings::current();
    const glm::vec4 ambient = c.night ? handler->nightColor : handler->dayColor;
    const bool raining =
        object("/Weather/Rain High").activeSelf() || object("/Weather/Rain Low").activeSelf();
    if (!raining) {
      EXPECT_EQ(look.ambientColor, glm::vec3(ambient));
      EXPECT_EQ(look.skyTopColor, glm::vec3(handler->skyBoxes[c.night ? 1 : 0]->color));
    }
    EXPECT_EQ(look.emissionStrength, c.night ? 1.0f : 0.0f);
  }
}

}  // namespace
