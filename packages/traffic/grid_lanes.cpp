/*
 * Turns a grid description into a lane network and answers questions about places in it. Crossings
 * become nodes first, then straight lanes are laid between neighbouring crossings and noted in
 * tables by node, heading and lane, and last the connectors through each crossing look up their
 * two ends in those tables. The lookup functions recompute positions from the grid instead of
 * storing them, so they must be given the grid the network was built from, and a change to the
 * lane geometry has to be made in each place that works it out.
 */
#include "packages/traffic/grid_lanes.hpp"

#include <array>
#include <cmath>
#include <string>

namespace cb {

namespace {

// Headings in the grid, clockwise from north; turning right is the next one.
enum Heading { North, East, South, West };
constexpr int kHeadings = 4;

// Relies on the clockwise order of Heading: right of West is (3 + 1) % 4 = 0, North.
int rightOf(int h) { return (h + 1) % kHeadings; }
// Adding 3 is one step back without going negative: left of North is 3, West.
int leftOf(int h) { return (h + 3) % kHeadings; }

glm::vec3 headingVector(int h) {
  switch (h) {
    case North:
      return {0, 0, 1};
    case East:
      return {1, 0, 0};
    case South:
      return {0, 0, -1};
    default:
      return {-1, 0, 0};
  }
}

const char* headingName(int h) {
  static const char* names[] = {"north", "east", "south", "west"};
  return names[h];
}

// Traffic heading h arrives from the opposite side.
Approach arrivalOf(int h) {
  switch (h) {
    case North:
      return Approach::South;
    case East:
      return Approach::West;
    case South:
      return Approach::North;
    default:
      return Approach::East;
  }
}

// The side of a crossing a road leaves it towards, for a heading.
Approach sideOf(int h) {
  switch (h) {
    case North:
      return Approach::North;
    case East:
      return Approach::East;
    case South:
      return Approach::South;
    default:
      return Approach::West;
  }
}

glm::vec3 rightVector(int h) { return headingVector(rightOf(h)); }

// Holds the tables the two passes share. Run segments() before connectors(), which finds lanes
// only through what segments() recorded.
struct Builder {
  const TrafficGrid& g;
  TrafficNetwork& net;
  float edge;  // from a crossing's centre to its stop (and exit) lines
  // Lanes starting at / ending at each node, per heading and lane: -1 where there is none.
  std::vector<std::array<std::vector<int>, kHeadings>> leaving, arriving;

  // Distance from the road's centre line to the lane's middle, on the right of travel. With two
  // lanes of 3.5, lane 0 lies at 7 - 1.75 = 5.25 and lane 1 at 1.75.
  float offset(int lane) const {
    return g.halfRoad() - g.laneWidth * (0.5f + static_cast<float>(lane));
  }

  // The grid step must match headingVector, where north is +z and one row up, and east is +x and
  // one column on.
  glm::ivec2 step(int h) const {
    switch (h) {
      case North:
        return {0, 1};
      case East:
        return {1, 0};
      case South:
        return {0, -1};
      default:
        return {-1, 0};
    }
  }

  // Lays the lanes leaving every crossing. The opposite direction of the same road is laid when
  // the loop reaches the crossing at its other end, so no lane is made twice.
  void segments() {
    const int n = g.columns * g.rows;
    leaving.assign(static_cast<std::size_t>(n), {});
    arriving.assign(static_cast<std::size_t>(n), {});
    for (auto& a : leaving)
      for (auto& v : a) v.assign(static_cast<std::size_t>(g.lanesEachWay), -1);
    for (auto& a : arriving)
      for (auto& v : a) v.assign(static_cast<std::size_t>(g.lanesEachWay), -1);
    for (int c = 0; c < g.columns; ++c)
      for (int r = 0; r < g.rows; ++r)
        for (int h = 0; h < kHeadings; ++h) {
          // An arm on that side also means the neighbour exists, so `to` needs no range check.
          if (!g.hasArm(c, r, sideOf(h))) continue;
          const glm::ivec2 to = glm::ivec2(c, r) + step(h);
          const glm::vec3 d = headingVector(h), right = rightVector(h);
          for (int lane = 0; lane < g.lanesEachWay; ++lane) {
            TrafficLane l;
            l.name = std::string(headingName(h)) + " lane " + std::to_string(lane) + " from " +
                     std::to_string(c) + "," + std::to_string(r);
            l.speedLimit = g.speedLimit;
            const glm::vec3 side = right * offset(lane);
            // From this crossing's exit line to the next one's stop line: with the defaults 100 -
            // 2 * 8.5 = 83 long.
            l.points = {g.crossing(c, r) + d * edge + side,
                        g.crossing(to.x, to.y) - d * edge + side};
            // The stop sits at the lane's very end, measured along it, and names the node and
            // approach whose light governs it. Crossings without lights get no stop.
            if (g.isSignalised(to.x, to.y))
              l.stops.push_back(
                  {glm::length(l.points[1] - l.points[0]), gridNode(g, to.x, to.y), arrivalOf(h)});
            // The lane is moved away here, so read nothing from `l` afterwards. Its id goes in
            // both tables: leaving at this crossing, arriving at the next.
            const int id = net.addLane(std::move(l));
            leaving[static_cast<std::size_t>(gridNode(g, c, r))][static_cast<std::size_t>(h)]
                   [static_cast<std::size_t>(lane)] = id;
            arriving[static_cast<std::size_t>(gridNode(g, to.x, to.y))][static_cast<std::size_t>(h)]
                    [static_cast<std::size_t>(lane)] = id;
          }
        }
  }

  // A connector through the crossing at `node` from lane `inLane` heading `h` to `outLane`
  // heading `h2`: a straight line, or a quarter circle tangent to both.
  void connector(int node, int h, int inLane, int h2, int outLane, TurnKind kind, float weight) {
    const int from = arriving[static_cast<std::size_t>(node)][static_cast<std::size_t>(h)]
                             [static_cast<std::size_t>(inLane)];
    const int to = leaving[static_cast<std::size_t>(node)][static_cast<std::size_t>(h2)]
                          [static_cast<std::size_t>(outLane)];
    if (from < 0 || to < 0) return;
    const glm::vec3 centre = net.node(node).position;
    // These repeat the end point of the inbound lane and the start point of the outbound one, so
    // the path has no jump where lanes join.
    const glm::vec3 p0 = centre - headingVector(h) * edge + rightVector(h) * offset(inLane);
    const glm::vec3 p1 = centre + headingVector(h2) * edge + rightVector(h2) * offset(outLane);
    TrafficLane l;
    l.name = std::string("through ") + std::to_string(node) + " " + headingName(h) + " " +
             std::to_string(inLane) + " to " + headingName(h2) + " " + std::to_string(outLane);
    // Marks the lane as lying inside a crossing; gridLane skips such lanes.
    l.junction = node;
    l.turn = kind;
    if (h2 == h) {
      l.speedLimit = g.speedLimit;
      l.points = {p0, p1};
    } else {
      l.speedLimit = g.turnSpeedLimit;
      // The corner where the two lane lines meet; the arc's centre is opposite it.
      const glm::vec3 dIn = headingVector(h);
      // For a right turn from north to east in lane 0, with the crossing at (0, 0) and defaults,
      // in x, z: p0 is (5.25, -8.5), p1 (8.5, -5.25), the corner (5.25, -5.25), the arc's centre
      // (8.5, -8.5) and the radius 3.25. The curve is a true circle only when both lanes lie
      // equally far from their road's middle, as for the turns asked for below, which keep the
      // lane number.
      const glm::vec3 corner = p0 + dIn * glm::dot(p1 - p0, dIn);
      const glm::vec3 arcCentre = p0 + p1 - corner;
      const float radius = glm::length(p0 - arcCentre);
      const float arc = radius * 1.5707963f;
      // Radius 3.25 gives an arc of about 5.1, so 6 pieces and 7 points at a spacing of 1. The
      // floor of 0.1 guards against dividing by zero, and a bend gets at least two pieces.
      const int pieces =
          std::max(2, static_cast<int>(std::ceil(arc / std::max(g.pointSpacing, 0.1f))));
      // The two arms are perpendicular and equally long, so mixing them by cosine and sine sweeps
      // from p0 at u = 0 to p1 at a quarter turn.
      const glm::vec3 a = p0 - arcCentre, b = p1 - arcCentre;
      for (int i = 0; i <= pieces; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(pieces) * 1.5707963f;
        l.points.push_back(arcCentre + a * std::cos(u) + b * std::sin(u));
      }
    }
    // A connector has one way on; the choice between turns, with its weight, sits on the inbound
    // lane's link.
    l.next = {to};
    const int id = net.addLane(std::move(l));
    net.connect(from, id, weight);
  }

  void connectors() {
    const int last = g.lanesEachWay - 1;
    for (int c = 0; c < g.columns; ++c)
      for (int r = 0; r < g.rows; ++r) {
        const int node = gridNode(g, c, r);
        for (int h = 0; h < kHeadings; ++h) {
          // Traffic heading h arrives here only if a road comes in from behind.
          if (!g.hasArm(c, r, sideOf((h + 2) % kHeadings))) continue;
          // Turning back is not offered: where the only arm is the one the traffic came by, the
          // lane simply ends.
          const bool straight = g.hasArm(c, r, sideOf(h));
          const bool right = g.hasArm(c, r, sideOf(rightOf(h)));
          const bool left = g.hasArm(c, r, sideOf(leftOf(h)));
          for (int lane = 0; lane <= last; ++lane) {
            // Tracks whether the normal rules gave this lane a way on. With a single lane each
            // way, lane 0 is both kerb and inner lane and may get all three.
            bool any = false;
            if (straight) {
              connector(node, h, lane, h, lane, TurnKind::Straight, g.straightWeight);
              any = true;
            }
            if (right && lane == 0) {
              connector(node, h, lane, rightOf(h), 0, TurnKind::Right, g.rightWeight);
              any = true;
            }
            if (left && lane == last) {
              connector(node, h, lane, leftOf(h), last, TurnKind::Left, g.leftWeight);
              any = true;
            }
            if (any) continue;
            // Reached only with no road straight on. At a corner that only bends right, lane 0
            // already turned by the rule above and lane 1 turns into lane 1 here. Where both arms
            // exist, a middle lane goes right.
            if (right) connector(node, h, lane, rightOf(h), lane, TurnKind::Right, g.rightWeight);
            else if (left) connector(node, h, lane, leftOf(h), lane, TurnKind::Left, g.leftWeight);
          }
        }
      }
  }
};

}  // namespace

bool TrafficGrid::isSignalised(int column, int row) const {
  // A supplied function decides alone, even for crossings on the edge. Otherwise a 7 by 7 grid has
  // lights at columns and rows 1 to 5, and a grid under three wide or deep has none.
  if (signalised) return signalised(column, row);
  return column > 0 && column < columns - 1 && row > 0 && row < rows - 1;
}

glm::vec3 TrafficGrid::crossing(int column, int row) const {
  return {origin.x + pitch * static_cast<float>(column), height,
          origin.y + pitch * static_cast<float>(row)};
}

// Looks only at the edge on the given side and takes the crossing itself to be inside the grid.
bool TrafficGrid::hasArm(int column, int row, Approach side) const {
  switch (side) {
    case Approach::North:
      return row < rows - 1;
    case Approach::South:
      return row > 0;
    case Approach::East:
      return column < columns - 1;
    case Approach::West:
      return column > 0;
  }
  return false;
}

// With 7 rows, crossing (2, 3) is node 2 * 7 + 3 = 17.
int gridNode(const TrafficGrid& grid, int column, int row) { return column * grid.rows + row; }

glm::vec3 travelFrom(Approach approach) {
  switch (approach) {
    case Approach::South:
      return {0, 0, 1};
    case Approach::West:
      return {1, 0, 0};
    case Approach::North:
      return {0, 0, -1};
    case Approach::East:
      return {-1, 0, 0};
  }
  return {0, 0, 1};
}

TrafficNetworkPtr buildGridNetwork(const TrafficGrid& grid) {
  auto net = std::make_shared<TrafficNetwork>();
  // Rows run inside columns so that nodes are added in gridNode order; swapping the loops would
  // attach lanes and signals to the wrong crossings.
  for (int c = 0; c < grid.columns; ++c)
    for (int r = 0; r < grid.rows; ++r)
      net->addNode(grid.crossing(c, r), "crossing " + std::to_string(c) + "," + std::to_string(r));
  if (grid.columns > 0 && grid.rows > 0 && grid.lanesEachWay > 0) {
    Builder b{grid, *net, grid.halfRoad() + grid.stopLineSetback, {}, {}};
    b.segments();
    b.connectors();
  }
  net->finalise();
  return net;
}

int gridLane(const TrafficGrid& grid, const TrafficNetwork& network, int column, int row,
             Approach side, int lane) {
  if (column < 0 || column >= grid.columns || row < 0 || row >= grid.rows || lane < 0 ||
      lane >= grid.lanesEachWay || !grid.hasArm(column, row, side))
    return -1;
  // Leaving towards `side` is travelling as traffic does that arrives from the opposite side.
  const Approach from = side == Approach::North   ? Approach::South
                        : side == Approach::South ? Approach::North
                        : side == Approach::East  ? Approach::West
                                                  : Approach::East;
  // Rebuilds the start point that segments() gave the lane and searches for it, within a
  // centimetre. Leaving crossing (0, 0) northwards in lane 0 with the defaults starts at x
  // -294.75, z -291.5.
  const glm::vec3 d = travelFrom(from);
  const glm::vec3 right{d.z, 0, -d.x};
  const float offset = grid.halfRoad() - grid.laneWidth * (0.5f + static_cast<float>(lane));
  const glm::vec3 start =
      grid.crossing(column, row) + d * (grid.halfRoad() + grid.stopLineSetback) + right * offset;
  for (int i = 0; i < network.laneCount(); ++i) {
    const TrafficLane& l = network.lane(i);
    if (l.junction < 0 && !l.points.empty() && glm::length(l.points.front() - start) < 0.01f)
      return i;
  }
  return -1;
}

std::vector<int> gridBlockLoop(const TrafficGrid& grid, const TrafficNetwork& network, int column,
                               int row) {
  // The last column and row have no block beyond them; negative indices are turned down by
  // gridLane. The loop starts up the block's west side, and right turns then lead east, south and
  // west back to the start.
  if (column >= grid.columns - 1 || row >= grid.rows - 1) return {};
  const int start = gridLane(grid, network, column, row, Approach::North, 0);
  return start < 0 ? std::vector<int>{} : network.turnLoop(start, TurnKind::Right);
}

StopLinePlace gridStopLine(const TrafficGrid& grid, int column, int row, Approach approach) {
  const glm::vec3 d = travelFrom(approach);
  const glm::vec3 right{d.z, 0, -d.x};
  StopLinePlace p;
  p.forward = d;
  p.width = grid.halfRoad();
  // Level with the lane ends, and halfway across the arriving half of the road. For a crossing at
  // (0, 0) approached from the south with the defaults, that is x 3.5, z -8.5, with a width of 7.
  // It is worked out whether or not that arm exists.
  p.centre = grid.crossing(column, row) - d * (grid.halfRoad() + grid.stopLineSetback) +
             right * (grid.halfRoad() * 0.5f);
  return p;
}

}  // namespace cb
