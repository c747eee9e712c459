#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <chrono>
#include <random>

#include "engine/net/image_decode.hpp"
#include "tests/engine/net/fuzz_setting.hpp"
#include "tests/engine/net/loopback_server.hpp"

namespace {

void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

std::string makeJpeg(int w, int h) {
  std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3, 128);
  std::string out;
  stbi_write_jpg_to_func(append, &out, w, h, 3, px.data(), 80);
  return out;
}

void setPngSize(std::string& png, std::uint32_t w, std::uint32_t h) {
  for (auto [at, v] : {std::pair{16, w}, std::pair{20, h}})
    for (int k = 0; k < 4; ++k) png[at + k] = static_cast<char>((v >> (24 - 8 * k)) & 0xFF);
}

TEST(ImageDecode, ReadsTheClaimedSizeOfPngAndJpegHeaders) {
  auto png = cb::readImageHeader(cb::test::makePng(40, 30, 0xffffff));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->format, cb::ImageFormat::Png);
  EXPECT_EQ(png->width, 40);
  EXPECT_EQ(png->height, 30);
  auto jpeg = cb::readImageHeader(makeJpeg(50, 20));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->format, cb::ImageFormat::Jpeg);
  EXPECT_EQ(jpeg->width, 50);
  EXPECT_EQ(jpeg->height, 20);
  auto decoded = cb::decodeImage(makeJpeg(50, 20));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->rgba.size(), 50u * 20 * 4);
}

TEST(ImageDecode, RefusesAbsurdOrBrokenPicturesBeforeOrWhileDecoding) {
  std::string good = cb::test::makePng(16, 16, 0x00ff00);
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"empty", ""}, {"text", "hello"}, {"signature only", good.substr(0, 8)}};
  std::string huge = good;
  setPngSize(huge, 100000, 100000);
  cases.push_back({"100000 x 100000", huge});
  std::string wide = good;
  setPngSize(wide, cb::kMaxDownloadedImageSide + 1, 1);
  cases.push_back({"one side past the limit", wide});
  std::string zero = good;
  setPngSize(zero, 0, 16);
  cases.push_back({"no pixels", zero});
  std::string lies = good;
  setPngSize(lies, 17, 16);
  cases.push_back({"header differs from the data", lies});
  cases.push_back({"truncated", good.substr(0, good.size() - 20)});
  std::string jpeg = makeJpeg(32, 32);
  cases.push_back({"truncated JPEG header", jpeg.substr(0, 40)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(cb::decodeImage(c.bytes, &why));
    EXPECT_FALSE(why.empty());
  }
}

// Rewrites the CRC of every chunk that still lies inside the file, so that mutations reach the
// decoder behind the chunk check.
void fixPngCrcs(std::string& png) {
  auto* p = reinterpret_cast<unsigned char*>(png.data());
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    std::uint32_t len =
        (std::uint32_t(p[at]) << 24) | (p[at + 1] << 16) | (p[at + 2] << 8) | p[at + 3];
    if (len > png.size() - at - 12) return;
    uLong crc = crc32(0L, p + at + 4, 4 + len);
    for (int k = 0; k < 4; ++k)
      p[at + 8 + len + k] = static_cast<unsigned char>(crc >> (24 - 8 * k));
    at += 12 + len;
  }
}

// Random bytes and mutations of real pictures: the header check never reads out of bounds (the
// sanitizer preset sees that) and nothing past the limits is ever decoded.
TEST(ImageDecodeFuzz, SeededMutationsNeverCrashOrPassTheLimits) {
  std::mt19937 rng(cb::test::fuzzSetting("CITYBUS_FUZZ_SEED", 20261225));
  const std::string seeds[] = {cb::test::makePng(24, 12, 0x123456), makeJpeg(20, 20),
                               std::string(64, '\0')};
  auto until = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(cb::test::fuzzSetting("CITYBUS_FUZZ_MS", 1500));
  int runs = 0;
  while (std::chrono::steady_clock::now() < until) {
    std::string bytes = seeds[rng() % 3];
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      switch (rng() % 3) {
        case 0:
          bytes[rng() % bytes.size()] = static_cast<char>(rng());
          break;
        case 1:
          bytes.resize(rng() % bytes.size());
          break;
        default:
          bytes.insert(rng() % bytes.size(), 1 + rng() % 16, static_cast<char>(rng()));
          break;
      }
    }
    if (bytes.size() > 8 && bytes[1] == 'P' && rng() % 2) fixPngCrcs(bytes);
    if (auto header = cb::readImageHeader(bytes)) {
      EXPECT_GE(header->width, 0);
    }
    if (auto image = cb::decodeImage(bytes)) {
      EXPECT_LE(image->width, cb::kMaxDownloadedImageSide);
      EXPECT_LE(image->height, cb::kMaxDownloadedImageSide);
      EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(image->width) * image->height * 4);
    }
    ++runs;
  }
  EXPECT_GT(runs, 100);
}

}  // namespace
