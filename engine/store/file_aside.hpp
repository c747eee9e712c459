#pragma once
// Keeping a damaged database aside: renamed, never deleted, with its journal files beside it.

#include <filesystem>
#include <optional>
#include <string>

namespace cb {

// Renames `file` to `<file>.corrupt-<UTC time>` (with `-2`, `-3`, ... when that name is taken) and
// its -wal, -shm and -journal files to the same name plus their suffix, so the kept copy still
// opens with its own log. On failure nothing stays half-moved; `why` says what went wrong.
std::optional<std::filesystem::path> keepFileAside(const std::filesystem::path& file,
                                                   std::string& why);

}  // namespace cb
