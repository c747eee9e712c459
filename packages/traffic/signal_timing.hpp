#pragma once
// The words of a signalised crossing and its fixed-time cycle: north-south green, yellow, all red,
// then east-west green, yellow, all red, and round again. The cycle is a pure function of time,
// so every light of a crossing (and a test) reads the same phase from the same clock.

namespace cb {

// The arm of a crossing a car arrives on: Approach::South is traffic coming from the south,
// driving north. Coordinates: x east, z north.
enum class Approach { North, East, South, West };

enum class SignalAxis { NorthSouth, EastWest };

enum class Lamp { Red, Yellow, Green };

enum class SignalPhase {
  NorthSouthGreen,
  NorthSouthYellow,
  ClearanceAfterNorthSouth,  // all red while the crossing empties
  EastWestGreen,
  EastWestYellow,
  ClearanceAfterEastWest,
};

constexpr SignalAxis axisOf(Approach a) {
  return a == Approach::North || a == Approach::South ? SignalAxis::NorthSouth
                                                      : SignalAxis::EastWest;
}

const char* approachName(Approach a);

struct SignalState {
  SignalPhase phase = SignalPhase::NorthSouthGreen;
  double timeLeft = 0;  // seconds until the next phase
};

struct SignalTiming {
  float green = 12.0f;
  float yellow = 3.0f;
  float allRed = 2.0f;

  // Both axes' green, yellow and all-red; never below a small positive length.
  double cycle() const;
  // The phase at `t` seconds into the cycle (any t, wrapped; negative times count back).
  SignalState at(double t) const;
};

// The lamp an axis shows in a phase.
Lamp lampFor(SignalPhase phase, SignalAxis axis);

}  // namespace cb
