/*
 * Holds compile-time lengths in metres and RGBA colours that the road, stop, walker and traffic
 * code share, so that painted marks and the positions derived from them agree. Road measures
 * follow CityPlan's width and pitch, while heights and bay sizes are set by hand. Callers index
 * the colour arrays directly, so an array's length and order are part of its contract: the stops,
 * for instance, clamp a mode to 0..2 before reading kModes.
 */
#pragma once
// The city's palette and its fixed measures: one place to tune the look.

#include <glm/glm.hpp>

#include "game/scenes/city_plan.hpp"

namespace game::city {

// Stop and trip roots sit at y = 0, so whatever stands on the pavement adds this height itself.
inline constexpr float kPavementHeight = 0.15f;
inline constexpr float kMarkingHeight = 0.02f;  // paint lies just above the asphalt
// Above kMarkingHeight, because a bay's end bars cross the road's white edge line; at equal height
// the two paints would flicker.
inline constexpr float kBayPaintHeight = 0.026f;
inline constexpr float kHalfRoad = CityPlan::kRoadWidth / 2;
inline constexpr float kCellHalf =
    (CityPlan::kPitch - CityPlan::kRoadWidth) / 2;    // block and its pavements
inline constexpr float kStopLine = kHalfRoad + 4.5f;  // from the crossing's centre
// Bay zones derive from this: centred 5 m from the middle and 9 m long, they span 0.5 to 9.5 m,
// inside the end bars that begin at 9.8 m.
inline constexpr float kBayLength = 20.0f;
inline constexpr float kBayWidth = 3.3f;

namespace colors {
inline constexpr glm::vec4 kAsphalt{0.25f, 0.26f, 0.28f, 1};
inline constexpr glm::vec4 kYardAsphalt{0.31f, 0.32f, 0.33f, 1};
inline constexpr glm::vec4 kWhitePaint{0.94f, 0.94f, 0.90f, 1};
inline constexpr glm::vec4 kYellowPaint{0.98f, 0.80f, 0.16f, 1};
inline constexpr glm::vec4 kPavement{0.80f, 0.80f, 0.77f, 1};
inline constexpr glm::vec4 kKerb{0.66f, 0.66f, 0.64f, 1};
inline constexpr glm::vec4 kKerbTop{0.90f, 0.90f, 0.87f, 1};
inline constexpr glm::vec4 kGrass{0.44f, 0.66f, 0.32f, 1};
inline constexpr glm::vec4 kLawn{0.50f, 0.72f, 0.36f, 1};
inline constexpr glm::vec4 kPath{0.86f, 0.78f, 0.62f, 1};
inline constexpr glm::vec4 kPlazaA{0.88f, 0.82f, 0.70f, 1};
inline constexpr glm::vec4 kPlazaB{0.76f, 0.62f, 0.52f, 1};
inline constexpr glm::vec4 kWater{0.35f, 0.62f, 0.82f, 1};
inline constexpr glm::vec4 kGlass{0.42f, 0.55f, 0.68f, 1};
inline constexpr glm::vec4 kLitWindow{0.92f, 0.86f, 0.68f, 1};
inline constexpr glm::vec4 kRoof{0.52f, 0.53f, 0.55f, 1};
inline constexpr glm::vec4 kMetal{0.38f, 0.40f, 0.43f, 1};
inline constexpr glm::vec4 kDarkMetal{0.16f, 0.17f, 0.19f, 1};
inline constexpr glm::vec4 kWood{0.62f, 0.42f, 0.26f, 1};
inline constexpr glm::vec4 kTrunk{0.45f, 0.32f, 0.22f, 1};
inline constexpr glm::vec4 kLampLight{1.0f, 0.93f, 0.72f, 1};
inline constexpr glm::vec4 kConcrete{0.72f, 0.72f, 0.70f, 1};
inline constexpr glm::vec4 kRed{0.86f, 0.20f, 0.18f, 1};
inline constexpr glm::vec4 kWhite{0.96f, 0.96f, 0.94f, 1};

// Facades, by CityLot::palette: brick, sand, teal, cream, terracotta, butter, rose, slate blue.
inline constexpr glm::vec4 kFacades[8] = {{0.72f, 0.36f, 0.27f, 1}, {0.88f, 0.75f, 0.53f, 1},
                                          {0.29f, 0.60f, 0.59f, 1}, {0.94f, 0.89f, 0.77f, 1},
                                          {0.82f, 0.50f, 0.35f, 1}, {0.95f, 0.82f, 0.48f, 1},
                                          {0.84f, 0.58f, 0.55f, 1}, {0.56f, 0.66f, 0.78f, 1}};
// The shelter's advert picks (mode + 2) % 5, so modes 0, 1 and 2 take entries 2, 3 and 4; a
// shorter array needs that modulus changed too.
inline constexpr glm::vec4 kAwnings[5] = {{0.80f, 0.22f, 0.20f, 1},
                                          {0.16f, 0.50f, 0.40f, 1},
                                          {0.20f, 0.40f, 0.72f, 1},
                                          {0.95f, 0.62f, 0.16f, 1},
                                          {0.48f, 0.30f, 0.58f, 1}};
inline constexpr glm::vec4 kLeaves[4] = {{0.30f, 0.58f, 0.26f, 1},
                                         {0.38f, 0.64f, 0.28f, 1},
                                         {0.24f, 0.52f, 0.30f, 1},
                                         {0.46f, 0.66f, 0.26f, 1}};
// Stop signs and shelter roofs by mode: city bus, school bus, coach.
inline constexpr glm::vec4 kModes[3] = {
    {0.16f, 0.46f, 0.86f, 1}, {0.98f, 0.70f, 0.08f, 1}, {0.20f, 0.66f, 0.36f, 1}};
inline constexpr glm::vec4 kCars[6] = {{0.85f, 0.18f, 0.16f, 1}, {0.18f, 0.38f, 0.78f, 1},
                                       {0.94f, 0.94f, 0.92f, 1}, {0.20f, 0.22f, 0.24f, 1},
                                       {0.96f, 0.76f, 0.18f, 1}, {0.30f, 0.62f, 0.42f, 1}};
}  // namespace colors

}  // namespace game::city
