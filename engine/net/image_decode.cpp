/*
 * Turns the bytes of a PNG or JPEG into RGBA pixels, refusing bad input in stages. decodeImage has
 * the claimed size read from the header and held against the limits before any pixel memory is
 * allocated. A JPEG then goes to libjpeg, whose fatal errors come back through longjmp; a PNG has
 * its chunks walked and checksummed before stb_image gets it. In both cases the decoder's own idea
 * of the size must match the header's.
 */
#include "engine/net/image_decode.hpp"

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

// PNG through stb_image; JPEG through libjpeg-turbo, as stb's JPEG decoder of this version
// overruns its Huffman tables on crafted files.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// stb_image's own limit on width and height; keep it in step with kMaxDownloadedImageSide, or it
// will refuse pictures that decodeImage lets through.
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace cb {

namespace {

std::uint32_t be32(const unsigned char* p) {
  // Each byte is widened to unsigned before the shift, as a top byte of 0x80 or more would not fit
  // a signed int. The bytes 00 00 01 00 give 256.
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         p[3];
}
int be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

std::optional<ImageHeader> pngHeader(const unsigned char* p, std::size_t n) {
  // Signature, then the IHDR chunk: length 13, type, width, height.
  if (n < 8 + 8 + 13) return std::nullopt;
  if (be32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return std::nullopt;
  // The signature takes 8 bytes, the chunk length 4 and the type 4, which puts the width at 16 and
  // the height at 20. Values past 0x7fffffff are refused because they would not fit the int
  // fields.
  std::uint32_t w = be32(p + 16), h = be32(p + 20);
  if (w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
  return ImageHeader{ImageFormat::Png, static_cast<int>(w), static_cast<int>(h)};
}

// Walks the segments from just after the two-byte start marker until one describes a frame. A
// segment is 0xFF, a marker byte, then a two-byte length.
std::optional<ImageHeader> jpegHeader(const unsigned char* p, std::size_t n) {
  std::size_t i = 2;
  while (i + 4 <= n) {
    if (p[i] != 0xFF) return std::nullopt;
    unsigned char marker = p[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // These markers stand alone with no length after them, so only their two bytes are skipped.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA)
      return std::nullopt;  // image end or scan before any frame
    int len = be16(p + i + 2);
    if (len < 2) return std::nullopt;
    // C4, C8 and CC sit inside the frame range but mean Huffman tables, a reserved code and
    // arithmetic coding settings.
    bool sof =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      // Height is at i + 5 and width at i + 7, so the last byte read is i + 8 and i + 9 bytes must
      // be present.
      if (len < 7 || i + 2 + 7 > n) return std::nullopt;
      int h = be16(p + i + 5), w = be16(p + i + 7);
      return ImageHeader{ImageFormat::Jpeg, w, h};
    }
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 leads
    // to 20. A length past the end simply ends the loop.
    i += 2 + static_cast<std::size_t>(len);
  }
  return std::nullopt;
}

// The CRC-32 that PNG uses, lowest bit first. The table is filled on the first call and shared by
// later ones.
std::uint32_t crc32(const unsigned char* p, std::size_t n) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The chunk list of a PNG, checked before stb_image sees it: every chunk inside the file with
// its CRC right, IHDR first, image data that is not empty, and an IEND at the end.
bool pngChunksSound(const unsigned char* p, std::size_t n) {
  std::size_t at = 8;
  bool first = true, data = false;
  // The 12 bytes are a chunk's length, type and CRC. Having them guaranteed here keeps the
  // subtraction below from wrapping round.
  while (at + 12 <= n) {
    std::uint32_t len = be32(p + at);
    if (len > n - at - 12) return false;
    const unsigned char* type = p + at + 4;
    // The CRC covers the type and the data but not the length, hence the 4 added to len.
    if (crc32(type, 4 + static_cast<std::size_t>(len)) != be32(type + 4 + len)) return false;
    if (first && std::memcmp(type, "IHDR", 4) != 0) return false;
    first = false;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (len == 0) return false;
      data = true;
    }
    // The walk stops at the first IEND, so bytes after it are not looked at.
    if (std::memcmp(type, "IEND", 4) == 0) return data && len == 0;
    // An IHDR at 8 with 13 bytes of data puts the next chunk at 33.
    at += 12 + static_cast<std::size_t>(len);
  }
  return false;
}

struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to it, and onJpegError casts that to
  // the whole JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg's default handler ends the process, and error_exit must not return, so control jumps
// back to the setjmp in decodeJpeg.
[[noreturn]] void onJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void onJpegMessage(j_common_ptr) {}  // warnings of corrupt data end as errors below, or not at all

// Decodes into `out` (already sized from the header); false on any error, warnings included.
bool decodeJpeg(std::string_view bytes, const ImageHeader& header, std::vector<std::uint8_t>& out) {
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  err.mgr.output_message = onJpegMessage;
  // Set before any decompressor call that can fail. The jump runs no destructors, so code after
  // this point must not create locals that need one.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  // `out` was sized from our own header reading; a larger size from libjpeg would make the rows
  // below run past its end.
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      static_cast<int>(info.image_width) != header.width ||
      static_cast<int>(info.image_height) != header.height) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  std::size_t stride = static_cast<std::size_t>(header.width) * 4;
  while (info.output_scanline < info.output_height) {
    // Rows are written straight into place: at width 100 the stride is 400 bytes, so row 3 starts
    // at byte 1200.
    JSAMPROW dest = out.data() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &dest, 1);
  }
  // When data runs out, libjpeg fills in the rest and only counts a warning, so this count is what
  // reveals a damaged picture. It is read before the decompressor is torn down.
  bool clean = err.mgr.num_warnings == 0;
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return clean;
}

}  // namespace

std::optional<ImageHeader> readImageHeader(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (n >= 8 && std::memcmp(p, kPng, 8) == 0) return pngHeader(p, n);
  if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return jpegHeader(p, n);
  return std::nullopt;
}

ImagePtr decodeImage(std::string_view bytes, std::string* why) {
  auto fail = [why](const char* reason) -> ImagePtr {
    if (why) *why = reason;
    return nullptr;
  };
  std::optional<ImageHeader> header = readImageHeader(bytes);
  if (!header) return fail("not a PNG or JPEG header");
  if (header->width <= 0 || header->height <= 0) return fail("image has no pixels");
  if (header->width > kMaxDownloadedImageSide || header->height > kMaxDownloadedImageSide ||
      static_cast<long long>(header->width) * header->height > kMaxDownloadedImagePixels)
    return fail("image too large");
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return fail("image file too large");
  if (header->format == ImageFormat::Jpeg) {
    auto image = std::make_shared<Image>();
    image->width = header->width;
    image->height = header->height;
    image->rgba.assign(static_cast<std::size_t>(header->width) * header->height * 4, 0);
    if (!decodeJpeg(bytes, *header, image->rgba)) return fail("image data is cut off or corrupt");
    return image;
  }
  if (!pngChunksSound(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
    return fail("image data is cut off or corrupt");
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
  // and is not used.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) return fail("image data is cut off or corrupt");
  if (w != header->width || h != header->height) {
    stbi_image_free(pixels);
    return fail("decoded size differs from the header");
  }
  auto image = std::make_shared<Image>();
  image->width = w;
  image->height = h;
  // The pixels are copied because stb_image owns its buffer, which has to go back through
  // stbi_image_free.
  image->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace cb
