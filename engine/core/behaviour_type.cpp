/*
 * Keeps the registry of behaviour classes and each class's list of living behaviours. A class
 * comes in through `enrol` when `BehaviourType::of` is first used for it, and is then found by
 * name or by walking all classes.
 */
#include "engine/core/behaviour_type.hpp"

#include <map>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/operations.hpp"

namespace cb {

namespace {

std::vector<const BehaviourType*>& allTypes() {
  // Built on first use, so a class enrolled during static initialisation finds the list ready.
  static std::vector<const BehaviourType*> types;
  return types;
}

std::map<std::string, std::vector<const BehaviourType*>, std::less<>>& typesByName() {
  static std::map<std::string, std::vector<const BehaviourType*>, std::less<>> names;
  return names;
}

}  // namespace

TypeIndex nextTypeIndex() {
  // 0 stays unused, so a type that was never given an index matches nothing.
  static TypeIndex next = 1;
  return next++;
}

void BehaviourType::enrol(const BehaviourType& type) {
  allTypes().push_back(&type);
  typesByName()[std::string(type.name)].push_back(&type);
}

const std::vector<const BehaviourType*>& BehaviourType::all() { return allTypes(); }

const std::vector<const BehaviourType*>& BehaviourType::named(std::string_view name) {
  static const std::vector<const BehaviourType*> none;
  auto& names = typesByName();
  auto it = names.find(name);
  return it == names.end() ? none : it->second;
}

void BehaviourType::addLive(Behaviour& b) const {
  b.liveSlot_ = live_.size();
  live_.push_back(&b);
}

// With A, B, C listed, removing A puts C in slot 0 and leaves C, B. When `b` is itself the last,
// the final line still clears its slot, so that line must stay last.
void BehaviourType::removeLive(Behaviour& b) const {
  // The last one takes the leaving one's place.
  Behaviour* last = live_.back();
  live_[b.liveSlot_] = last;
  last->liveSlot_ = b.liveSlot_;
  live_.pop_back();
  b.liveSlot_ = Behaviour::kNotLive;
}

bool BehaviourType::castAnswer(TypeIndex target, bool yes) const {
  // New entries are 0, which reads as not yet worked out.
  if (target >= isA_.size()) isA_.resize(target + 1, 0);
  isA_[target] = yes ? 1 : -1;
  return yes;
}

}  // namespace cb
