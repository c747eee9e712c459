#include "game/trips/passengersmanager.hpp"

#include <algorithm>

#include "engine/core/random.hpp"
#include "game/play/scene_switches.hpp"
#include "game/state/game_manager.hpp"

namespace game {

void passengersmanager::awake() {
  This = this;
  TripPassengersManager::registered = this;
}

void passengersmanager::onDestroy() {
  if (This.get() == this) This.reset();
  if (TripPassengersManager::registered.get() == this) TripPassengersManager::registered = nullptr;
}

void passengersmanager::OnEnable() {
  for (std::size_t i = 0; i < passengerpickingpoint.size(); ++i) {
    setShown(passengerpickingpoint[i], false);
    // A scene with fewer drop points than pick-up points switches off the ones it has.
    if (i < passengerdrops.size()) setShown(passengerdrops[i], false);
  }
  fed = 0;
  thisSet_.clear();
}

void passengersmanager::Start() {
  // A set never holds a point twice, so it is at most as large as the scene has points.
  const int wanted = std::min<int>(GameManager::Instance()->selectedLevel + 1,
                                   static_cast<int>(passengerpickingpoint.size()));
  for (int i = 0; i < wanted; ++i) randamize();
}

bool passengersmanager::chosen(int k) const {
  return std::find(prev.begin(), prev.end(), k) != prev.end();
}

int passengersmanager::randamize() {
  const int count = static_cast<int>(passengerpickingpoint.size());
  if (count == 0) return -1;
  bool exhausted = true;
  for (int k = 0; k < count && exhausted; ++k) exhausted = chosen(k);
  if (exhausted) {
    // Every point has had its turn: drawing starts afresh, apart from the current set.
    prev = thisSet_;
    if (static_cast<int>(prev.size()) >= count) return -1;
  }
  cb::Random& random = cb::Random::get();
  const int k = random.range(0, count);
  if (chosen(k)) {
    random.range(0, count);
    randamize();
    return -1;
  }
  prev.push_back(k);
  thisSet_.push_back(k);
  cb::SceneObject* point = passengerpickingpoint[k].get();
  if (point) point->setActive(true);
  if (auto* camera = CutSceneCamera.get())
    camera->Enemy = point && point->childCount() > 2 ? point->child(2) : nullptr;
  return k;
}

void passengersmanager::fordroplocationrandamize() {
  if (fed < 0 || fed >= static_cast<int>(passengerdrops.size())) return;  // every drop point is out
  cb::SceneObject* drop = passengerdrops[fed].get();
  if (auto* camera = CutSceneCamera.get()) {
    if (drop) camera->EndPoint = drop->position();
    camera->object().setActive(true);
    // The flight fills the window; the driving camera draws nothing until it ends.
    if (auto* drive = camera->driveCamera.get()) drive->farClipPlane = 0;
  }
  if (drop) drop->setActive(true);
  ++fed;
}

void passengersmanager::describe(cb::Fields& f) {
  f.field("passengerpickingpoint", passengerpickingpoint);
  f.field("passengerdrops", passengerdrops);
  f.field("prev", prev);
  f.field("fed", fed);
  f.field("CutSceneCamera", CutSceneCamera);
  f.field("ActivePassenger", ActivePassenger);
}

void passengersmanager::operations(cb::Operations& ops) {
  ops.add("OnEnable", &passengersmanager::OnEnable);
  ops.add("Start", &passengersmanager::Start);
  ops.add("randamize", &passengersmanager::randamize);
  ops.add("fordroplocationrandamize", &passengersmanager::fordroplocationrandamize);
}

}  // namespace game
