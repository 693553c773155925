#include "graphics/PngDecoder.h"

#include <png.h>
#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/System.h"

namespace {

// Deflate cannot expand one byte into more than about 1032.
constexpr std::uint64_t kMaxInflation = 1032;

[[noreturn]] void Fail(const std::string& Reason) {
  throw Exception(u"Invalid PNG data: " + FromUtf8(Reason));
}

std::uint32_t ReadBE32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// What the decoder and libpng's callbacks share. The callbacks leave by
// longjmp, so it holds plain values only.
struct TPngInput {
  std::span<const std::uint8_t> Data;
  size_t Pos = 0;
  bool SeenHeader = false;  // the IHDR chunk has gone to libpng
  bool ReadingPixels = false;
  bool OwnReason = false;  // Reason is the input's own, not libpng's
  char Reason[160] = {};
  // libpng's first warning: it says what is wrong with a refused IHDR.
  char Warning[160] = {};
};

// Records why the input stops and hands that to libpng as its error.
[[noreturn, gnu::format(printf, 3, 4)]] void Stop(png_structp Png, TPngInput& Input, const char* Format,
                                                  ...) {
  va_list args;
  va_start(args, Format);
  std::vsnprintf(Input.Reason, sizeof Input.Reason, Format, args);
  va_end(args);
  Input.OwnReason = true;
  png_error(Png, Input.Reason);
}

// libpng is about to read a chunk header: the chunk goes on only when all
// of it is there and its CRC holds, so that a damaged chunk is reported as
// damaged, not as whatever its bytes happen to decode to.
void CheckChunk(png_structp Png, TPngInput& Input) {
  const size_t at = Input.Pos;
  const size_t left = Input.Data.size() - at;
  if (left == 0) Stop(Png, Input, Input.SeenHeader ? "truncated: no IEND chunk" : "no IHDR chunk");
  if (left < 8) Stop(Png, Input, "truncated chunk header at byte %zu", at);
  const std::uint8_t* chunk = Input.Data.data() + at;
  char type[5] = {};
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(chunk[4 + i]);
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
      Stop(Png, Input, "bad chunk type at byte %zu", at);
    }
    type[i] = c;
  }
  const std::uint32_t length = ReadBE32(chunk);
  if (left - 8 < std::uint64_t{length} + 4) Stop(Png, Input, "truncated %s chunk", type);
  if (crc32_z(0, chunk + 4, size_t{length} + 4) != ReadBE32(chunk + 8 + length)) {
    Stop(Png, Input, "CRC error in %s chunk", type);
  }
  if (!Input.SeenHeader && std::strcmp(type, "IHDR") != 0) {
    Stop(Png, Input, "first chunk is %s, not IHDR", type);
  }
  Input.SeenHeader = true;
}

void ReadInput(png_structp Png, png_bytep Out, size_t Length) {
  TPngInput& input = *static_cast<TPngInput*>(png_get_io_ptr(Png));
  if ((png_get_io_state(Png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_HDR) CheckChunk(Png, input);
  if (Length > input.Data.size() - input.Pos) Stop(Png, input, "truncated data at byte %zu", input.Pos);
  std::memcpy(Out, input.Data.data() + input.Pos, Length);
  input.Pos += Length;
}

void OnError(png_structp Png, png_const_charp Message) {
  TPngInput& input = *static_cast<TPngInput*>(png_get_error_ptr(Png));
  if (!input.OwnReason) {
    std::snprintf(input.Reason, sizeof input.Reason, "%s", Message ? Message : "libpng failed");
  }
  png_longjmp(Png, 1);
}

void OnWarning(png_structp Png, png_const_charp Message) {
  TPngInput& input = *static_cast<TPngInput*>(png_get_error_ptr(Png));
  if (!input.Warning[0] && Message) std::snprintf(input.Warning, sizeof input.Warning, "%s", Message);
}

// libpng's structures for reading one file, freed with it.
struct TPngReader {
  explicit TPngReader(TPngInput& Input)
      : Png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &Input, OnError, OnWarning)),
        Info(Png ? png_create_info_struct(Png) : nullptr) {
    if (!Info) Fail("out of memory for libpng");
    png_set_read_fn(Png, &Input, ReadInput);
    png_set_user_limits(Png, kPngMaxDimension, kPngMaxDimension);
  }
  ~TPngReader() { png_destroy_read_struct(&Png, &Info, nullptr); }
  TPngReader(const TPngReader&) = delete;
  TPngReader& operator=(const TPngReader&) = delete;

  png_structp Png;
  png_infop Info;
};

// Runs Step, which calls libpng. libpng reports an error by a longjmp back
// here, past Step's own frame, so Step keeps nothing that has a
// destructor. Returns whether Step ran to its end.
template <class F>
bool Guarded(png_structp Png, const F& Step) {
  if (setjmp(png_jmpbuf(Png))) return false;
  Step();
  return true;
}

// Why libpng stopped, in the words these errors have always had.
std::string Reason(const TPngInput& Input) {
  const std::string said = Input.Reason;
  if (Input.OwnReason) return said;
  if (Input.ReadingPixels) return "the image data cannot be decoded (" + said + ")";
  if (said.find("Missing PLTE") != std::string::npos) return "palette image without PLTE chunk";
  // A refused header. The IHDR chunk comes first, so its fields are at
  // fixed places; libpng's warnings say what else it found wrong.
  const bool badHeader = said == "Invalid IHDR data" || said == "PNG unsigned integer out of range";
  if (badHeader && Input.Data.size() >= 8 + 8 + 13) {
    const std::uint8_t* fields = Input.Data.data() + 16;
    const std::uint32_t width = ReadBE32(fields), height = ReadBE32(fields + 4);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
      return "bad image size " + size;
    }
    if (width > kPngMaxDimension || height > kPngMaxDimension) {
      return "image of " + size + " pixels is larger than " + std::to_string(kPngMaxDimension) + "x" +
             std::to_string(kPngMaxDimension);
    }
    const std::string warning = Input.Warning;
    if (warning.find("bit depth") != std::string::npos || warning.find("color type") != std::string::npos) {
      return "bit depth " + std::to_string(fields[8]) + " with colour type " + std::to_string(fields[9]) +
             " is not PNG";
    }
    if (!warning.empty()) return warning;
  }
  return said;
}

// libpng leaves each pixel as R, G, B and A (or a filler) bytes; cairo
// wants native-endian 0xAARRGGBB words, the colour premultiplied by alpha.
void ToCairoPixels(unsigned char* Rows, std::uint32_t Width, std::uint32_t Height, int Stride) {
  for (std::uint32_t y = 0; y < Height; ++y) {
    unsigned char* p = Rows + static_cast<size_t>(y) * static_cast<size_t>(Stride);
    for (std::uint32_t x = 0; x < Width; ++x, p += 4) {
      const std::uint32_t a = p[3];
      // c * a / 255, rounded: exact for a == 255, zero for a == 0.
      auto premultiply = [a](std::uint32_t c) {
        const std::uint32_t t = a * c + 0x80;
        return (t + (t >> 8)) >> 8;
      };
      const std::uint32_t word =
          (a << 24) | (premultiply(p[0]) << 16) | (premultiply(p[1]) << 8) | premultiply(p[2]);
      std::memcpy(p, &word, sizeof word);
    }
  }
}

}  // namespace

bool HasPngSignature(std::span<const std::uint8_t> Data) {
  return Data.size() >= 8 && png_sig_cmp(Data.data(), 0, 8) == 0;
}

TDecodedPng DecodePng(std::span<const std::uint8_t> Data) {
  if (Data.empty()) Fail("no data");
  if (!HasPngSignature(Data)) Fail("missing PNG signature");
  TPngInput input{Data};
  TPngReader reader(input);
  png_structp png = reader.Png;
  png_infop info = reader.Info;

  if (!Guarded(png, [&] { png_read_info(png, info); })) Fail(Reason(input));
  const std::uint32_t width = png_get_image_width(png, info);
  const std::uint32_t height = png_get_image_height(png, info);
  // A file far too short for its pixels fails before they are allocated.
  const std::uint64_t rawBytes =
      std::uint64_t{width} * height * png_get_channels(png, info) * png_get_bit_depth(png, info) / 8;
  const std::uint64_t left = Data.size() - input.Pos;
  if (rawBytes > left * kMaxInflation + 1024) {
    Fail("the " + std::to_string(left) + " bytes left for image data are too short for " +
         std::to_string(width) + "x" + std::to_string(height) + " pixels");
  }

  // Every colour type becomes 8-bit R, G, B and A or filler.
  int passes = 1;
  const bool converted = Guarded(png, [&] {
    png_set_expand(png);  // palette to RGB, grey to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
  });
  if (!converted) Fail(Reason(input));
  if (png_get_rowbytes(png, info) != size_t{width} * 4) {
    Fail("libpng gives " + std::to_string(png_get_rowbytes(png, info)) + " bytes for a row of " +
         std::to_string(width) + " pixels, not 4 each");
  }
  const bool transparent = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0;
  TSurfacePtr pixels(cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                static_cast<int>(width), static_cast<int>(height)));
  if (cairo_surface_status(pixels.get()) != CAIRO_STATUS_SUCCESS) {
    throw Exception(u"Out of memory for a " + IntToStr(width) + u"x" + IntToStr(height) + u" image");
  }
  unsigned char* rows = cairo_image_surface_get_data(pixels.get());
  const int stride = cairo_image_surface_get_stride(pixels.get());

  input.ReadingPixels = true;
  const bool read = Guarded(png, [&] {
    for (int pass = 0; pass < passes; ++pass) {
      for (std::uint32_t y = 0; y < height; ++y) {
        png_read_row(png, rows + static_cast<size_t>(y) * static_cast<size_t>(stride), nullptr);
      }
    }
    png_read_end(png, nullptr);
  });
  if (!read) Fail(Reason(input));
  ToCairoPixels(rows, width, height, stride);
  cairo_surface_mark_dirty(pixels.get());
  return {std::move(pixels), transparent};
}

std::pair<std::int64_t, std::int64_t> PngSize(std::span<const std::uint8_t> Data) {
  // Signature, then the IHDR chunk: length, type, width, height.
  constexpr std::size_t kWidthAt = 16, kHeaderEnd = 24;
  auto be32 = [&](std::size_t At) {
    return std::uint32_t{Data[At]} << 24 | std::uint32_t{Data[At + 1]} << 16 | std::uint32_t{Data[At + 2]} << 8 |
           std::uint32_t{Data[At + 3]};
  };
  if (HasPngSignature(Data) && Data.size() >= kHeaderEnd && be32(12) == 0x49484452) {  // "IHDR"
    const std::uint32_t width = be32(kWidthAt), height = be32(kWidthAt + 4);
    if (width > 0 && height > 0 && width <= kPngMaxDimension && height <= kPngMaxDimension) {
      return {width, height};
    }
  }
  // Not a sound header: the decoder says what is wrong in its own words.
  TDecodedPng png = DecodePng(Data);
  return {cairo_image_surface_get_width(png.Pixels.get()), cairo_image_surface_get_height(png.Pixels.get())};
}
