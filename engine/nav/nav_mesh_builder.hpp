#pragma once
// The tiled Recast build: geometry in, Detour tile data out. Internal to engine/nav.

#include <string>

#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh_data.hpp"

namespace cb {

// Tiles are built on worker threads and come out in tile order. False, with the reason in
// `error`, when the settings are out of range or Recast fails; geometry that yields no walkable
// polygon gives true and no tiles.
bool buildNavMeshData(const NavGeometry& geometry, const NavBuildSettings& settings,
                      NavMeshData& out, std::string& error);

}  // namespace cb
