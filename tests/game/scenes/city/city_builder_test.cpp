#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "game/scenes/city/city_builder.hpp"

TEST(City, Builds) {
  cb::Engine engine;
  game::CityObjects objects;
  engine.registerScene("City", [&](cb::Scene& s) { game::buildCity(s, game::makeCityPlan(1), objects); });
  engine.loadSceneNow("City");
  std::printf("objects %zu behaviours %zu\n", engine.activeScene()->objectCount(), engine.behaviourCount());
}
