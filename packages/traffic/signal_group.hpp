#pragma once
// The signals of one crossing: runs the fixed-time cycle (see SignalTiming) on the physics clock
// and switches the lamps of its lights, each by the axis of its approach. Cars ask it whether
// they may pass a stop line.

#include <vector>

#include "engine/core/behaviour.hpp"
#include "packages/traffic/signal_timing.hpp"
#include "packages/traffic/traffic_light.hpp"

namespace cb {

class SignalGroup : public Behaviour {
 public:
  float greenTime = 12.0f;
  float yellowTime = 3.0f;
  float allRedTime = 2.0f;
  // Seconds into the cycle at set-up, so neighbouring crossings need not change together.
  float offset = 0.0f;
  bool running = true;
  // Unset: the TrafficLights on this object and below it, found at set-up.
  std::vector<Ref<TrafficLight>> lights;

  SignalTiming timing() const { return {greenTime, yellowTime, allRedTime}; }
  SignalState state() const { return timing().at(clock_); }
  SignalPhase phase() const { return state().phase; }
  Lamp lamp(Approach approach) const { return lampFor(phase(), axisOf(approach)); }
  bool isRed(Approach approach) const { return lamp(approach) == Lamp::Red; }
  // Whether a car `distance` metres before the stop line at `speed` goes on: always on green,
  // never on red; on yellow when it reaches the line before the yellow ends, or when it could
  // not stop before the line braking at `braking` m/s².
  bool canPass(Approach approach, float distance, float speed, float braking) const;
  // The first light facing that approach, or null.
  TrafficLight* light(Approach approach) const;

  // Seconds into the cycle; setting it switches the lamps at once.
  double clock() const { return clock_; }
  void setClock(double seconds);

  void awake() override;
  void fixedUpdate() override;
  void describe(Fields& f) override;

 private:
  void apply();
  double clock_ = 0;
};

}  // namespace cb
