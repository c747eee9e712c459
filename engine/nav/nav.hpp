#pragma once
// Everything game code needs from navigation, in one include.
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_path.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/nav_system.hpp"
