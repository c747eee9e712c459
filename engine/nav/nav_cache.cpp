/*
 * Stores built navmeshes on disk and reads them back only after checking them at every level.
 * navContentHash fingerprints the input, navCacheFile puts that hash in the file name, and the
 * header carries it again. A file is a fixed header followed by a payload: mesh parameters, tile
 * count, then each tile as its size and bytes. The writer and reader must agree on that order, and
 * a change to it needs a new kNavCacheFormat. Pruning relies on the same naming scheme to find
 * outdated files.
 */
#include "engine/nav/nav_cache.hpp"

#include <DetourCommon.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#include "engine/nav/nav_hash.hpp"

namespace cb {

namespace fs = std::filesystem;

namespace {

// Eight characters with no terminating zero, so it is compared by size with memcmp and not as a
// string.
constexpr char kMagic[8] = {'C', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr const char* kSuffix = ".navmesh";
// A cache file of a city is a few megabytes; anything far larger is not ours.
constexpr std::uintmax_t kMaxFileSize = 256u << 20;

// Written and read as raw memory, so the field order is the file layout: 8 + 4 + 4 + 8 + 8 + 8 =
// 40 bytes with no padding.
struct FileHeader {
  char magic[8];
  std::uint32_t format;
  std::uint32_t detourVersion;
  std::uint64_t hash;
  std::uint64_t payloadSize;
  std::uint64_t payloadChecksum;
};
static_assert(sizeof(FileHeader) == 40);

class Writer {
 public:
  // Copies the object's bytes as they are, so T must be trivially copyable and should have no
  // padding or pointers.
  template <class T>
  void put(const T& v) {
    bytes(&v, sizeof v);
  }
  void bytes(const void* p, std::size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    buf.insert(buf.end(), c, c + n);
  }
  std::vector<unsigned char> buf;
};

// A cursor over bytes it doesn't own; the buffer must outlive it. A read that doesn't fit fails
// and leaves the position where it was.
class Reader {
 public:
  Reader(const unsigned char* p, std::size_t n) : p_(p), left_(n) {}
  template <class T>
  bool get(T& v) {
    if (left_ < sizeof v) return false;
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    left_ -= sizeof v;
    return true;
  }
  const unsigned char* take(std::size_t n) {
    if (left_ < n) return nullptr;
    const unsigned char* at = p_;
    p_ += n;
    left_ -= n;
    return at;
  }
  std::size_t left() const { return left_; }

 private:
  const unsigned char* p_;
  std::size_t left_;
};

// The size Detour lays a tile out in from its header's counts (as dtNavMesh::addTile reads it);
// a tile whose data is not exactly this size would be read past its end.
bool tileWellFormed(const unsigned char* data, std::size_t size) {
  if (size < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  // The cap of 16777216 also keeps the int products in the size sum below from overflowing.
  for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
    if (n < 0 || n > (1 << 24)) return false;
  // Detour keeps one detail mesh per polygon. Off-mesh polygons come last, so offMeshBase equals
  // polyCount when there are none.
  if (h.detailMeshCount != h.polyCount || h.offMeshBase < 0 || h.offMeshBase > h.polyCount)
    return false;
  std::size_t expected =
      static_cast<std::size_t>(dtAlign4(sizeof(dtMeshHeader))) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(float)) * 3 * h.vertCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount)) +
      static_cast<std::size_t>(
          dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(float)) * 3 * h.detailVertCount)) +
      static_cast<std::size_t>(dtAlign4(4 * h.detailTriCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtBVNode)) * h.bvNodeCount)) +
      static_cast<std::size_t>(
          dtAlign4(static_cast<int>(sizeof(dtOffMeshConnection)) * h.offMeshConCount));
  return expected == size;
}

bool paramsSane(const dtNavMeshParams& p) {
  // Infinity would pass the "> 0" tests below, so it is ruled out here along with NaN.
  for (float f : {p.orig[0], p.orig[1], p.orig[2], p.tileWidth, p.tileHeight})
    if (!std::isfinite(f)) return false;
  // A power of two has a single bit set: 64 & 63 is 0, while 96 & 95 is 64.
  auto pow2 = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
  // Tile and polygon indices share Detour's 32-bit reference, and together they may use 22 bits
  // here: 256 tiles of 16384 polygons just fit. The product is taken in 64 bits because two large
  // ints could overflow.
  return p.tileWidth > 0 && p.tileHeight > 0 && pow2(p.maxTiles) && pow2(p.maxPolys) &&
         p.maxTiles <= (1 << 14) && static_cast<long long>(p.maxTiles) * p.maxPolys <= (1ll << 22);
}

// "<label>-<16 hex digits>" when `stem` is a cache name of `label`.
bool isCacheStem(std::string_view stem, std::string_view label) {
  // 17 is the dash plus 16 digits, so a stem for "city" has exactly 21 characters.
  if (stem.size() != label.size() + 17 || stem.substr(0, label.size()) != label ||
      stem[label.size()] != '-')
    return false;
  for (char c : stem.substr(label.size() + 1))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::uint64_t navContentHash(const NavGeometry& g, const NavBuildSettings& settings) {
  std::uint64_t h = fnv1aValue(kNavCacheFormat, kFnvOffset);
  h = fnv1aValue(DT_NAVMESH_VERSION, h);
  h = settings.hash(h);
  // Hashing the count ahead of the data marks where the vertices end and the indices begin.
  h = fnv1aValue(static_cast<std::uint64_t>(g.vertices.size()), h);
  h = fnv1a(g.vertices.data(), g.vertices.size() * sizeof(glm::vec3), h);
  h = fnv1aValue(static_cast<std::uint64_t>(g.indices.size()), h);
  h = fnv1a(g.indices.data(), g.indices.size() * sizeof(std::uint32_t), h);
  h = fnv1a(g.areas.data(), g.areas.size(), h);
  return h;
}

fs::path navCacheFile(const fs::path& dir, std::string_view label, std::uint64_t hash) {
  std::string safe;
  // "old town/1" becomes "old_town_1".
  for (char c : label)
    safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  if (safe.empty()) safe = "navmesh";
  char hex[17];
  // Zero padding keeps the hash at 16 digits, a length that isCacheStem and pruneNavCache count
  // on.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return dir / (safe + "-" + hex + kSuffix);
}

NavCacheRead readNavCache(const fs::path& file, std::uint64_t hash, NavMeshData& out,
                          std::string& why) {
  out = NavMeshData{};
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return NavCacheRead::Missing;
  // Every failure after this point clears `out` again, so the caller never sees some of the tiles
  // from a bad file. A Missing result leaves `why` untouched.
  auto invalid = [&](const char* reason) {
    why = reason;
    out = NavMeshData{};
    return NavCacheRead::Invalid;
  };
  std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return invalid("unreadable");
  if (size < sizeof(FileHeader)) return invalid("too short");
  if (size > kMaxFileSize) return invalid("too large");
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  {
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
      return invalid("unreadable");
  }
  FileHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0)
    return invalid("not a navmesh cache file");
  if (header.format != kNavCacheFormat ||
      header.detourVersion != static_cast<std::uint32_t>(DT_NAVMESH_VERSION))
    return invalid("written by another version");
  // The name already carries the hash; this catches a file that was renamed or copied to another
  // name.
  if (header.hash != hash) return invalid("built from other input");
  // The subtraction can't wrap, as files shorter than a header were turned away above.
  if (header.payloadSize != size - sizeof header) return invalid("truncated or padded");
  const unsigned char* payload = bytes.data() + sizeof header;
  // Checked before any payload field is parsed, so ordinary disk damage is caught here and not as
  // odd counts later.
  if (fnv1a(payload, static_cast<std::size_t>(header.payloadSize)) != header.payloadChecksum)
    return invalid("checksum mismatch");

  Reader r(payload, static_cast<std::size_t>(header.payloadSize));
  std::uint32_t tileCount = 0;
  if (!r.get(out.params) || !paramsSane(out.params) || !r.get(tileCount))
    return invalid("bad mesh parameters");
  // paramsSane limits maxTiles to 16384, so this also bounds the reserve below.
  if (tileCount > static_cast<std::uint32_t>(out.params.maxTiles)) return invalid("too many tiles");
  out.tiles.reserve(tileCount);
  for (std::uint32_t i = 0; i < tileCount; ++i) {
    std::uint32_t tileSize = 0;
    // The comparison with left() guarantees that take() doesn't return null.
    if (!r.get(tileSize) || tileSize > r.left()) return invalid("truncated tile");
    const unsigned char* src = r.take(tileSize);
    if (!tileWellFormed(src, tileSize)) return invalid("malformed tile");
    // Each tile gets its own block because `bytes` is gone once the function returns.
    auto* data = static_cast<unsigned char*>(dtAlloc(tileSize, DT_ALLOC_PERM));
    if (!data) return invalid("out of memory");
    std::memcpy(data, src, tileSize);
    out.tiles.emplace_back(data, static_cast<int>(tileSize));
  }
  // Leftover bytes mean the tile count and the payload disagree, so the file is refused even
  // though its checksum matched.
  if (r.left() != 0) return invalid("trailing bytes");
  return NavCacheRead::Loaded;
}

bool writeNavCache(const fs::path& file, std::uint64_t hash, const NavMeshData& data,
                   std::string& why) {
  // Built in memory first, because the header that precedes it in the file needs its size and
  // checksum.
  Writer payload;
  payload.put(data.params);
  payload.put(static_cast<std::uint32_t>(data.tiles.size()));
  for (const auto& t : data.tiles) {
    payload.put(static_cast<std::uint32_t>(t.size()));
    payload.bytes(t.data(), static_cast<std::size_t>(t.size()));
  }
  FileHeader header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.format = kNavCacheFormat;
  header.detourVersion = static_cast<std::uint32_t>(DT_NAVMESH_VERSION);
  header.hash = hash;
  header.payloadSize = payload.buf.size();
  header.payloadChecksum = fnv1a(payload.buf.data(), payload.buf.size());

  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // create_directories returns false for a directory that already exists, so success is judged by
  // `ec`.
  if (ec) {
    why = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  char suffix[24];
  // The random part keeps concurrent writers from sharing a temporary file, and the ".tmp" start
  // is what pruneNavCache looks for in strays.
  std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(std::random_device{}()));
  fs::path tmp = file;
  tmp += suffix;
  {
    std::ofstream outFile(tmp, std::ios::binary | std::ios::trunc);
    outFile.write(reinterpret_cast<const char*>(&header), sizeof header);
    outFile.write(reinterpret_cast<const char*>(payload.buf.data()),
                  static_cast<std::streamsize>(payload.buf.size()));
    // Closing flushes the buffer, so a full disk may show up only now; the stream must be tested
    // after it.
    outFile.close();
    if (!outFile) {
      fs::remove(tmp, ec);
      why = "cannot write " + tmp.string();
      return false;
    }
  }
  // The temporary file sits in the same directory, so the rename stays within one file system and
  // needs no copy.
  fs::rename(tmp, file, ec);
  if (ec) {
    // The message is built before the remove below, which overwrites `ec`.
    why = "cannot rename " + tmp.string() + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

void pruneNavCache(const fs::path& keep) {
  std::string keepStem = keep.stem().string();
  // Too short to hold a dash and 16 digits, so no label can be taken from it.
  if (keepStem.size() < 17) return;
  std::string label = keepStem.substr(0, keepStem.size() - 17);
  std::error_code ec;
  for (fs::directory_iterator it(keep.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p == keep) continue;
    std::string name = p.filename().string();
    auto at = name.find(kSuffix);
    if (at == std::string::npos) continue;
    std::string rest = name.substr(at + std::strlen(kSuffix));
    // Accepts names ending in ".navmesh" or ".navmesh.tmp" plus anything; a ".navmesh.bak" stays.
    if (!rest.empty() && rest.rfind(".tmp", 0) != 0) continue;
    // The label must match in full: pruning "city" leaves the files of "city-2" alone, as their
    // stems are two characters longer.
    if (!isCacheStem(std::string_view(name).substr(0, at), label)) continue;
    // A separate error code, because the loop stops when `ec` is set and one file that can't be
    // removed shouldn't end the sweep.
    std::error_code removeError;
    fs::remove(p, removeError);
  }
}

}  // namespace cb
