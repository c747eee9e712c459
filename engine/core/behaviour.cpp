/*
 * Connects a behaviour to the engine that holds its object: enabling, routines and delayed calls
 * are forwarded there with this behaviour as the owner. Before it is attached there is no object
 * and so no engine, which is why most calls test `object_` first and do nothing, or answer false,
 * without it.
 */
#include "engine/core/behaviour.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace cb {

// Gives up its slot in the type's live list, so the finds cannot meet a deleted behaviour; one
// that was never attached holds no slot.
Behaviour::~Behaviour() {
  if (liveSlot_ != kNotLive) type_->removeLive(*this);
}

Engine& Behaviour::engine() const { return object_->engine(); }
const Time& Behaviour::time() const { return engine().time(); }

void Behaviour::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Unattached, only the flag changes; activation reads it later.
  if (object_) engine().behaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
  if (!object_ || destroyed_ || !object_->activeInHierarchy()) {
    logWarning("a routine of " + std::string(typeName()) + " on '" +
               (object_ ? object_->name : "?") + "' was not started: the object is inactive");
    return {};
  }
  return engine().routines().start(*this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineHandle handle) {
  if (object_) engine().routines().stop(handle);
}

void Behaviour::stopAllRoutines() {
  if (object_) engine().routines().stopAll(*this);
}

void Behaviour::invoke(std::string op, double delay) {
  // Unlike a routine, a delayed call is accepted while the object is inactive.
  if (object_ && !destroyed_) engine().delayedCalls().invoke(*this, std::move(op), delay);
}

void Behaviour::invokeRepeating(std::string op, double first, double every) {
  if (object_ && !destroyed_)
    engine().delayedCalls().invokeRepeating(*this, std::move(op), first, every);
}

void Behaviour::cancelInvoke(std::string_view op) {
  if (object_) engine().delayedCalls().cancel(*this, op);
}

void Behaviour::cancelInvoke() {
  if (object_) engine().delayedCalls().cancelAll(*this);
}

bool Behaviour::isInvoking(std::string_view op) const {
  return object_ && engine().delayedCalls().isInvoking(*this, op);
}

bool Behaviour::isInvoking() const { return object_ && engine().delayedCalls().isInvoking(*this); }

}  // namespace cb
