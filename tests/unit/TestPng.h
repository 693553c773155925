// Builds PNG files byte by byte (stored deflate blocks, no compression),
// so tests can make every colour type and damage any chunk on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

struct TTestPng {
  TTestPng(std::uint32_t AWidth, std::uint32_t AHeight, int ABitDepth, int AColorType, TBytes ARows,
           TBytes APalette = {}, TBytes ATrns = {})
      : Width(AWidth),
        Height(AHeight),
        BitDepth(ABitDepth),
        ColorType(AColorType),
        Rows(std::move(ARows)),
        Palette(std::move(APalette)),
        Trns(std::move(ATrns)) {}

  std::uint32_t Width;
  std::uint32_t Height;
  int BitDepth;
  int ColorType;
  // Packed scanlines without filter bytes, Height rows of equal length.
  TBytes Rows;
  TBytes Palette;           // PLTE body, empty for none
  TBytes Trns;              // tRNS body, empty for none
  bool Interlaced = false;  // Adam7; only 1x1 images come out right
};

std::uint32_t PngCrc(const std::uint8_t* Data, size_t Size);
// Length, type, body and CRC.
TBytes PngChunk(const char* Type, const TBytes& Body);
TBytes EncodePng(const TTestPng& Png);
// An 8-bit RGBA image from a function of (x, y) giving 0xAARRGGBB.
TBytes EncodeRgba(std::uint32_t Width, std::uint32_t Height,
                  const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& Pixel);
