#pragma once
// What a rewarded ad pays out, and to whom: the behaviour of the running scene that implements
// the kind earned. The facade outlives every scene, so it looks the receiver up in the scene the
// reward arrives in (one lookup per reward, never per frame); a scene without one gets nothing.

namespace game {

// Coins (150 for a watched ad): the main menu's controller in the menu, the gameplay controller
// in a level.
class CoinsRewardReceiver {
 public:
  virtual void coinsUpdate(int coins) = 0;

 protected:
  ~CoinsRewardReceiver() = default;
};

// Half a tank of fuel: the gameplay controller.
class FuelRewardReceiver {
 public:
  virtual void afterWatchVideoFillFuel() = 0;

 protected:
  ~FuelRewardReceiver() = default;
};

// A minute more for the task: the task controller.
class TaskTimeRewardReceiver {
 public:
  virtual void afterWatchVideo2XCoin() = 0;

 protected:
  ~TaskTimeRewardReceiver() = default;
};

}  // namespace game
