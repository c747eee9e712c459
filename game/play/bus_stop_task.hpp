#pragma once
// What the stop service asks of the level's bus-stop task: guidance to the next stop, the task
// timer, and the end of the task. The task lives with the level's parts, which build on this
// library, so the gameplay controller reaches it through this base, found once at set-up.

namespace game {

class BusStopTask {
 public:
  // Arms the next stop of the task and guides the route line to it.
  virtual void nextBusStopFotPathMakerTarget() = 0;
  // Runs (true) or holds (false) the task's countdown.
  virtual void taskTimerStatus(bool status) = 0;
  virtual void resetTaskValues() = 0;
  // The level is won: the complete panel, stored progress and the result banner.
  virtual void AfterCompleteTask() = 0;

 protected:
  ~BusStopTask() = default;
};

}  // namespace game
