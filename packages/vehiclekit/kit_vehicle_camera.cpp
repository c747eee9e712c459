/*
 * Holds the target and framing and copies them into the ChaseCamera on the same object. As
 * update() copies on each frame, values set directly on the ChaseCamera are overwritten.
 */
#include "packages/vehiclekit/kit_vehicle_camera.hpp"

#include "engine/input/input.hpp"
#include "packages/vehicle/chase_camera.hpp"

namespace cb {

ChaseCamera* KitVehicleCamera::chase() const { return object().get<ChaseCamera>(); }

void KitVehicleCamera::setTarget(SceneObject* t) {
  const bool changed = target.get() != t;
  target = t;
  // Runs before the snap, so that the ChaseCamera already has the new target.
  apply();
  if (changed && t) {
    if (ChaseCamera* c = chase()) c->snap();
  }
}

void KitVehicleCamera::setView(float d, float h, float a) {
  distance = d;
  height = h;
  angle = a;
  apply();
}

void KitVehicleCamera::nextView() {
  if (views.empty()) return;
  // Three views step 0, 1, 2, 0. The modulo also brings an index left from a longer list back into
  // range.
  view_ = (view_ + 1) % static_cast<int>(views.size());
  const KitCameraView& v = views[static_cast<std::size_t>(view_)];
  setView(v.distance, v.height, v.angle);
}

void KitVehicleCamera::update() {
  if (!viewKey.empty() && Input::get().keyDown(viewKey)) nextView();
  apply();
}

void KitVehicleCamera::apply() {
  ChaseCamera* c = chase();
  if (!c) return;
  c->target = target.get();
  c->distance = distance;
  c->height = height;
  c->orbitVertical = angle;
}

void KitVehicleCamera::describe(Fields& f) {
  f.field("target", target);
  f.field("distance", distance);
  f.field("height", height);
  f.field("angle", angle);
  f.field("viewKey", viewKey);
}

}  // namespace cb
