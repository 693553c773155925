// PNG files decoded through libpng into the premultiplied pixels cairo
// draws.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "graphics/CairoHandles.h"

// The largest width or height accepted, so that a file cannot ask for
// gigabytes of pixels.
constexpr std::uint32_t kPngMaxDimension = 16384;

// Whether Data starts with the eight bytes every PNG file starts with.
bool HasPngSignature(std::span<const std::uint8_t> Data);

struct TDecodedPng {
  // ARGB32 when Transparent, RGB24 otherwise.
  TSurfacePtr Pixels;
  // Whether the file has an alpha channel or a tRNS colour key.
  bool Transparent = false;
};

// Decodes any colour type and bit depth, interlaced or not; 16-bit
// samples keep their high byte. Throws Exception("Invalid PNG data:
// <reason>") when the data is corrupt, truncated, or wider or taller than
// kPngMaxDimension.
TDecodedPng DecodePng(std::span<const std::uint8_t> Data);

// The width and height the file's header states, without decoding its
// pixels. Throws as DecodePng does when the header is not sound.
std::pair<std::int64_t, std::int64_t> PngSize(std::span<const std::uint8_t> Data);
