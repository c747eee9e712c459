// The driver never dies on input: bad bytes, deep nesting, huge lines and numbers out of range
// get an error reply, every reply is valid UTF-8, and store.set stores exactly what it says.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>

#include "app/driver.hpp"
#include "app/driver_limits.hpp"
#include "engine/core/core.hpp"
#include "engine/store/settings_store.hpp"

namespace {

using nlohmann::json;

// Offers an int and a float field and an int operation, so that range checks can be tried on both
// field types and on call arguments.
struct Gauge : cb::Behaviour {
  int count = 1;
  float level = 0.5f;
  void setCount(int c) { count = c; }
  void describe(cb::Fields& f) override {
    f.field("count", count);
    f.field("level", level);
  }
  void operations(cb::Operations& ops) override { ops.add("setCount", &Gauge::setCount); }
};

class DriverRobustnessTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's directory.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("driver-robustness-" + std::to_string(::getpid()));
  cb::Engine engine;
  std::unique_ptr<cb::SettingsStore> store;
  std::unique_ptr<app::Driver> driver;

  void SetUp() override {
    cb::Log::get().setEcho(false);
    // Process ids get reused, so a directory left by an earlier run that did not finish is cleared
    // before the store opens.
    std::filesystem::remove_all(dir);
    store = cb::SettingsStore::open(dir / "settings.db");
    engine.registerScene("Panel", [](cb::Scene& s) { s.create("Gauge").add<Gauge>(); });
    engine.loadSceneNow("Panel");
    driver = std::make_unique<app::Driver>(engine, 1.0 / 60, store.get());
  }
  void TearDown() override {
    // The driver holds a plain pointer to the store and so goes first; the store is closed before
    // its directory is deleted.
    driver.reset();
    store.reset();
    std::filesystem::remove_all(dir);
  }
  // Parsing is strict about UTF-8: a reply with a bad byte fails here.
  json askLine(const std::string& line) {
    std::string reply = driver->handle(line);
    // With exceptions turned off a bad reply comes back as a discarded value, so the failure
    // message can show the start of the text.
    json parsed = json::parse(reply, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << "not valid JSON/UTF-8: " << reply.substr(0, 200);
    return parsed;
  }
};

// Gives balanced brackets, for example "[[]]" for a depth of 2.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(DriverRobustnessTest, StoreSetStoresExactlyWhatItAcknowledges) {
  struct Case {
    const char* type;
    const char* value;  // JSON text
    bool ok;
  };
  // The int cases sit on both 32-bit limits and one step beyond each, and 1.5 must be refused
  // rather than cut to 1. A float may lose precision but not overflow: 18446744073709551615 is
  // accepted and rounded, while 1e39 is above the largest float, about 3.4028e38.
  const Case cases[] = {
      {"int", "2147483647", true},
      {"int", "-2147483648", true},
      {"int", "2147483648", false},
      {"int", "-2147483649", false},
      {"int", "18446744073709551615", false},
      {"int", "1.5", false},
      {"float", "3.4e38", true},
      {"float", "-0.25", true},
      {"float", "1e300", false},
      {"float", "-1e39", false},
      {"float", "18446744073709551615", true},
      {"string", "\"caf\\u00e9\"", true},
      {"string", "5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    // Type and value together make each key unique, so after a refused set "exists" can be true
    // only if that very request stored something.
    const std::string key = std::string("k.") + c.type + c.value;
    // The value is pasted in as raw text so the driver parses the number exactly as written in the
    // table. The key goes through dump because the string cases put quotes and a backslash into
    // it.
    json reply = askLine(R"({"cmd":"store.set","key":)" + json(key).dump() + R"(,"type":")" +
                         c.type + R"(","value":)" + c.value + "}");
    EXPECT_EQ(reply["ok"], c.ok) << reply.dump();
    json stored = askLine(R"({"cmd":"store.get","key":)" + json(key).dump() + R"(,"type":")" +
                          c.type + "\"}");
    EXPECT_EQ(stored["exists"], c.ok);
    if (!c.ok) {
      EXPECT_NE(reply.value("error", "").find("does not fit"), std::string::npos) << reply.dump();
      continue;
    }
    EXPECT_EQ(reply["persisted"], true);
    EXPECT_EQ(reply["value"], stored["value"]) << "the reply gives the value as stored";
    const json sent = json::parse(c.value);
    // Floats are expected after narrowing: 3.4e38 comes back as the nearest float widened to
    // double, which differs from the number sent, whereas -0.25 survives exactly.
    EXPECT_EQ(stored["value"], std::string_view(c.type) == "float"
                                   ? json(static_cast<float>(sent.get<double>()))
                                   : sent);
  }
}

TEST_F(DriverRobustnessTest, BadInputGetsAnErrorReply) {
  // Written straight to the store, past the JSON parser, so that reading it back makes the driver
  // put bytes that are not UTF-8 into a reply. The store.get case below must still succeed, and
  // askLine rejects the reply if those bytes come through raw.
  store->setString("broken", std::string("a\xff\xfe", 3));
  struct Case {
    std::string line;
    bool ok;
    std::string fragment;
  };
  // The cases share one Gauge and run in order, which the final check relies on. For depth, 63
  // brackets inside the request's own object make 64 levels, just within the bound, and brackets
  // inside a string do not count. 4294967296 is 2^32, which would turn into 0 if it were simply
  // cut to 32 bits instead of refused.
  const Case cases[] = {
      {"\xff", false, "malformed JSON"},
      {"{\"cmd\":\"state\",\"id\":\"\xc3\"}", false, "malformed JSON"},
      {R"({"cmd":"store.get","key":"broken","type":"string"})", true, ""},
      {R"({"cmd":"state","id":)" + nested(65) + "}", false, "nested deeper than 64"},
      {R"({"cmd":"state","id":)" + nested(60000) + "}", false, "nested deeper than 64"},
      {R"({"cmd":"state","id":)" + nested(63) + "}", true, ""},
      {R"({"cmd":"state","id":"[[[[ in a string ]"})", true, ""},
      {R"({"cmd":"frames","n":1e300})", false, "between 0 and"},
      {R"({"cmd":"advance","seconds":-1e300})", false, "between 0 and"},
      {R"({"cmd":"set","target":"#Gauge","field":"count","value":1e300})", false, "between"},
      {R"({"cmd":"set","target":"#Gauge","field":"count","value":4294967296})", false, "between"},
      {R"({"cmd":"set","target":"#Gauge","field":"level","value":-1e40})", false, "between"},
      {R"({"cmd":"set","target":"#Gauge","field":"count","value":12})", true, ""},
      {R"({"cmd":"call","target":"#Gauge","op":"setCount","arg":1e300})", false, "between"},
      {R"({"cmd":"call","target":"#Gauge","op":"setCount","arg":9223372036854775807})", false,
       "between"},
      {R"({"cmd":"call","target":"#Gauge","op":"setCount","arg":7})", true, ""},
  };
  for (const Case& c : cases) {
    // Shortened because the deepest case is more than 120000 characters long.
    SCOPED_TRACE(c.line.substr(0, 80));
    json reply = askLine(c.line);
    EXPECT_EQ(reply["ok"], c.ok) << reply.dump().substr(0, 300);
    if (!c.fragment.empty()) {
      EXPECT_NE(reply.value("error", "").find(c.fragment), std::string::npos)
          << reply.dump().substr(0, 300);
    }
  }
  // The count went from 1 to 12 by the accepted set and then to 7 by the accepted call, the last
  // one to change it.
  EXPECT_EQ(askLine(R"({"cmd":"get","target":"#Gauge","field":"count"})")["value"], 7);
}

// A line longer than the bound is read to its end and refused; the next line is answered.
TEST_F(DriverRobustnessTest, AnOverlongLineIsRefusedAndTheNextAnswered) {
  // The padding alone is as long as the bound, so the whole line exceeds it whatever the constant
  // is.
  std::string big = R"({"cmd":"state","pad":")" + std::string(app::kMaxRequestBytes, 'x') + "\"}";
  std::istringstream in(big + "\n" + R"({"id":2,"cmd":"state"})" + "\n");
  std::ostringstream out;
  driver->run(in, out);
  std::istringstream replies(out.str());
  std::string first, second;
  std::getline(replies, first);
  std::getline(replies, second);
  EXPECT_NE(json::parse(first).value("error", "").find("longer than"), std::string::npos) << first;
  // The id ties this reply to the second request. Had the tail of the long line been taken as a
  // request of its own, its reply would stand here instead.
  EXPECT_EQ(json::parse(second)["id"], 2);
}

// Seeded random lines and mutations of good requests: every reply is one JSON object with "ok",
// valid UTF-8, and the driver keeps answering.
TEST_F(DriverRobustnessTest, FuzzedRequestsAlwaysGetAReply) {
  const std::vector<std::string> seeds = {
      R"({"id":1,"cmd":"get","target":"#Gauge","field":"count"})",
      R"({"id":[1,{"a":2}],"cmd":"set","target":"#Gauge","field":"level","value":0.25})",
      R"({"cmd":"call","target":"#Gauge","op":"setCount","arg":3})",
      R"({"cmd":"store.set","key":"fz","type":"int","value":5})",
      R"({"cmd":"store.set","key":"fz","type":"float","value":5.5})",
      R"({"cmd":"store.get","key":"fz","type":"string"})",
      R"({"cmd":"find","target":"/Gauge"})",
      R"({"cmd":"objects","type":"Gauge"})",
      R"({"cmd":"state"})",
      R"({"cmd":"log"})",
  };
  // Fragments that upset a parser when they land mid-request: unbalanced brackets and quotes,
  // broken UTF-8, a lone surrogate both as bytes and as an escape, and numbers too large for a
  // double or a 64-bit integer.
  const std::string pieces[] = {"[",       "]",      "{",
                                "}",       "\"",     "\\",
                                "\xff",    "\xc3",   "\xed\xa0\x80",
                                "1e400",   "-0",     "999999999999999999999",
                                "null",    ":",      ",",
                                "\\u0000", "\\ud800"};
  // The fixed seed gives the same sequence of lines on each run with the same standard library;
  // only how far the loop gets depends on the machine.
  std::mt19937_64 rng(20261225);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int runs = 0;
  for (; runs < 20000 && std::chrono::steady_clock::now() < until; ++runs) {
    std::string line = seeds[rng() % seeds.size()];
    // About one line in eight drops the seed request for 0 to 63 random bytes.
    if (rng() % 8 == 0) {
      line.assign(rng() % 64, '\0');
      for (char& ch : line) ch = static_cast<char>(rng());
    }
    // Makes one to four edits. The empty check is needed because the random line may have no bytes
    // and an erase can remove the last ones, and the modulo below would then divide by zero.
    for (int edits = 1 + static_cast<int>(rng() % 4); edits > 0 && !line.empty(); --edits) {
      std::size_t at = rng() % line.size();
      switch (rng() % 3) {
        case 0:
          line[at] = static_cast<char>(rng());
          break;
        case 1:
          line.insert(at, pieces[rng() % std::size(pieces)]);
          break;
        default:
          // Near the end of the line erase removes just what is left, so the count needs no
          // clamping.
          line.erase(at, 1 + rng() % 4);
          break;
      }
    }
    // Calls handle directly, so a newline among the random bytes stays part of the request instead
    // of splitting it.
    std::string reply = driver->handle(line);
    json parsed = json::parse(reply, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded())
        << "request: " << json(line).dump(-1, ' ', false, json::error_handler_t::replace);
    // A refusal is as good as a success here; the fuzzing checks the shape of the reply, not its
    // outcome.
    ASSERT_TRUE(parsed.is_object() && parsed.contains("ok") && parsed["ok"].is_boolean()) << reply;
  }
  // Guards against passing with hardly any requests tried, since the two-second limit can end the
  // loop early.
  EXPECT_GT(runs, 100);
  EXPECT_EQ(askLine(R"({"cmd":"state"})")["ok"], true);
}

}  // namespace
