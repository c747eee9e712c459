#pragma once
// Downloaded pictures: the size a PNG (IHDR) or JPEG (SOF marker) header claims is read first,
// and anything absurd is refused before a byte is decoded; only then is it decoded (PNG with
// stb_image, JPEG with libjpeg-turbo).

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/image.hpp"

namespace cb {

// The largest side and pixel count a downloaded picture may have (icons and a full-screen panel).
inline constexpr int kMaxDownloadedImageSide = 4096;
inline constexpr long long kMaxDownloadedImagePixels = 4096LL * 4096;

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
  ImageFormat format = ImageFormat::Png;
  int width = 0;
  int height = 0;
};

// The format and claimed size, or nullopt when the bytes start as neither a PNG nor a JPEG or the
// header is cut off or malformed. Reads only the header, never past the end of `bytes`.
std::optional<ImageHeader> readImageHeader(std::string_view bytes);

// An RGBA image, or null with the reason in `why`: unknown format, a claimed size of zero or past
// the limits above, a decode failure (cut-off or corrupt data), or a decoded size that differs
// from the header's.
ImagePtr decodeImage(std::string_view bytes, std::string* why = nullptr);

}  // namespace cb
