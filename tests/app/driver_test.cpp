/*
 * Drives app::Driver inside the test process: each request goes in as one line of JSON text, and
 * the parsed reply is checked together with the engine objects and the settings store it should
 * have touched. Every test starts from the same small scene with two Lamp components, one of them
 * on an inactive object, and from an empty settings directory. Requests share one engine and one
 * driver within a test, so later checks build on the state left by earlier ones, above all the
 * frame count and the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "engine/core/core.hpp"
#include "engine/core/statics.hpp"
#include "engine/store/settings_store.hpp"
#include "game/scenes/scenes.hpp"

namespace {

using nlohmann::json;

// A component with a field of each kind the requests convert: integer, float, string, object
// reference, component reference and integer list. Requests reach only what describe() and
// operations() publish, under the names given there, so renaming a string there breaks the
// requests and not the build.
struct Lamp : cb::Behaviour {
  int level = 1;
  float brightness = 0.5f;
  std::string label = "north";
  cb::Ref<cb::SceneObject> pole;
  cb::Ref<Lamp> twin;
  std::vector<int> cycle{1, 2, 3};
  // Counts the calls so that a test can tell one run of the operation from none or two.
  int toggles = 0;
  void toggle() { ++toggles; }
  void setLevel(int l) { level = l; }
  void describe(cb::Fields& f) override {
    f.field("level", level);
    f.field("brightness", brightness);
    f.field("label", label);
    f.field("pole", pole);
    f.field("twin", twin);
    f.field("cycle", cycle);
    f.field("toggles", toggles);
  }
  // The two shapes of operation: toggle is called without "arg", setLevel with one integer in it.
  void operations(cb::Operations& ops) override {
    ops.add("toggle", &Lamp::toggle);
    ops.add("setLevel", &Lamp::setLevel);
  }
};

class DriverTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's directory.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("driver-test-" + std::to_string(::getpid()));
  cb::Engine engine;
  std::unique_ptr<cb::SettingsStore> store;
  std::unique_ptr<app::Driver> driver;

  void SetUp() override {
    // Clears what an earlier process with the same id may have left; a stored "Coins" would break
    // the check that the key does not exist yet.
    std::filesystem::remove_all(dir);
    store = cb::SettingsStore::open(dir / "settings.db");
    // Requests to @GameManager address static state, which no object in the scene provides.
    game::registerStatics();
    // Builds /Pole, /Pole/Lamp and /Other. The Lamp under the pole is #Lamp, or index 0, and the
    // one labelled "south" is #Lamp[1], so swapping the two creations could change which Lamp the
    // tests address.
    engine.registerScene("Street", [](cb::Scene& s) {
      auto& pole = s.create("Pole");
      auto& lamp = s.create("Lamp", &pole);
      lamp.add<Lamp>()->pole = &pole;
      auto& other = s.create("Other");
      other.add<Lamp>()->label = "south";
      // Inactive on purpose: lookups by type must still count this Lamp, and a path must still
      // find its object.
      other.setActive(false);
    });
    // A second scene for the load command to switch to, so that the scene name in the state
    // visibly changes.
    engine.registerScene("Empty", [](cb::Scene&) {});
    engine.loadSceneNow("Street");
    // The step of 1/60 s is what the frame test's numbers rest on: one second is 60 frames.
    driver = std::make_unique<app::Driver>(engine, 1.0 / 60, store.get());
  }
  void TearDown() override {
    store.reset();
    std::filesystem::remove_all(dir);
  }
  // A reply that is not valid JSON makes parse throw, which fails the test.
  json ask(const json& req) { return json::parse(driver->handle(req.dump())); }
  // Takes raw text, since a json value can't be dumped as a malformed line.
  json askLine(const std::string& line) { return json::parse(driver->handle(line)); }
};

TEST_F(DriverTest, BadRequestsAnswerOkFalseWithAReason) {
  struct Case {
    std::string line;
    std::string fragment;
  };
  // The cases run from broken JSON through bad targets, fields and values to bad command
  // arguments. Each holds only a fragment of the message, so the wording around it may change.
  // "#Lamp[5]" is well formed but past the two Lamps, while "#Lamp[x]" fails as an index.
  const Case cases[] = {
      {"{not json", "malformed JSON"},
      {"[1,2]", "a request is a JSON object"},
      {R"({"id":1})", "missing \"cmd\""},
      {R"({"id":1,"cmd":7})", "\"cmd\" must be a string"},
      {R"({"id":1,"cmd":"fly"})", "unknown command 'fly'"},
      {R"({"id":1,"cmd":"get","target":"/Nowhere","field":"x"})", "no object '/Nowhere'"},
      {R"({"id":1,"cmd":"get","target":"Lamp","field":"x"})", "a target starts with"},
      {R"({"id":1,"cmd":"get","target":"#Lamp[x]","field":"x"})", "bad index"},
      {R"({"id":1,"cmd":"get","target":"#Lamp[5]","field":"level"})", "no Lamp[5]"},
      {R"({"id":1,"cmd":"get","target":"@Nothing","field":"x"})", "no static state 'Nothing'"},
      {R"({"id":1,"cmd":"get","target":"#Lamp","field":"missing"})", "no field 'missing'"},
      {R"({"id":1,"cmd":"get","target":"/Pole","component":"Door","field":"x"})", "has no Door"},
      {R"({"id":1,"cmd":"set","target":"#Lamp","field":"level","value":"high"})",
       "expected a number"},
      {R"({"id":1,"cmd":"set","target":"#Lamp","field":"level","value":1.5})",
       "expected an integer"},
      {R"({"id":1,"cmd":"set","target":"#Lamp","field":"twin","value":"/Pole"})", "is not a Lamp"},
      {R"({"id":1,"cmd":"set","target":"#Lamp","field":"pole","value":"/Gone"})",
       "no target '/Gone'"},
      {R"({"id":1,"cmd":"set","target":"#Lamp","field":"level"})", "missing \"value\""},
      {R"({"id":1,"cmd":"set","target":"/Pole","field":"activeInHierarchy","value":true})",
       "read-only"},
      {R"({"id":1,"cmd":"call","target":"#Lamp","op":"explode"})", "no operation 'explode'"},
      {R"({"id":1,"cmd":"call","target":"#Lamp","op":"toggle","arg":[1]})", "\"arg\" must be"},
      {R"({"id":1,"cmd":"frames","n":-1})", "between 0 and"},
      {R"({"id":1,"cmd":"frames","n":"3"})", "must be a number"},
      {R"({"id":1,"cmd":"load","scene":"Moon"})", "no scene 'Moon'"},
      {R"({"id":1,"cmd":"store.get","key":"Coins","type":"double"})",
       "must be int, float or string"},
      {R"({"id":1,"cmd":"store.set","key":"Coins","type":"int","value":"x"})", "does not fit"},
  };
  for (const Case& c : cases) {
    json reply = askLine(c.line);
    EXPECT_EQ(reply["ok"], false) << c.line;
    // A reply without "error" yields an empty string here, in which no fragment is found, so a
    // missing reason fails the check too.
    EXPECT_NE(reply.value("error", std::string()).find(c.fragment), std::string::npos)
        << c.line << " -> " << reply.dump();
  }
  // Still alive and answering.
  EXPECT_EQ(ask({{"id", 9}, {"cmd", "state"}})["ok"], true);
}

TEST_F(DriverTest, GetSetAndCallThroughEveryKindOfTarget) {
  EXPECT_EQ(ask({{"id", 1},
                 {"cmd", "get"},
                 {"target", "@GameManager"},
                 {"field", "currentSelectedBus"}})["value"],
            2);
  EXPECT_EQ(ask({{"id", 2}, {"cmd", "get"}, {"target", "#Lamp"}, {"field", "label"}})["value"],
            "north");
  // Inactive objects are still reachable by type.
  EXPECT_EQ(ask({{"id", 3}, {"cmd", "get"}, {"target", "#Lamp[1]"}, {"field", "label"}})["value"],
            "south");
  // An object reference comes back as a JSON object whose "path" names the target.
  EXPECT_EQ(ask({{"cmd", "get"}, {"target", "/Pole/Lamp"}, {"field", "pole"}})["value"]["path"],
            "/Pole");
  // List indexes start at 0: in {1, 2, 3}, cycle[2] is 3.
  EXPECT_EQ(ask({{"cmd", "get"}, {"target", "/Pole/Lamp"}, {"field", "cycle[2]"}})["value"], 3);

  EXPECT_EQ(ask({{"cmd", "set"},
                 {"target", "/Pole/Lamp"},
                 {"field", "brightness"},
                 {"value", 0.75}})["ok"],
            true);
  // The value is an object's path, yet the field holds a component: the reference ends up at the
  // Lamp on /Other. The same request with /Pole is refused in the test above, as that object has
  // no Lamp.
  EXPECT_EQ(
      ask({{"cmd", "set"}, {"target", "#Lamp"}, {"field", "twin"}, {"value", "/Other"}})["ok"],
      true);
  // Setting a list replaces it whole, so three entries become two.
  EXPECT_EQ(ask({{"cmd", "set"}, {"target", "#Lamp"}, {"field", "cycle"}, {"value", {4, 5}}})["ok"],
            true);
  EXPECT_EQ(
      ask({{"cmd", "set"}, {"target", "/Pole"}, {"field", "position"}, {"value", {1, 2, 3}}})["ok"],
      true);
  EXPECT_EQ(ask({{"cmd", "set"},
                 {"target", "@GameManager"},
                 {"field", "selectedLevel"},
                 {"value", 4}})["ok"],
            true);
  // Reads the component directly, so that a fault shared by set and get could not hide. The
  // pointer is used to the end of the test, which holds because no request here loads a scene.
  auto* lamp = engine.findByPath("/Pole/Lamp")->get<Lamp>();
  EXPECT_FLOAT_EQ(lamp->brightness, 0.75f);
  EXPECT_EQ(lamp->twin.get(), engine.findByPath("/Other")->get<Lamp>());
  EXPECT_EQ(lamp->cycle, (std::vector<int>{4, 5}));
  EXPECT_EQ(ask({{"cmd", "find"}, {"target", "/Pole/Lamp"}})["position"], json({1, 2, 3}));
  EXPECT_EQ(ask({{"cmd", "get"}, {"target", "@GameManager"}, {"field", "selectedLevel"}})["value"],
            4);

  EXPECT_EQ(ask({{"cmd", "call"}, {"target", "/Pole/Lamp"}, {"op", "toggle"}})["ok"], true);
  EXPECT_EQ(ask({{"cmd", "call"}, {"target", "#Lamp"}, {"op", "setLevel"}, {"arg", 3}})["ok"],
            true);
  EXPECT_EQ(lamp->toggles, 1);
  EXPECT_EQ(lamp->level, 3);

  // Both Lamps are listed, the inactive one included, with the one under the pole first.
  json objects = ask({{"cmd", "objects"}, {"type", "Lamp"}})["objects"];
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]["path"], "/Pole/Lamp");
  // For find, a missing object is an ordinary answer with "exists" false, whereas get on a missing
  // path is an error.
  EXPECT_EQ(ask({{"cmd", "find"}, {"target", "/Nope"}})["exists"], false);
}

TEST_F(DriverTest, FramesAdvanceStateLoadStoreAndLog) {
  EXPECT_EQ(ask({{"cmd", "frames"}, {"n", 3}})["frame"], 3);
  // Three frames and then one second make 63 steps of 1/60 s, which is 1.05 s of real time; the
  // state below reports the same 63 frames.
  EXPECT_NEAR(ask({{"cmd", "advance"}, {"seconds", 1.0}})["realTime"].get<double>(), 1.05, 1e-9);
  json state = ask({{"cmd", "state"}});
  EXPECT_EQ(state["scene"], "Street");
  EXPECT_EQ(state["frame"], 63);
  EXPECT_EQ(state["timeScale"], 1.0);

  EXPECT_EQ(ask({{"cmd", "load"}, {"scene", "Empty"}})["ok"], true);
  EXPECT_EQ(ask({{"cmd", "state"}})["scene"], "Empty");

  // A key never written is reported as not existing, with no error.
  EXPECT_EQ(ask({{"cmd", "store.get"}, {"key", "Coins"}, {"type", "int"}})["exists"], false);
  EXPECT_EQ(ask({{"cmd", "store.set"}, {"key", "Coins"}, {"type", "int"}, {"value", 900}})["ok"],
            true);
  json coins = ask({{"cmd", "store.get"}, {"key", "Coins"}, {"type", "int"}});
  EXPECT_EQ(coins["exists"], true);
  EXPECT_EQ(coins["value"], 900);
  // The store itself must hold the value, not just the driver's reply.
  EXPECT_EQ(store->getInt("Coins"), 900);

  // Each log request returns the lines gathered since the one before. This first one empties the
  // backlog, so the next holds the new line and the last holds nothing.
  ask({{"cmd", "log"}});
  cb::logInfo("a line for the driver");
  json lines = ask({{"cmd", "log"}})["lines"];
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["text"], "a line for the driver");
  EXPECT_TRUE(ask({{"cmd", "log"}})["lines"].empty());

  // The id is echoed as it was sent, here a string where other requests use numbers.
  EXPECT_EQ(ask({{"id", "q"}, {"cmd", "quit"}})["id"], "q");
  EXPECT_TRUE(driver->quitRequested());
}

}  // namespace
