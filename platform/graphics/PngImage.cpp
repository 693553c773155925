#include "graphics/PngImage.h"

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Deflate cannot expand one byte into more than about 1032.
constexpr std::uint64_t kMaxInflation = 1032;

[[noreturn]] void Fail(const std::string& Reason) {
  throw Exception(u"Invalid PNG data: " + FromUtf8(Reason));
}

std::uint32_t ReadBE32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t Crc32(const std::uint8_t* Data, size_t Size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < Size; ++i) c = table[(c ^ Data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

struct THeader {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  int BitDepth = 0;
  int ColorType = 0;
};

int Channels(int ColorType) {
  switch (ColorType) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;  // grey, palette
  }
}

THeader ParseHeader(const std::uint8_t* p) {
  THeader h;
  h.Width = ReadBE32(p);
  h.Height = ReadBE32(p + 4);
  h.BitDepth = p[8];
  h.ColorType = p[9];
  if (h.Width == 0 || h.Height == 0 || h.Width > 0x7FFFFFFFu || h.Height > 0x7FFFFFFFu) {
    Fail("bad image size " + std::to_string(h.Width) + "x" + std::to_string(h.Height));
  }
  if (h.Width > TPngImage::MaxDimension || h.Height > TPngImage::MaxDimension) {
    Fail("image of " + std::to_string(h.Width) + "x" + std::to_string(h.Height) + " pixels is larger than " +
         std::to_string(TPngImage::MaxDimension) + "x" + std::to_string(TPngImage::MaxDimension));
  }
  const int d = h.BitDepth;
  bool valid = false;
  switch (h.ColorType) {
    case 0:
      valid = d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
      break;
    case 3:
      valid = d == 1 || d == 2 || d == 4 || d == 8;
      break;
    case 2:
    case 4:
    case 6:
      valid = d == 8 || d == 16;
      break;
  }
  if (!valid) {
    Fail("bit depth " + std::to_string(d) + " with colour type " + std::to_string(h.ColorType) +
         " is not PNG");
  }
  if (p[10] != 0 || p[11] != 0) Fail("unknown compression or filter method");
  if (p[12] > 1) Fail("unknown interlace method");
  return h;
}

// Walks the chunks before any decoding so that a bad file fails with a
// reason, and a huge or hollow one fails before its pixels are allocated.
// Returns whether the image has transparency (alpha or tRNS).
bool CheckChunks(std::span<const std::uint8_t> Data) {
  if (Data.empty()) Fail("no data");
  if (!HasPngSignature(Data)) Fail("missing PNG signature");
  THeader header;
  bool seenHeader = false, seenPalette = false, seenTrns = false, seenEnd = false;
  std::uint64_t imageBytes = 0;
  size_t pos = sizeof kSignature;
  while (pos < Data.size() && !seenEnd) {
    if (Data.size() - pos < 8) Fail("truncated chunk header at byte " + std::to_string(pos));
    const std::uint8_t* chunk = Data.data() + pos;
    const std::uint32_t length = ReadBE32(chunk);
    std::string type(reinterpret_cast<const char*>(chunk + 4), 4);
    for (char c : type) {
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        Fail("bad chunk type at byte " + std::to_string(pos));
    }
    if (length > 0x7FFFFFFFu) Fail("bad length of " + type + " chunk");
    if (Data.size() - pos - 8 < std::uint64_t{length} + 4) Fail("truncated " + type + " chunk");
    if (Crc32(chunk + 4, length + 4) != ReadBE32(chunk + 8 + length)) Fail("CRC error in " + type + " chunk");
    const std::uint8_t* body = chunk + 8;
    if (!seenHeader && type != "IHDR") Fail("first chunk is " + type + ", not IHDR");
    if (type == "IHDR") {
      if (seenHeader) Fail("second IHDR chunk");
      if (length != 13) Fail("IHDR chunk of " + std::to_string(length) + " bytes, not 13");
      header = ParseHeader(body);
      seenHeader = true;
    } else if (type == "PLTE") {
      if (length == 0 || length % 3 != 0 || length / 3 > 256)
        Fail("bad palette length " + std::to_string(length));
      seenPalette = true;
    } else if (type == "tRNS") {
      seenTrns = true;
    } else if (type == "IDAT") {
      imageBytes += length;
    } else if (type == "IEND") {
      seenEnd = true;
    }
    pos += 12 + size_t{length};
  }
  if (!seenHeader) Fail("no IHDR chunk");
  if (!seenEnd) Fail("truncated: no IEND chunk");
  if (imageBytes == 0) Fail("no image data");
  if (header.ColorType == 3 && !seenPalette) Fail("palette image without PLTE chunk");
  // Fewer compressed bytes than the pixels could possibly come from.
  const std::uint64_t bitsPerPixel = std::uint64_t(Channels(header.ColorType)) * header.BitDepth;
  const std::uint64_t minRawBytes = std::uint64_t{header.Width} * header.Height * bitsPerPixel / 8;
  if (minRawBytes > imageBytes * kMaxInflation + 1024) {
    Fail("image data of " + std::to_string(imageBytes) + " bytes is too short for " +
         std::to_string(header.Width) + "x" + std::to_string(header.Height) + " pixels");
  }
  return header.ColorType == 4 || header.ColorType == 6 || seenTrns;
}

struct TStreamReader {
  const std::uint8_t* Next;
  size_t Left;
};

cairo_status_t ReadStream(void* Closure, unsigned char* Data, unsigned int Length) {
  auto* reader = static_cast<TStreamReader*>(Closure);
  if (Length > reader->Left) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(Data, reader->Next, Length);
  reader->Next += Length;
  reader->Left -= Length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool HasPngSignature(std::span<const std::uint8_t> Data) {
  return Data.size() >= sizeof kSignature && std::memcmp(Data.data(), kSignature, sizeof kSignature) == 0;
}

TPngImage::~TPngImage() {
  DropStretched();
  if (FSurface) cairo_surface_destroy(FSurface);
}

Integer TPngImage::Width() const { return FSurface ? cairo_image_surface_get_width(FSurface) : 0; }

Integer TPngImage::Height() const { return FSurface ? cairo_image_surface_get_height(FSurface) : 0; }

void TPngImage::LoadFromData(std::span<const std::uint8_t> Data) {
  const bool transparent = CheckChunks(Data);
  TStreamReader reader{Data.data(), Data.size()};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&ReadStream, &reader);
  cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    Fail(std::string("the image data cannot be decoded (") + cairo_status_to_string(status) + ")");
  }
  DropStretched();
  if (FSurface) cairo_surface_destroy(FSurface);
  FSurface = surface;
  ResetTransparent(transparent);
  Changed();
}

void TPngImage::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TPngImage*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  if (source == this) return;
  CopyFrom(*source);
  Changed();
}

std::unique_ptr<TGraphic> TPngImage::Clone() const {
  auto copy = std::make_unique<TPngImage>();
  copy->CopyFrom(*this);
  return copy;
}

void TPngImage::CopyFrom(const TPngImage& Source) {
  if (Source.FSurface) cairo_surface_reference(Source.FSurface);
  DropStretched();
  if (FSurface) cairo_surface_destroy(FSurface);
  FSurface = Source.FSurface;
  AssignCommon(Source);
}

cairo_surface_t* TPngImage::DrawnPixels() const {
  if (Transparent() || cairo_image_surface_get_format(FSurface) != CAIRO_FORMAT_ARGB32) {
    return cairo_surface_reference(FSurface);
  }
  // The same pixels read as RGB24: Cairo then ignores the alpha byte.
  return cairo_image_surface_create_for_data(cairo_image_surface_get_data(FSurface), CAIRO_FORMAT_RGB24,
                                             cairo_image_surface_get_width(FSurface),
                                             cairo_image_surface_get_height(FSurface),
                                             cairo_image_surface_get_stride(FSurface));
}

void TPngImage::DropStretched() {
  if (FStretched.Surface) cairo_surface_destroy(FStretched.Surface);
  FStretched = {};
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Rect.IsEmpty()) return;
  cairo_t* cr = ACanvas->Handle()->Cairo();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_group_target(cr), &sx, &sy);
  // Stretched pixels are kept for reuse only where they land on whole
  // device pixels, unscaled; anything else is filtered as it is drawn.
  const bool natural = Rect.Width() == Width() && Rect.Height() == Height();
  const bool aligned = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 * sx == std::floor(m.x0 * sx) &&
                       m.y0 * sy == std::floor(m.y0 * sy);
  if (natural || !aligned) {
    cairo_surface_t* pixels = DrawnPixels();
    PaintSurface(ACanvas, pixels, Rect);
    cairo_surface_destroy(pixels);
    return;
  }
  const TStretched wanted{nullptr, Rect.Width(), Rect.Height(), sx, sy, Transparent()};
  if (!FStretched.Surface || !FStretched.SameAs(wanted)) {
    DropStretched();
    // Filtered once, into the device pixels the drawing lands on, exactly
    // as drawing the picture stretched there would filter it.
    cairo_surface_t* pixels = DrawnPixels();
    cairo_format_t format = cairo_image_surface_get_format(pixels);
    cairo_surface_t* stretched = cairo_image_surface_create(format, static_cast<int>(std::lround(Rect.Width() * sx)),
                                                            static_cast<int>(std::lround(Rect.Height() * sy)));
    cairo_surface_set_device_scale(stretched, sx, sy);
    cairo_t* into = cairo_create(stretched);
    cairo_scale(into, static_cast<double>(Rect.Width()) / Width(), static_cast<double>(Rect.Height()) / Height());
    cairo_set_source_surface(into, pixels, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(into), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(into), CAIRO_FILTER_GOOD);
    cairo_set_operator(into, CAIRO_OPERATOR_SOURCE);
    cairo_paint(into);
    cairo_destroy(into);
    cairo_surface_destroy(pixels);
    FStretched = wanted;
    FStretched.Surface = stretched;
  }
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  cairo_clip(cr);
  cairo_set_source_surface(cr, FStretched.Surface, Rect.Left, Rect.Top);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}
