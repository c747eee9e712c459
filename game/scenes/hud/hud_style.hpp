#pragma once
// The HUD's look in one place: a dark navy for chips on the road view, white cards for panels,
// one warm accent for what the player should press, gold for coins. Sizes are canvas units of
// the 1280x720 layout; no touch target is smaller than kMinTarget.

#include <glm/glm.hpp>

namespace game::hud::style {

inline constexpr glm::vec4 kChip{0.10f, 0.14f, 0.22f, 1};
inline constexpr glm::vec4 kChipSoft{0.10f, 0.14f, 0.22f, 0.82f};
inline constexpr glm::vec4 kTrack{1, 1, 1, 0.16f};
inline constexpr glm::vec4 kAccent{0.98f, 0.55f, 0.12f, 1};
inline constexpr glm::vec4 kGold{1.0f, 0.80f, 0.22f, 1};
inline constexpr glm::vec4 kCard{0.985f, 0.985f, 0.99f, 1};
inline constexpr glm::vec4 kCardBand{0.94f, 0.95f, 0.97f, 1};
inline constexpr glm::vec4 kSecondary{0.90f, 0.92f, 0.95f, 1};
inline constexpr glm::vec4 kInk{0.12f, 0.15f, 0.22f, 1};
inline constexpr glm::vec4 kMuted{0.45f, 0.50f, 0.58f, 1};
inline constexpr glm::vec4 kWhite{1, 1, 1, 1};
inline constexpr glm::vec4 kFaint{1, 1, 1, 0.68f};
inline constexpr glm::vec4 kDim{0.02f, 0.04f, 0.08f, 0.58f};
inline constexpr glm::vec4 kDanger{0.90f, 0.26f, 0.22f, 1};
inline constexpr glm::vec4 kStarOff{0.84f, 0.86f, 0.90f, 1};

// What the player is guided to, each in the colour it has in the city and on the big map: the
// rider's pick-up (the green beacon), the rider's drop (the orange beacon), the task's bus stops,
// the filling stations (their cyan markers), and the bus itself.
inline constexpr glm::vec4 kRiderPickUp{0.22f, 0.80f, 0.40f, 1};
inline constexpr glm::vec4 kRiderDrop{1.0f, 0.58f, 0.12f, 1};
inline constexpr glm::vec4 kTaskStop{0.30f, 0.56f, 1.0f, 1};
inline constexpr glm::vec4 kFuelStation{0.10f, 0.82f, 0.90f, 1};
inline constexpr glm::vec4 kBusMark{1, 1, 1, 1};

inline constexpr float kMinTarget = 48;
inline constexpr float kMargin = 24;
inline constexpr float kRoundButton = 72;
inline constexpr float kSmallButton = 56;
inline constexpr float kCardRadius = 28;
inline constexpr float kPillHeight = 72;

// Panels come in over this long, and leave a little quicker (seconds of real time).
inline constexpr float kPanelIn = 0.32f;
inline constexpr float kPanelOut = 0.22f;

}  // namespace game::hud::style
