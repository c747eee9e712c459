#pragma once
// The road network traffic drives on: lanes (see TrafficLane), the junction nodes they meet at
// with the signal group governing each, and the live state the cars share — who is on which
// lane, who holds which connector through a crossing, where the player is.
//
// Build it as data (addNode, addLane, connect), call finalise(), then hand it to the cars (by
// shared pointer, so it outlives every car on it). Lanes and nodes are fixed after finalise();
// signals may be bound and re-bound at any time.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "packages/traffic/traffic_lane.hpp"

namespace cb {

class Engine;
class SceneObject;
class SignalGroup;
class TrafficCar;

struct TrafficNode {
  std::string name;
  glm::vec3 position{0.0f};
};

class TrafficNetwork {
 public:
  // ---- building
  int addNode(const glm::vec3& position, std::string name = {});
  int addLane(TrafficLane lane);
  // `from` leads into `to`, picked with the given relative weight.
  void connect(int from, int to, float weight = 1.0f);
  // Lanes may be edited until finalise().
  TrafficLane& editLane(int lane) { return lanes_[static_cast<std::size_t>(lane)]; }
  // Prepares the geometry, checks the links (a broken one is logged once and dropped) and works
  // out which connectors of each crossing may not be driven at the same time.
  void finalise();
  bool finalised() const { return finalised_; }

  // ---- the data
  int laneCount() const { return static_cast<int>(lanes_.size()); }
  const TrafficLane& lane(int i) const { return lanes_[static_cast<std::size_t>(i)]; }
  const std::vector<TrafficLane>& lanes() const { return lanes_; }
  // A lane's length, from a table of them all made at finalise(): cars sum these every step.
  float laneLength(int i) const {
    const auto at = static_cast<std::size_t>(i);
    return at < lengths_.size() ? lengths_[at] : lanes_[at].length();
  }
  int nodeCount() const { return static_cast<int>(nodes_.size()); }
  const TrafficNode& node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }
  bool validLane(int i) const { return i >= 0 && i < laneCount(); }
  // Connectors of the same crossing that cross, touch or merge into the same lane.
  const std::vector<int>& conflicts(int connector) const {
    return conflicts_[static_cast<std::size_t>(connector)];
  }
  // Length of the lanes between junctions (connectors left out), metres.
  float drivingLength() const;
  // The lanes of a loop that takes every `turn` it meets from `start` until it is back on
  // `start` (round a block, for right turns on a grid); empty when there is none.
  std::vector<int> turnLoop(int start, TurnKind turn, int maxLanes = 64) const;

  // The ground the connectors of a crossing cover (x, z of its corners), from their points.
  struct Box {
    glm::vec2 min{0.0f}, max{0.0f};
    bool empty = true;
  };
  const Box& junctionBox(int node) const { return junctionBoxes_[static_cast<std::size_t>(node)]; }

  // ---- signals
  void setSignal(int node, SignalGroup* group);
  SignalGroup* signal(int node) const;

  // ---- live state, kept by the cars themselves
  const std::vector<TrafficCar*>& carsOn(int lane) const {
    return cars_[static_cast<std::size_t>(lane)];
  }
  void enter(int lane, TrafficCar& car);
  void leave(int lane, TrafficCar& car);
  // Takes the connector unless another car holds one that conflicts with it. Cars on the same
  // connector follow one another and may all hold it.
  bool tryClaim(int connector, TrafficCar& car);
  void forceClaim(int connector, TrafficCar& car);
  void release(int connector, TrafficCar& car);
  const std::vector<TrafficCar*>& claimants(int connector) const {
    return claims_[static_cast<std::size_t>(connector)];
  }

  // ---- the player, whom cars brake for
  std::string playerTag = "Player";
  // The active objects carrying the player tag, looked up again twice a second of physics.
  const std::vector<Ref<SceneObject>>& players(const Engine& engine, std::int64_t physicsStep);

 private:
  void computeConflicts();

  std::vector<TrafficLane> lanes_;
  std::vector<float> lengths_;
  std::vector<TrafficNode> nodes_;
  std::vector<std::vector<int>> conflicts_;
  std::vector<Box> junctionBoxes_;
  std::vector<Ref<SignalGroup>> signals_;
  std::vector<std::vector<TrafficCar*>> cars_;
  std::vector<std::vector<TrafficCar*>> claims_;
  std::vector<Ref<SceneObject>> players_;
  std::int64_t playersLookedUp_ = -1000000;
  bool finalised_ = false;
};

using TrafficNetworkPtr = std::shared_ptr<TrafficNetwork>;

}  // namespace cb
