#pragma once
// One traffic light, facing the cars of one approach of a crossing: three lamp objects, "Red",
// "Yellow" and "Green", of which exactly one is switched on (SceneObject::setActive) at a time.
// Other code reads a lamp's own active flag to know what the light shows. Its SignalGroup
// switches it; on its own it shows red.

#include "engine/core/behaviour.hpp"
#include "packages/traffic/signal_timing.hpp"

namespace cb {

class TrafficLight : public Behaviour {
 public:
  Approach approach = Approach::South;
  // Unset lamps are found at set-up as the descendants named "Red", "Yellow" and "Green".
  Ref<SceneObject> red, yellow, green;

  void show(Lamp lamp);
  Lamp shown() const { return shown_; }
  SceneObject* lampObject(Lamp lamp) const;

  void awake() override;
  void describe(Fields& f) override;

 private:
  void findLamps();
  Lamp shown_ = Lamp::Red;
  bool warned_ = false;
};

const char* lampName(Lamp lamp);

}  // namespace cb
