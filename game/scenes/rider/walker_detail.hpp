#pragma once
// How much of a walker is drawn, by its distance from the nearest camera that draws the street
// in perspective: the whole body near; the same animated limbs in plainer meshes from
// kNearDistance (hands, belt and face are a pixel or two there); from kMidDistance one still
// figure in mid-stride, a single mesh with the walker's own jacket colour; nothing past
// kDrawDistance, where a person would be a few pixels tall. A walker knocked down keeps its
// limbs (the still figure stands), and only the drawing changes: the walk, the fall and the
// collider run the same whatever is shown; the animator rests while a standing walker's limbs
// are hidden.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace game {

class WalkerDetail : public cb::Behaviour {
 public:
  static constexpr float kNearDistance = 25.0f;
  static constexpr float kMidDistance = 60.0f;
  static constexpr float kDrawDistance = 140.0f;
  // A walker on a boundary does not flicker between two levels: it goes back only this much
  // closer than it went out.
  static constexpr float kHysteresis = 1.5f;
  static constexpr int kFramesPerLook = 4;

  enum class Level { Near, Mid, Far, Hidden };

  // The plainer limb meshes by limb path; the near ones are what the limbs carry at start.
  std::vector<std::pair<std::string, cb::MeshPtr>> midMeshes;
  // The still figure (off until the walker is far), whose second material follows the jacket's.
  cb::Ref<cb::MeshRenderer> farFigure;

  Level level() const { return level_; }
  // Which level a walker at `distance` shows, coming from `current`.
  static Level levelFor(float distance, Level current, bool standing);

  void start() override;
  void lateUpdate() override;
  void describe(cb::Fields& f) override;

 private:
  struct Limb {
    cb::MeshRenderer* renderer = nullptr;
    cb::MeshPtr near, mid;
  };
  void look();
  void show(Level level);
  bool standing() const;
  std::vector<Limb> limbs_;
  cb::MeshRenderer* jacket_ = nullptr;
  Level level_ = Level::Near;
  std::int64_t turn_ = 0;
};

// The distance from `at` to the nearest enabled perspective camera drawing into the window that
// sees `layer`; infinity when there is none.
float nearestViewDistance(const glm::vec3& at, int layer);

}  // namespace game
