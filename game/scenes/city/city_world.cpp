#include "game/scenes/city/city_world.hpp"

#include <algorithm>
#include <glm/gtx/norm.hpp>
#include <memory>
#include <unordered_set>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/box_collider.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/scenes/city/city_style.hpp"
#include "game/world/barrer_controller.hpp"
#include "game/world/barrier_animation.hpp"
#include "game/world/toll_plaza_controller.hpp"
#include "game/world/traffic_car_hit_controller.hpp"
#include "game/world/traffic_light_challan_handler.hpp"
#include "packages/autopilot/autopilot_road_rules.hpp"
#include "packages/traffic/traffic_car.hpp"
#include "packages/traffic/traffic_manager.hpp"

namespace game {

namespace {

// The toll plaza's inner lanes run along its middle island (1.4 m wide, see buildTollPlaza).
constexpr float kInnerLane = CityPlan::kLaneWidth * 0.5f;
constexpr float kIslandHalfWidth = 0.7f;

constexpr float kTouchMargin =
    0.15f;  // metres round a traffic car's body that count as touching it

cb::Animator* addArmAnimator(const CityBarrierObjects& b) {
  cb::SceneObject* root = b.root.get();
  return root ? root->add<cb::Animator>(barrierArmController()) : nullptr;
}

// Distance on the ground from `p` to the lane's line.
float distanceToLane(const cb::TrafficLane& lane, const glm::vec3& p) {
  const glm::vec2 q(p.x, p.z);
  float best = INFINITY;
  for (std::size_t i = 0; i + 1 < lane.points.size(); ++i) {
    const glm::vec2 a(lane.points[i].x, lane.points[i].z),
        b(lane.points[i + 1].x, lane.points[i + 1].z);
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(q - (a + ab * t)));
  }
  return best;
}

}  // namespace

void placeTollsAndBarriers(const CityObjects& city, GamePlayController* gm) {
  const CityTollObjects& toll = city.toll;
  for (std::size_t i = 0; i < toll.barriers.size(); ++i) {
    const CityBarrierObjects& b = toll.barriers[i];
    cb::SceneObject* zone = b.zone.get();
    cb::SceneObject* root = toll.root.get();
    if (!zone || !root) continue;
    auto* gate = zone->add<TollPlazaController>();
    gate->anim = addArmAnimator(b);
    gate->gmController = gm;
    // The lanes this arm closes, at the arm: forward traffic at x > 0 stops at z = 3, the other
    // way at x < 0, z = -3 (the plaza's own space).
    auto* pilotGate = zone->add<cb::AutopilotGate>();
    const float side = i == 0 ? 1.0f : -1.0f;
    for (int lane = 0; lane < CityPlan::kLanesEachWay; ++lane) {
      const float x = side * CityPlan::kLaneWidth * (static_cast<float>(lane) + 0.5f);
      pilotGate->lanePoints.push_back(root->transformPoint({x, 0, side * 3.0f}));
    }
    // The island narrows the inner lane: a bus wider than it leaves beside the island takes the
    // kerb lane through the plaza.
    pilotGate->narrowPoints.push_back(root->transformPoint({side * kInnerLane, 0, side * 3.0f}));
    pilotGate->narrowHalfWidth = kInnerLane - kIslandHalfWidth;
    // Paid and still open, or the coins to pay: the bus gets through.
    cb::Ref<TollPlazaController> ref = gate;
    pilotGate->passable = [ref] {
      TollPlazaController* g = ref.get();
      if (!g) return true;
      GamePlayController* c = g->gmController.get();
      return !g->isTriggerEnabled || (c && c->checkCoinsAvailable(TollPlazaController::kToll));
    };
  }
  for (const CityGateObjects& g : city.gates) {
    cb::SceneObject* zone = g.barrier.zone.get();
    if (!zone) continue;
    zone->add<barrerController>()->anim = addArmAnimator(g.barrier);
  }
}

void placeStopLineFines(const CityObjects& city, GamePlayController* gm) {
  for (const CitySignalObjects& sig : city.signals)
    for (const CityApproachObjects& ap : sig.approaches) {
      cb::SceneObject* zone = ap.stopLineZone.get();
      if (!zone) continue;
      auto* fine = zone->add<trafficLightChallanHandler>();
      fine->redLightObj = ap.red;
      fine->gmControll = gm;
    }
}

void placeTrafficCarFines(cb::TrafficManager& traffic, GamePlayController* gm) {
  cb::Ref<GamePlayController> ref = gm;
  traffic.carSpawned.addListener([ref](cb::TrafficCar* car) {
    cb::SceneObject* zone = car ? car->zoneObject() : nullptr;
    if (!zone || zone->get<TrafficCarHitController>()) return;
    // A fine is for a touch: the zone hugs the body, a few centimetres out, rather than the
    // package's wider margin, so a bus standing a little behind a car is not fined.
    auto* body = car->object().get<cb::BoxCollider>();
    auto* trigger = zone->get<cb::BoxCollider>();
    if (body && trigger) {
      trigger->size = body->size + glm::vec3(2 * kTouchMargin, kTouchMargin, 2 * kTouchMargin);
      trigger->center = body->center + glm::vec3(0, kTouchMargin / 2, 0);
    }
    zone->add<TrafficCarHitController>()->gm = ref.get();
  });
}

void keepTrafficOffTheToll(const CityObjects& city, cb::TrafficManager& traffic) {
  cb::SceneObject* plaza = city.toll.root.get();
  cb::TrafficNetwork* net = traffic.network().get();
  if (!plaza || !net) return;
  // The lanes through the plaza, and the connectors leading into them.
  const glm::vec3 centre = plaza->position();
  auto tollLanes = std::make_shared<std::unordered_set<int>>();
  for (int l = 0; l < net->laneCount(); ++l)
    if (net->lane(l).junction < 0 && distanceToLane(net->lane(l), centre) < city::kHalfRoad + 1.0f)
      tollLanes->insert(l);
  if (tollLanes->empty()) return;
  auto leadsIn = [&](int l) {
    if (tollLanes->count(l)) return true;
    const cb::TrafficLane& lane = net->lane(l);
    return lane.junction >= 0 && std::any_of(lane.next.begin(), lane.next.end(),
                                             [&](int n) { return tollLanes->count(n) > 0; });
  };
  // Cars pick their way at each crossing by weight: no weight for the ways into the toll road,
  // where another way is open.
  for (int l = 0; l < net->laneCount(); ++l) {
    cb::TrafficLane& lane = net->editLane(l);
    if (lane.next.empty()) continue;
    std::vector<float> w = lane.nextWeights;
    w.resize(lane.next.size(), 1.0f);
    if (std::all_of(w.begin(), w.end(), [](float x) { return x <= 0; }))
      std::fill(w.begin(), w.end(), 1.0f);
    bool changed = false;
    float left = 0;
    for (std::size_t i = 0; i < lane.next.size(); ++i) {
      if (leadsIn(lane.next[i])) {
        changed = changed || w[i] > 0;
        w[i] = 0;
      }
      left += std::max(w[i], 0.0f);
    }
    if (changed && left > 0) lane.nextWeights = std::move(w);
  }
  // A car put on the toll road is taken off again (moved, it could land on one spread later),
  // and one set to circle a block by it picks its own way instead.
  traffic.carSpawned.addListener([tollLanes](cb::TrafficCar* car) {
    if (!car) return;
    if (std::any_of(car->route.begin(), car->route.end(),
                    [&](int l) { return tollLanes->count(l) > 0; }))
      car->route.clear();
    if (!tollLanes->count(car->lane())) return;
    car->object().setActive(false);
    car->engine().destroy(car->object());
  });
}

void placeRoadFeatures(const CityObjects& city, cb::TrafficManager* traffic,
                       GamePlayController* gm) {
  placeTollsAndBarriers(city, gm);
  placeStopLineFines(city, gm);
  if (!traffic) return;
  keepTrafficOffTheToll(city, *traffic);
  placeTrafficCarFines(*traffic, gm);
}

}  // namespace game
