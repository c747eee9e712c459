// Planning: the navmesh's path to where the autopilot is going, moved over to the right-hand side
// of the road where there is room, and the straight run onto a parking pose.

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_system.hpp"
#include "packages/autopilot/autopilot.hpp"
#include "packages/autopilot/autopilot_road_rules.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

namespace {

// Samples along the path where the room to either side is measured.
constexpr float kSampleSpacing = 4.0f;
// How far to the side the room is looked for.
constexpr float kProbe = 15.0f;
// The shift to the right fades in over this from the start and out over this before the end.
constexpr float kFadeIn = 8.0f;
constexpr float kFadeOut = 12.0f;
// Samples either side averaged, so the path drifts over rather than jumps.
constexpr int kSmoothing = 2;
// Already lined up on a pose: this close to its line and this well turned along it.
constexpr float kOnLineOffset = 2.0f;
constexpr float kOnLineCosine = 0.9f;
// Turning round: more than this many degrees of heading within this many metres of path.
constexpr float kTurnRound = 140.0f;
constexpr float kTurnRoundSpan = 15.0f;
constexpr float kLeadIn = 5.0f;
// Points tried to go round by: this many directions at each of these distances from the centres.
constexpr int kViaDirections = 16;
constexpr float kViaRadii[] = {60.0f, 100.0f, 140.0f};
constexpr float kViaSnap = 30.0f;
// Within this of the point gone round by, it is passed.
constexpr float kViaReached = 15.0f;
// What a turn round costs when paths are weighed, in metres of path.
constexpr float kTurnRoundCost = 500.0f;
// Off the mesh, the nearest drivable point within this is where the path starts.
constexpr float kBackToRoad = 25.0f;

glm::vec3 headingVector(float degrees) {
  const float r = glm::radians(degrees);
  return {std::sin(r), 0.0f, std::cos(r)};
}

float room(const NavMesh& mesh, const glm::vec3& p, const glm::vec3& dir) {
  const NavRaycastHit hit = mesh.raycast(p, p + dir * kProbe);
  return hit.hit ? hit.fraction * kProbe : kProbe;
}

}  // namespace

Autopilot::Geometry Autopilot::geometry(const VehicleController& v) const {
  Geometry g;
  const auto& axles = v.tuning.axles;
  if (axles.empty()) return g;
  float rear = INFINITY, front = -INFINITY, anyRear = INFINITY;
  for (const AxleTuning& a : axles) {
    anyRear = std::min(anyRear, a.z);
    if (a.steering == 0) rear = std::min(rear, a.z);
    if (a.steering > 0) front = std::max(front, a.z);
  }
  if (!std::isfinite(rear)) rear = anyRear;
  if (!std::isfinite(front)) front = rear + g.wheelbase;
  g.rearAxle = rear;
  g.wheelbase = std::max(front - rear, 1.0f);
  return g;
}

namespace {

// Pure pursuit lags the line a little: a bend is taken no faster than with the wheel this much
// short of its lock...
constexpr float kTurnSlack = 1.1f;
// ...and the bends at crossings are planned this much wider than the lock allows at turning
// speed, which also keeps the inside of the body clear of the light poles on the corners.
constexpr float kBendSlack = 1.25f;
// A bend planned wider than this would start so far back that it leaves the approach's lane.
constexpr float kWidestBend = 13.0f;

}  // namespace

float Autopilot::steerLock(const VehicleTuning& t, float speed) {
  const float fade = t.steerFadeSpeedKmh > 0
                         ? std::clamp(std::abs(speed) * 3.6f / t.steerFadeSpeedKmh, 0.0f, 1.0f)
                         : 0.0f;
  return std::max(1.0f, t.maxSteerAngle + (t.highSpeedSteerAngle - t.maxSteerAngle) * fade);
}

float Autopilot::tightestTurn(const VehicleController& v, float speed) const {
  return geometry(v).wheelbase / std::tan(glm::radians(steerLock(v.tuning, speed)));
}

float Autopilot::steerableSpeed(const VehicleController& v, float radius) const {
  const VehicleTuning& t = v.tuning;
  const float need = glm::degrees(std::atan(geometry(v).wheelbase * kTurnSlack / radius));
  if (need >= t.maxSteerAngle) return 0.0f;
  if (t.steerFadeSpeedKmh <= 0 || t.highSpeedSteerAngle >= t.maxSteerAngle ||
      need <= t.highSpeedSteerAngle)
    return INFINITY;
  return (t.maxSteerAngle - need) / (t.maxSteerAngle - t.highSpeedSteerAngle) *
         t.steerFadeSpeedKmh / 3.6f;
}

std::vector<glm::vec3> Autopilot::navRoute(const glm::vec3& from, const glm::vec3& to,
                                           bool& complete, bool shaped) {
  complete = false;
  NavSystem* nav = engine().system<NavSystem>();
  NavMesh* mesh = nav ? nav->drivable() : nullptr;
  if (!mesh) return {};
  NavPath found = nav->findPath(from, to, NavKind::Drivable);
  if (!found.found()) {
    // Off the road (pushed onto a pavement, say): back to the nearest drivable point first.
    const auto back = mesh->sampleNearest(from, kBackToRoad);
    if (!back) return {};
    found = nav->findPath(*back, to, NavKind::Drivable);
    if (!found.found()) return {};
    found.corners.insert(found.corners.begin(), *back);
  }
  complete = found.status == NavPathStatus::Complete;
  std::vector<glm::vec3> points = found.corners;
  // The path starts where the vehicle stands, not where the mesh is nearest.
  if (!points.empty()) points.front() = glm::vec3(from.x, points.front().y, from.z);
  if (shaped) keepToTheRight(points, *mesh);
  return points;
}

void Autopilot::keepToTheRight(std::vector<glm::vec3>& points, NavMesh& mesh) const {
  const DrivePath line(points);
  if (line.empty() || keepRight <= 0) return;
  const float length = line.length();
  struct Sample {
    float s;
    glm::vec3 p, right;
    float shift;
  };
  std::vector<Sample> samples;
  const auto& corners = line.points();
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    const float a = line.distanceOf(i), b = line.distanceOf(i + 1);
    const int parts = std::max(1, static_cast<int>(std::ceil((b - a) / kSampleSpacing)));
    for (int k = 0; k < parts; ++k) {
      const float s = a + (b - a) * static_cast<float>(k) / static_cast<float>(parts);
      glm::vec3 d = line.directionAt(s);
      // At a corner the side is taken square to the bend's bisector.
      if (k == 0 && i > 0)
        d = glm::normalize(line.directionAt(a - 0.01f) + d + glm::vec3(0, 0, 1e-6f));
      samples.push_back({s, line.pointAt(s), rightOf(d), 0.0f});
    }
  }
  samples.push_back({length, corners.back(), rightOf(line.directionAt(length)), 0.0f});

  std::vector<float> want(samples.size(), 0.0f);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Sample& q = samples[i];
    const float right = room(mesh, q.p, q.right), left = room(mesh, q.p, -q.right);
    float shift = std::min((right - left) * 0.5f + keepRight, right - edgeMargin);
    shift = std::max(shift, -(left - edgeMargin));
    want[i] = std::clamp(shift, -keepRight, keepRight * 2.0f);
  }
  for (std::size_t i = 0; i < samples.size(); ++i) {
    float sum = 0;
    int n = 0;
    for (int k = -kSmoothing; k <= kSmoothing; ++k) {
      const long j = static_cast<long>(i) + k;
      if (j < 0 || j >= static_cast<long>(samples.size())) continue;
      sum += want[static_cast<std::size_t>(j)];
      ++n;
    }
    const float s = samples[i].s;
    const float fade = std::clamp(std::min(s / kFadeIn, (length - s) / kFadeOut), 0.0f, 1.0f);
    samples[i].shift = sum / static_cast<float>(n) * fade;
  }

  std::vector<glm::vec3> out;
  out.reserve(samples.size());
  for (const Sample& q : samples) {
    glm::vec3 moved = q.p + q.right * q.shift;
    // Never off the mesh, and never across an edge of it from the point before.
    if (q.shift != 0 &&
        (!mesh.isOnMesh(moved, 0.5f) || (!out.empty() && mesh.raycast(out.back(), moved).hit)))
      moved = q.p;
    out.push_back(moved);
  }
  points = std::move(out);
}

std::vector<glm::vec3> Autopilot::routeTo(const glm::vec3& from, const glm::vec3& goal,
                                          const glm::vec3* via, const std::vector<glm::vec3>& tail,
                                          bool& complete, bool shaped) {
  std::vector<glm::vec3> points;
  if (via) {
    bool first = false, second = false;
    points = navRoute(from, *via, first, shaped);
    std::vector<glm::vec3> rest = navRoute(*via, goal, second, shaped);
    if (points.size() < 2 || rest.size() < 2) return {};
    points.insert(points.end(), rest.begin() + 1, rest.end());
    complete = first && second;
  } else {
    points = navRoute(from, goal, complete, shaped);
    if (points.size() < 2) return {};
  }
  points.insert(points.end(), tail.begin(), tail.end());
  return points;
}

int Autopilot::turnsRound(const VehicleController& v, const std::vector<glm::vec3>& route) const {
  // The way the vehicle faces counts as the first piece: a path leaving behind it turns it round.
  std::vector<glm::vec3> points{v.object().position() - v.object().forward() * kLeadIn};
  points.insert(points.end(), route.begin(), route.end());
  const DrivePath line(points);
  int count = 0;
  float after = -1;
  for (std::size_t i = 1; i + 1 < line.points().size(); ++i) {
    const float s = line.distanceOf(i);
    if (s < after) continue;
    if (glm::degrees(line.turnAngle(s - 0.01f, kTurnRoundSpan)) > kTurnRound) {
      ++count;
      after = s + kTurnRoundSpan;
    }
  }
  return count;
}

bool Autopilot::plan(VehicleController& v) {
  const glm::vec3 from = v.object().position();
  std::vector<glm::vec3> points, tail;
  glm::vec3 goal = target_;
  bool complete = false;
  run_.finalStart = -1;
  bool direct = false;
  if (parking_) {
    const glm::vec3 h = headingVector(poseHeading_);
    const glm::vec3 rel = from - pose_;
    const float along = glm::dot(rel, h), across = glm::dot(rel, rightOf(h));
    const bool onLine = along > -approachDistance - 5.0f && along < -1.0f &&
                        std::abs(across) < kOnLineOffset &&
                        glm::dot(v.object().forward(), h) > kOnLineCosine;
    if (onLine) {
      points = {from, pose_};
      complete = direct = true;
      run_.finalStart = 0;
    } else {
      goal = pose_ - h * approachDistance;
      tail = {pose_};
    }
  }
  bool routed = false;
  if (!direct && router) {
    const glm::vec3 toForward = parking_ ? headingVector(poseHeading_) : glm::vec3(0.0f);
    std::vector<glm::vec3> avoid = run_.avoid;
    addShutGates(engine(), from, v.object().forward(), halfWidth, avoid);
    std::vector<glm::vec3> lanes = router(from, v.object().forward(), goal, toForward, avoid);
    if (lanes.size() >= 2) {
      // The lanes turn tighter at a crossing than a long vehicle can: round the bends to the
      // radius it makes at turning speed, so that it keeps to its lanes through them.
      // One that needs more room than the approach gives follows the lanes as they are.
      const float radius = tightestTurn(v, turnSpeedKmh / 3.6f) * kBendSlack;
      run_.swingsWide = radius > kWidestBend;
      points = radius <= kWidestBend ? roundCorners(lanes, radius) : std::move(lanes);
      points.insert(points.end(), tail.begin(), tail.end());
      complete = routed = true;
    }
  }
  if (!direct && !routed) {
    if (run_.hasVia &&
        glm::length(glm::vec2(from.x - run_.via.x, from.z - run_.via.z)) < kViaReached)
      run_.hasVia = false;
    points = routeTo(from, goal, run_.hasVia ? &run_.via : nullptr, tail, complete);
    const int turns = points.size() >= 2 ? turnsRound(v, points) : 0;
    if (!run_.hasVia && turns > 0) {
      // Round by a point some way off, ahead of the bus or about the goal: the shortest with the
      // fewest turns round. What one point cannot mend, the next plan (from there) goes on with.
      NavSystem* nav = engine().system<NavSystem>();
      NavMesh* mesh = nav ? nav->drivable() : nullptr;
      glm::vec3 fwd = v.object().forward();
      float best = DrivePath(points).length() + kTurnRoundCost * static_cast<float>(turns);
      bool found = false;
      glm::vec3 bestVia{0.0f};
      for (const glm::vec3& centre : {from + fwd * kViaRadii[0], goal}) {
        for (float radius : kViaRadii)
          for (int k = 0; k < kViaDirections && mesh; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / kViaDirections;
            const auto on = mesh->sampleNearest(
                centre + glm::vec3(std::sin(a), 0, std::cos(a)) * radius, kViaSnap);
            if (!on) continue;
            // Weighed on the mesh's own corners; only the one taken is moved over to the right.
            bool ok = false;
            std::vector<glm::vec3> candidate = routeTo(from, goal, &*on, tail, ok, false);
            if (candidate.size() < 2) continue;
            const float length = DrivePath(candidate).length() +
                                 kTurnRoundCost * static_cast<float>(turnsRound(v, candidate));
            if (length < best) {
              best = length;
              bestVia = *on;
              found = true;
            }
          }
      }
      if (found) {
        std::vector<glm::vec3> through = routeTo(from, goal, &bestVia, tail, complete);
        if (through.size() >= 2) {
          points = std::move(through);
          run_.via = bestVia;
          run_.hasVia = true;
        }
      }
    }
  }
  // Planned round to the pose, the last leg is the straight onto it.
  if (!direct && parking_ && points.size() >= 2)
    run_.finalStart = DrivePath(std::vector<glm::vec3>(points.begin(), points.end() - 1)).length();
  run_.replanTimer = 0;
  if (points.size() < 2) {
    if (!run_.warnedPath)
      logWarning("Autopilot on '" + object().path() +
                 "' finds no drivable path to where it is going");
    run_.warnedPath = true;
    run_.path = DrivePath();
    return false;
  }
  if (!complete && !run_.warnedPath) {
    logWarning("Autopilot on '" + object().path() +
               "': the target is off the drivable mesh; it goes as near as it can");
    run_.warnedPath = true;
  }
  run_.path = DrivePath(points);
  run_.progress = 0;
  return true;
}

}  // namespace cb
