// One way to reach a piece of the engine: what the engine was given, then its systems, then the
// process's own.

#include <gtest/gtest.h>

#include "engine/core/core.hpp"

namespace {

struct Clock : cb::EngineSystem {};
struct FastClock : Clock {};
struct Weather : cb::EngineSystem {};
// A piece the process has one of, found by its own current().
struct Mailbox {
  static inline Mailbox* latest = nullptr;
  static Mailbox* current() { return latest; }
};

struct Asker : cb::Behaviour {};

TEST(Service, ProvidedThenSystemsThenTheProcesssOwn) {
  cb::Engine engine;
  FastClock fast;
  engine.addSystem(&fast);
  EXPECT_EQ(engine.service<Clock>(), &fast) << "a system is found by any of its classes";
  EXPECT_EQ(engine.service<FastClock>(), &fast);
  EXPECT_EQ(engine.service<Weather>(), nullptr);
  Weather weather;
  engine.addSystem(&weather);
  EXPECT_EQ(engine.service<Weather>(), &weather) << "a system added later is seen";

  Clock own;
  engine.provide<Clock>(&own);
  EXPECT_EQ(engine.service<Clock>(), &own) << "what the engine is given comes first";
  engine.provide<Clock>(nullptr);
  EXPECT_EQ(engine.service<Clock>(), &fast);
  engine.removeSystem(&fast);
  EXPECT_EQ(engine.service<Clock>(), nullptr) << "a removed system is not handed out";
  EXPECT_EQ(engine.system<Weather>(), &weather);

  EXPECT_EQ(engine.service<cb::Random>(), &cb::Random::get());
  EXPECT_EQ(engine.service<Mailbox>(), nullptr);
  Mailbox box;
  Mailbox::latest = &box;
  EXPECT_EQ(engine.service<Mailbox>(), &box);
  Mailbox::latest = nullptr;

  auto* asker = engine.createObject("asker").add<Asker>();
  EXPECT_EQ(asker->service<Weather>(), &weather);
}

}  // namespace
