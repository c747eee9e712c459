#pragma once
// How hard a traffic car speeds up or brakes: the intelligent driver model. It closes on its
// desired speed smoothly, keeps a time gap to whatever is ahead, and brakes for a standing
// obstacle (a stop line, the end of a queue, the player's bus) so that it halts at a set
// distance before it. Each obstacle is a "leader" with a gap and a speed; the nearest in
// effect wins.

namespace cb {

struct FollowingModel {
  float maxAcceleration = 2.0f;     // m/s², pulling away
  float comfortableBraking = 3.0f;  // m/s², what the model plans with
  float maxBraking = 8.0f;          // m/s², the hardest it ever brakes
  float timeHeadway = 1.2f;         // seconds of gap kept to a moving leader
};

struct Leader {
  float gap = 0;     // metres from the car's front to the leader's back (or the stop line)
  float speed = 0;   // the leader's speed along the lane
  float minGap = 2;  // metres kept when both stand
};

// The interaction term (desired gap / gap)² for one leader; 0 when it is out of reach.
float leaderPressure(const FollowingModel& m, float speed, const Leader& leader);

// Acceleration for a car at `speed` wanting `desiredSpeed`, under the largest `pressure` of its
// leaders (see leaderPressure); clamped to [-maxBraking, maxAcceleration].
float followingAcceleration(const FollowingModel& m, float speed, float desiredSpeed,
                            float pressure);

}  // namespace cb
