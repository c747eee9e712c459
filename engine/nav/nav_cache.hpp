#pragma once
// The disk cache of built navmeshes: one file per label and content hash of the input. A file is
// trusted only when its magic, versions, hash, size and payload checksum all match and every tile
// is well formed; anything else reads as Invalid and the caller rebuilds. Files are written to a
// temporary name and renamed, so a crash mid-write never leaves a half file under the real name.
// Internal to engine/nav.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh_data.hpp"

namespace cb {

// Changes whenever the file layout or the way meshes are built changes, so old files rebuild.
inline constexpr std::uint32_t kNavCacheFormat = 1;

std::uint64_t navContentHash(const NavGeometry& geometry, const NavBuildSettings& settings);

// `label` is reduced to letters, digits, '-' and '_' so it can never leave `dir`.
std::filesystem::path navCacheFile(const std::filesystem::path& dir, std::string_view label,
                                   std::uint64_t hash);

enum class NavCacheRead { Missing, Loaded, Invalid };
NavCacheRead readNavCache(const std::filesystem::path& file, std::uint64_t hash, NavMeshData& out,
                          std::string& why);
bool writeNavCache(const std::filesystem::path& file, std::uint64_t hash, const NavMeshData& data,
                   std::string& why);
// Removes the other files (and stray temporary files) of the same label: the input changed.
void pruneNavCache(const std::filesystem::path& keep);

}  // namespace cb
