#pragma once
// Everything game code needs from the physics module, in one include.
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/sphere_collider.hpp"
