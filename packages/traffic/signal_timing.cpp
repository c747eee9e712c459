#include "packages/traffic/signal_timing.hpp"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {

// A zero-length phase would make the cycle empty; lengths this short are simply skipped through.
constexpr double kShortest = 1e-3;

double len(float seconds) { return std::max(static_cast<double>(seconds), 0.0); }

}  // namespace

const char* approachName(Approach a) {
  switch (a) {
    case Approach::North:
      return "North";
    case Approach::East:
      return "East";
    case Approach::South:
      return "South";
    case Approach::West:
      return "West";
  }
  return "?";
}

double SignalTiming::cycle() const {
  return std::max(2 * (len(green) + len(yellow) + len(allRed)), kShortest);
}

SignalState SignalTiming::at(double t) const {
  const double c = cycle();
  double u = std::fmod(t, c);
  if (u < 0) u += c;
  const double lengths[6] = {len(green), len(yellow), len(allRed),
                             len(green), len(yellow), len(allRed)};
  for (int i = 0; i < 6; ++i) {
    if (u < lengths[i]) return {static_cast<SignalPhase>(i), lengths[i] - u};
    u -= lengths[i];
  }
  // Rounding at the very end of the cycle: the first phase is about to begin.
  return {SignalPhase::ClearanceAfterEastWest, 0.0};
}

Lamp lampFor(SignalPhase phase, SignalAxis axis) {
  const bool ns = axis == SignalAxis::NorthSouth;
  switch (phase) {
    case SignalPhase::NorthSouthGreen:
      return ns ? Lamp::Green : Lamp::Red;
    case SignalPhase::NorthSouthYellow:
      return ns ? Lamp::Yellow : Lamp::Red;
    case SignalPhase::EastWestGreen:
      return ns ? Lamp::Red : Lamp::Green;
    case SignalPhase::EastWestYellow:
      return ns ? Lamp::Red : Lamp::Yellow;
    case SignalPhase::ClearanceAfterNorthSouth:
    case SignalPhase::ClearanceAfterEastWest:
      return Lamp::Red;
  }
  return Lamp::Red;
}

}  // namespace cb
