// Keyed recipes kept on disk: made once, read back bit for bit in a later bank, and made again
// whenever the file is missing, cut short, damaged or of another key.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/clip_cache.hpp"
#include "engine/audio/sound_bank.hpp"
#include "engine/core/log.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<float> ramp() {
  std::vector<float> s(2 * 4800);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i % 997) / 997.0f - 0.5f;
  return s;
}

class ClipCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("clip-cache-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A bank with one keyed recipe over the test's folder; `made` counts the times it synthesized.
  cb::SoundBank bank(const std::string& key = "song r1") {
    cb::SoundBank b;
    b.setCache(cb::ClipCache(dir));
    b.addRecipe(
        "loop",
        [this] {
          ++made;
          return cb::AudioClip::make("loop", 2, ramp(), true);
        },
        key);
    b.addRecipe("blip", [this] {
      ++made;
      return cb::AudioClip::make("blip", 1, std::vector<float>(48, 0.2f));
    });
    return b;
  }

  // A keyed "loop" over a cache folder that cannot be made (a file stands in its place).
  cb::SoundBank unwritableBank() {
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "a file where the folder should be";
    cb::SoundBank b;
    b.setCache(cb::ClipCache(dir / "blocker"));
    b.addRecipe(
        "loop", [] { return cb::AudioClip::make("loop", 2, ramp()); }, "k");
    return b;
  }

  fs::path dir;
  int made = 0;
};

TEST_F(ClipCacheTest, AKeyedClipIsMadeOnceAndReadBackAsItWasMade) {
  auto first = bank().clip("loop");
  ASSERT_TRUE(first);
  EXPECT_EQ(made, 1);
  auto again = bank();
  again.make({"loop", "blip"});
  auto read = again.clip("loop");
  EXPECT_EQ(made, 2) << "only the unkeyed clip is made again";
  ASSERT_TRUE(read);
  EXPECT_EQ(read->samples(), first->samples());
  EXPECT_EQ(read->channels(), 2);
  EXPECT_TRUE(read->seamless());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "no temporary file is left";
}

TEST_F(ClipCacheTest, ABadFileOrAnotherKeyIsIgnoredAndRebuilt) {
  cb::Log::get().takeLines();
  const auto file = cb::ClipCache(dir).fileFor("loop", "song r1");
  const auto reference = bank().clip("loop")->samples();
  const auto size = fs::file_size(file);
  struct Case {
    const char* what;
    void (*spoil)(const fs::path&, std::uintmax_t);
  };
  const Case cases[] = {
      {"cut short", [](const fs::path& f, std::uintmax_t n) { fs::resize_file(f, n - 5); }},
      {"empty", [](const fs::path& f, std::uintmax_t) { fs::resize_file(f, 0); }},
      {"longer", [](const fs::path& f, std::uintmax_t) { std::ofstream(f, std::ios::app) << "x"; }},
      {"a sample changed",
       [](const fs::path& f, std::uintmax_t n) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(static_cast<std::streamoff>(n - 8));
         io.put('\x7f');
       }},
      {"garbage",
       [](const fs::path& f, std::uintmax_t n) {
         std::ofstream(f, std::ios::trunc) << std::string(n, 'z');
       }},
  };
  for (const auto& c : cases) {
    c.spoil(file, size);
    made = 0;
    auto clip = bank().clip("loop");
    ASSERT_TRUE(clip) << c.what;
    EXPECT_EQ(made, 1) << c.what;
    EXPECT_EQ(clip->samples(), reference) << c.what;
    EXPECT_EQ(fs::file_size(file), size) << c.what << ": the file is written again";
  }
  made = 0;
  bank("song r2").clip("loop");
  EXPECT_EQ(made, 1) << "a changed recipe key never reads the old file";
  EXPECT_NE(cb::ClipCache(dir).fileFor("loop", "song r1"),
            cb::ClipCache(dir).fileFor("loop", "song r2"));
}

TEST_F(ClipCacheTest, AFolderThatCannotBeWrittenStillGivesTheClip) {
  cb::SoundBank b = unwritableBank();
  cb::Log::get().takeLines();
  EXPECT_TRUE(b.clip("loop"));
  bool warned = false;
  for (auto& l : cb::Log::get().takeLines())
    warned |= l.text.find("sound cache") != std::string::npos;
  EXPECT_TRUE(warned);
}

// A loop is megabytes: the bank holds a cached clip only while someone plays it and reads it
// back from its file after; clips with no file (unkeyed, or the file not written) stay held.
TEST_F(ClipCacheTest, ACachedClipIsHeldOnlyWhileInUseAndReadBackAfter) {
  cb::SoundBank b = bank();
  b.make({"loop", "blip"});
  EXPECT_EQ(made, 2);
  EXPECT_FALSE(b.isMade("loop")) << "made into its file, not kept";
  EXPECT_TRUE(b.isMade("blip"));
  auto playing = b.clip("loop");
  ASSERT_TRUE(playing);
  EXPECT_EQ(made, 2) << "read from the file";
  EXPECT_EQ(b.clip("loop"), playing) << "one copy while it plays";
  const std::vector<float> samples = playing->samples();
  playing.reset();
  EXPECT_FALSE(b.isMade("loop"));
  b.make({"loop"});
  EXPECT_FALSE(b.isMade("loop")) << "its file is there: nothing to make";
  auto again = b.clip("loop");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->samples(), samples);
  EXPECT_EQ(made, 2);

  fs::remove_all(dir);
  again.reset();
  EXPECT_TRUE(b.clip("loop")) << "a file gone is made again";
  EXPECT_EQ(made, 3);

  cb::SoundBank unwritable = unwritableBank();
  EXPECT_TRUE(unwritable.clip("loop"));
  EXPECT_TRUE(unwritable.isMade("loop")) << "with no file it stays held";
}

}  // namespace
