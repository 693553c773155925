/*
 * Builds PNG files in memory for the tests. EncodeRgba turns a pixel function into packed rows and
 * passes them to EncodePng, which writes the signature and then the chunks in file order, each
 * framed by PngChunk with its length and checksum. Pixel data is stored uncompressed inside a zlib
 * stream. The values of a TTestPng go in unchecked, so a test can also describe an image that is
 * not valid.
 */
#include "TestPng.h"

#include <algorithm>

namespace {
void PutBE32(TBytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A zlib stream of stored (uncompressed) blocks.
TBytes Zlib(const TBytes& raw) {
  TBytes out = {0x78, 0x01};
  size_t pos = 0;
  // Runs at least once, so empty input still yields the final block that a zlib stream must have.
  // A block's length field has 16 bits, hence the limit of 65535.
  do {
    size_t n = std::min<size_t>(raw.size() - pos, 65535);
    bool last = pos + n == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(n & 0xFF));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    // The length is repeated with its bits inverted, low byte first: 3 bytes of data give 03 00 FC
    // FF.
    out.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    out.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    out.insert(out.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
    pos += n;
  } while (pos < raw.size());
  // The Adler-32 checksum of the uncompressed bytes, stored high byte first, unlike the block
  // lengths. A single byte 1 gives a = 2 and b = 2, so 00 02 00 02.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBE32(out, (b << 16) | a);
  return out;
}
}  // namespace

std::uint32_t PngCrc(const std::uint8_t* Data, size_t Size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < Size; ++i) {
    c ^= Data[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

TBytes PngChunk(const char* Type, const TBytes& Body) {
  TBytes out;
  PutBE32(out, static_cast<std::uint32_t>(Body.size()));
  out.insert(out.end(), Type, Type + 4);
  out.insert(out.end(), Body.begin(), Body.end());
  // The checksum covers type and body but not the length, so it starts 4 bytes in.
  PutBE32(out, PngCrc(out.data() + 4, Body.size() + 4));
  return out;
}

TBytes EncodePng(const TTestPng& Png) {
  TBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TBytes header;
  PutBE32(header, Png.Width);
  PutBE32(header, Png.Height);
  header.insert(header.end(),
                {static_cast<std::uint8_t>(Png.BitDepth), static_cast<std::uint8_t>(Png.ColorType), 0, 0,
                 static_cast<std::uint8_t>(Png.Interlaced ? 1 : 0)});
  auto append = [&out](const TBytes& chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); };
  append(PngChunk("IHDR", header));
  if (!Png.Palette.empty()) append(PngChunk("PLTE", Png.Palette));
  if (!Png.Trns.empty()) append(PngChunk("tRNS", Png.Trns));
  TBytes raw;
  // The row length is derived from the data, so Rows must divide evenly by Height; a height of 0
  // is kept from dividing.
  const size_t rowBytes = Png.Height ? Png.Rows.size() / Png.Height : 0;
  for (std::uint32_t y = 0; y < Png.Height; ++y) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), Png.Rows.begin() + static_cast<long>(y * rowBytes),
               Png.Rows.begin() + static_cast<long>((y + 1) * rowBytes));
  }
  append(PngChunk("IDAT", Zlib(raw)));
  append(PngChunk("IEND", {}));
  return out;
}

TBytes EncodeRgba(std::uint32_t Width, std::uint32_t Height,
                  const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& Pixel) {
  TTestPng png(Width, Height, 8, 6, {});
  for (std::uint32_t y = 0; y < Height; ++y) {
    for (std::uint32_t x = 0; x < Width; ++x) {
      std::uint32_t p = Pixel(x, y);
      // From 0xAARRGGBB to the file's order of red, green, blue, alpha: 0x80112233 is stored as 11
      // 22 33 80.
      png.Rows.insert(png.Rows.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                       static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
    }
  }
  return EncodePng(png);
}
