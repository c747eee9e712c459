#pragma once
// Everything game code needs from the animation module, in one include.
#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animation_curve.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/anim/clip_builder.hpp"
#include "engine/anim/panel_animation.hpp"
