// The bank itself, with clips and recipes of the test's own: the game's sounds are tested with
// the game.

#include <gtest/gtest.h>

#include "engine/audio/sound_bank.hpp"
#include "engine/core/log.hpp"

namespace {

cb::AudioClipPtr flat(const std::string& name) {
  return cb::AudioClip::make(name, 1, std::vector<float>(480, 0.1f));
}

TEST(SoundBank, MakesAClipFromItsRecipeOnFirstUseAndKeepsIt) {
  cb::SoundBank bank;
  EXPECT_TRUE(bank.names().empty());
  int made = 0;
  // The recipe captures `made` by reference, so the count shows how often the bank really ran it.
  bank.addRecipe("boop", [&] {
    ++made;
    return flat("boop");
  });
  bank.addRecipe("beep", [] { return flat("beep"); });
  EXPECT_TRUE(bank.has("boop"));
  EXPECT_FALSE(bank.isMade("boop"));
  auto first = bank.clip("boop");
  ASSERT_TRUE(first);
  EXPECT_TRUE(bank.isMade("boop"));
  EXPECT_FALSE(bank.isMade("beep"));
  EXPECT_EQ(bank.clip("boop"), first);
  // Only "beep" is still to be made. "boop" is passed over, which keeps `made` at 1.
  bank.makeAll();
  EXPECT_TRUE(bank.isMade("beep"));
  EXPECT_EQ(made, 1);
  // Names come back sorted, not in the order of adding: "boop" was added first.
  EXPECT_EQ(bank.names(), (std::vector<std::string>{"beep", "boop"}));
}

TEST(SoundBank, AnUnknownNameGivesNothingAndOneLogLine) {
  cb::SoundBank bank;
  cb::LogCapture log;
  EXPECT_FALSE(bank.clip("trumpet"));
  // The second miss gives nothing again but adds no line.
  EXPECT_FALSE(bank.clip("trumpet"));
  EXPECT_EQ(log.count("trumpet"), 1);
}

TEST(SoundBank, TakesMadeClipsAndSaysWhenARecipeMakesNothing) {
  cb::SoundBank bank;
  // No name is passed: the clip goes in under its own.
  bank.add(flat("beep"));
  EXPECT_EQ(bank.clip("beep")->frames(), 480u);
  // A recipe may return null. The bank then hands out nothing and logs it.
  bank.addRecipe("broken", [] { return cb::AudioClipPtr(); });
  cb::LogCapture log;
  EXPECT_FALSE(bank.clip("broken"));
  EXPECT_EQ(log.count("made nothing"), 1);
}

}  // namespace
