/*
 * Makes the game's sounds from their recipes and measures the samples: length, peak, DC offset and
 * how the ends meet. The parameterised checks read one bank that is filled once and shared, with a
 * table row giving the limits for each clip. The remaining tests build banks of their own, because
 * they look at registration, making on first use and repeatability, which a bank already filled
 * could not show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_bank.hpp"
#include "engine/core/log.hpp"
#include "game/state/sound_names.hpp"
#include "game/state/sound_recipes.hpp"

namespace {

using namespace game::sounds;

// A bank with the game's recipes and nothing else.
cb::SoundBank gameBank() {
  cb::SoundBank bank;
  game::registerSounds(bank);
  return bank;
}

// Made once for the whole program: every check below reads the same clips.
cb::SoundBank& madeBank() {
  // Built on the first call and never deleted, so references to its clips stay valid until the
  // program ends.
  static cb::SoundBank* bank = [] {
    auto* b = new cb::SoundBank(gameBank());
    b->makeAll();
    return b;
  }();
  return *bank;
}

struct ClipCase {
  std::string_view name;
  double minSeconds, maxSeconds;
  bool loop;
};

// The last column is whether the clip loops; it also decides which join rule applies. A new sound
// needs a row here, or HoldsExactlyTheNamedClips fails.
const ClipCase kClipCases[] = {
    {kClick, 0.02, 0.2, false},    {kClickSoft, 0.02, 0.2, false}, {kTick, 0.02, 0.2, false},
    {kWhoosh, 0.2, 1.0, false},    {kWhooshSoft, 0.2, 1.0, false}, {kSlideWhoosh, 0.15, 0.8, false},
    {kCash, 0.3, 1.5, false},      {kSuccess, 0.5, 2.5, false},    {kFail, 0.5, 2.0, false},
    {kMusicMenu, 8, 16, true},     {kMusicCruise, 8, 16, true},    {kMusicRush, 8, 16, true},
    {kMusicNight, 8, 16, true},    {kBusEngine, 1, 4, true},       {kDoorOpen, 0.5, 2.0, false},
    {kDoorClose, 0.5, 2.0, false}, {kStop, 0.4, 2.0, false},       {kHorn, 0.3, 1.5, false},
    {kRain, 3, 12, true},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so clip names have to keep to that.
std::string caseName(const ::testing::TestParamInfo<ClipCase>& info) {
  return std::string(info.param.name);
}

class BankClip : public ::testing::TestWithParam<ClipCase> {
 protected:
  // ASSERT can't be used in a function that returns a value, so a missing clip is reported and an
  // empty one stands in. The reference outlives the local handle because the shared bank keeps the
  // clip.
  const cb::AudioClip& clip() {
    auto c = madeBank().clip(GetParam().name);
    EXPECT_TRUE(c) << GetParam().name;
    static const cb::AudioClip empty("empty", 1, {});
    return c ? *c : empty;
  }
};

TEST_P(BankClip, HasASaneLengthAndLevel) {
  const auto& c = clip();
  EXPECT_EQ(c.name(), GetParam().name);
  EXPECT_GE(c.length(), GetParam().minSeconds);
  EXPECT_LE(c.length(), GetParam().maxSeconds);
  EXPECT_EQ(c.seamless(), GetParam().loop);
  float peak = 0;
  for (float s : c.samples()) {
    // Checked before the peak: std::max(peak, NaN) returns peak, so a NaN would otherwise go
    // unnoticed.
    ASSERT_TRUE(std::isfinite(s));
    peak = std::max(peak, std::fabs(s));
  }
  EXPECT_LE(peak, 1.0f);
  // Moderate: nothing comes near full scale, and nothing is too quiet to hear over the music.
  EXPECT_LE(peak, 0.71f);
  EXPECT_GE(peak, 0.3f);
}

TEST_P(BankClip, HasNoDcOffset) {
  const auto& c = clip();
  for (int ch = 0; ch < c.channels(); ++ch) {
    // Summed in double so that rounding over a long clip doesn't blur a mean compared with 0.001.
    double sum = 0;
    for (std::size_t i = 0; i < c.frames(); ++i) sum += c.sample(i, ch);
    EXPECT_LT(std::fabs(sum / static_cast<double>(c.frames())), 1e-3) << "channel " << ch;
  }
}

// A loop's last frame must run into its first like any two neighbours near the join; a one-shot
// must start and end at silence. Either way, no click.
TEST_P(BankClip, JoinsWithoutAClick) {
  const auto& c = clip();
  const std::size_t n = c.frames();
  // Keeps the two 200-frame windows at the start and end from overlapping, and the indices below
  // in range.
  ASSERT_GT(n, 400u);
  for (int ch = 0; ch < c.channels(); ++ch) {
    if (GetParam().loop) {
      float neighbours = 0;
      for (std::size_t i = 1; i < 200; ++i) {
        neighbours = std::max(neighbours, std::fabs(c.sample(i, ch) - c.sample(i - 1, ch)));
        neighbours = std::max(neighbours, std::fabs(c.sample(n - i, ch) - c.sample(n - i - 1, ch)));
      }
      const float join = std::fabs(c.sample(0, ch) - c.sample(n - 1, ch));
      // The join may be half as large again as the steepest step nearby: with 0.02 the limit is
      // 0.0301. The small constant leaves room when both ends are almost silent.
      EXPECT_LE(join, 1.5f * neighbours + 1e-4f) << "channel " << ch;
    } else {
      EXPECT_LT(std::fabs(c.sample(0, ch)), 1e-3f) << "channel " << ch;
      EXPECT_LT(std::fabs(c.sample(n - 1, ch)), 1e-3f) << "channel " << ch;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GameSounds, BankClip, ::testing::ValuesIn(kClipCases), caseName);

TEST(GameSounds, HoldsExactlyTheNamedClips) {
  std::vector<std::string> expected(kAll.begin(), kAll.end());
  std::sort(expected.begin(), expected.end());
  // Whole sorted lists are compared, so a missing, extra or repeated name fails.
  EXPECT_EQ(gameBank().names(), expected);
  std::vector<std::string> checked;
  for (const auto& c : kClipCases) checked.emplace_back(c.name);
  std::sort(checked.begin(), checked.end());
  EXPECT_EQ(checked, expected);  // the table above checks every one
}

TEST(GameSounds, TheGamesRecipesLeaveAClipTheBankHasAlone) {
  cb::SoundBank bank;
  bank.add(cb::AudioClip::make(std::string(kClick), 1, std::vector<float>(480, 0.1f)));
  game::registerSounds(bank);
  EXPECT_EQ(bank.clip(kClick)->frames(), 480u);
  EXPECT_TRUE(bank.has(kHorn));
}

TEST(GameSounds, MakesAClipOnFirstUseAndKeepsIt) {
  cb::SoundBank bank = gameBank();
  EXPECT_FALSE(bank.isMade(kClick));
  auto first = bank.clip(kClick);
  ASSERT_TRUE(first);
  EXPECT_TRUE(bank.isMade(kClick));
  // Asking for one clip must not make the others.
  EXPECT_FALSE(bank.isMade(kMusicMenu));
  EXPECT_EQ(bank.clip(kClick), first);
}

TEST(GameSounds, MakesTheSameSoundsEveryRun) {
  // This bank makes just two clips while the shared one makes them all, so equal samples also show
  // that a recipe's result doesn't depend on what was made before it.
  cb::SoundBank other = gameBank();
  for (auto name : {kWhoosh, kRain})
    EXPECT_EQ(other.clip(name)->samples(), madeBank().clip(name)->samples()) << name;
}

}  // namespace
