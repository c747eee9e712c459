#pragma once
// Which front end led to the gameplay scene: the rider trips' screens set it when they open, the
// bus modes' main menu clears it. The gameplay scene plays the car chosen on the trips' car screen
// (CarSelection::ID) while it is set, the selected mode's bus otherwise.

namespace game {

struct TripFrontEnd {
  static inline bool active = false;
};

}  // namespace game
