#include "game/scenes/rider/walker_detail.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/animator.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_registry.hpp"
#include "game/street/civlilian_walk.hpp"

namespace game {

float nearestViewDistance(const glm::vec3& at, int layer) {
  float best = std::numeric_limits<float>::infinity();
  for (const cb::Camera* c : cb::RenderRegistry::get().cameras.items()) {
    if (c->orthographic || c->targetTexture || !c->seesLayer(layer)) continue;
    const glm::vec3 d = c->object().position() - at;
    best = std::min(best, glm::dot(d, d));
  }
  return std::sqrt(best);
}

WalkerDetail::Level WalkerDetail::levelFor(float distance, Level current, bool standing) {
  const float limits[] = {kNearDistance, kMidDistance, kDrawDistance};
  int level = 0;
  for (float limit : limits) {
    // Coming back in from a farther level waits for the walker to be well inside the line.
    const bool wasBeyond = static_cast<int>(current) > level;
    if (distance < (wasBeyond ? limit - kHysteresis : limit)) break;
    ++level;
  }
  if (!standing && level == static_cast<int>(Level::Far)) level = static_cast<int>(Level::Mid);
  return static_cast<Level>(level);
}

void WalkerDetail::start() {
  limbs_.clear();
  jacket_ = nullptr;
  cb::SceneObject& o = object();
  for (const auto& [path, mesh] : midMeshes) {
    cb::SceneObject* limb = o.find(path);
    cb::MeshRenderer* r = limb ? limb->get<cb::MeshRenderer>() : nullptr;
    if (!r) continue;
    limbs_.push_back({r, r->mesh, mesh});
    if (!jacket_ && r->materials.size() >= 2) jacket_ = r;
  }
  level_ = Level::Near;
  if (auto* far = farFigure.get()) far->setEnabled(false);
  static std::int64_t walkers = 0;
  turn_ = walkers++ % kFramesPerLook;
  look();
}

bool WalkerDetail::standing() const {
  const auto* walk = object().get<CivlilianWalk>();
  return !walk || !walk->down();
}

void WalkerDetail::lateUpdate() {
  // A crowd is looked at in turns, a quarter of it each frame: in four frames no one comes
  // closer by more than the margin back.
  if ((time().frameCount + turn_) % kFramesPerLook != 0) return;
  look();
}

void WalkerDetail::look() {
  const float d = nearestViewDistance(object().position(), object().layer);
  // With no camera to see it, leave the body as it is.
  if (!std::isfinite(d)) return;
  Level next = levelFor(d, level_, true);
  if (next == Level::Far && !standing()) next = levelFor(d, level_, false);
  if (next != level_) show(next);
}

void WalkerDetail::show(Level level) {
  cb::MeshRenderer* far = farFigure.get();
  if (level == Level::Far && !far) level = Level::Mid;
  const bool limbs = level == Level::Near || level == Level::Mid;
  for (Limb& l : limbs_) {
    l.renderer->mesh = level == Level::Mid && l.mid ? l.mid : l.near;
    if (l.renderer->enabled() != limbs) l.renderer->setEnabled(limbs);
  }
  // Limbs out of sight need no pose: a standing walker's animator rests while only the still
  // figure or nothing is drawn, and walks on from the start of its cycle when the limbs return,
  // posed before they are drawn (this frame's animators have run). One knocked down keeps its
  // animator, so that it stays lying.
  if (auto* animator = object().get<cb::Animator>()) {
    const bool animate = limbs || !standing();
    if (animator->enabled() != animate) {
      animator->setEnabled(animate);
      if (animate) animator->advance(0);
    }
  }
  if (far) {
    // The spawner tints each walker's own jacket material after the copy is made.
    if (level == Level::Far && jacket_ && far->materials.size() >= 2)
      far->materials[1] = jacket_->materials[1];
    if (far->enabled() != (level == Level::Far)) far->setEnabled(level == Level::Far);
  }
  level_ = level;
}

void WalkerDetail::describe(cb::Fields& f) { f.field("farFigure", farFigure); }

}  // namespace game
