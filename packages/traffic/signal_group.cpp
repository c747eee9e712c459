#include "packages/traffic/signal_group.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"

namespace cb {

bool SignalGroup::canPass(Approach approach, float distance, float speed, float braking) const {
  const SignalState s = state();
  switch (lampFor(s.phase, axisOf(approach))) {
    case Lamp::Green:
      return true;
    case Lamp::Red:
      return false;
    case Lamp::Yellow: {
      if (distance <= speed * static_cast<float>(s.timeLeft)) return true;
      return braking > 0 && speed * speed / (2 * braking) > distance;
    }
  }
  return false;
}

TrafficLight* SignalGroup::light(Approach approach) const {
  for (auto& l : lights)
    if (TrafficLight* t = l.get(); t && t->approach == approach) return t;
  return nullptr;
}

void SignalGroup::setClock(double seconds) {
  clock_ = seconds;
  apply();
}

void SignalGroup::awake() {
  if (lights.empty())
    for (TrafficLight* t : object().getAllInChildren<TrafficLight>(true)) lights.emplace_back(t);
  clock_ = offset;
  apply();
}

void SignalGroup::fixedUpdate() {
  if (!running) return;
  clock_ += time().deltaTime;
  apply();
}

// Every step, not only on a change of phase, so a light added late (or a lamp switched by
// someone else) shows the right lamp within a step; lights skip lamps already right.
void SignalGroup::apply() {
  const SignalPhase p = phase();
  for (auto& l : lights)
    if (TrafficLight* t = l.get()) t->show(lampFor(p, axisOf(t->approach)));
}

void SignalGroup::describe(Fields& f) {
  f.field("greenTime", greenTime);
  f.field("yellowTime", yellowTime);
  f.field("allRedTime", allRedTime);
  f.field("offset", offset);
  f.field("running", running);
  f.field("lights", lights);
}

}  // namespace cb
