/*
 * Pixels live in Cairo image surfaces, and a single routine paints each of them, scaled, into a
 * rectangle of a canvas. A bitmap swaps its surface, Cairo context and device context together
 * whenever its size or contents are replaced, while its canvas object stays the same. A picture
 * owns one graphic: loading and assigning both build the new graphic first, then install it, which
 * hooks its change event and reports the change. A graphic's own later changes travel through that
 * hook to the picture's OnChange. Registration lets form resources load a picture by name and
 * write that name back.
 */
#include "graphics/Picture.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Resources.h"
#include "graphics/PngDecoder.h"
#include "graphics/PngImage.h"

// ---- TGraphic

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::Changed() { FOnChange(this); }

void TGraphic::AssignCommon(const TGraphic& Source) {
  FTransparent = Source.FTransparent;
  FSourceName = Source.FSourceName;
}

void TGraphic::PaintSurface(TCanvas* ACanvas, cairo_surface_t* Surface, const TRect& Rect) {
  // A surface with a device scale covers fewer logical pixels than it has.
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(Surface, &scaleX, &scaleY);
  // A surface 64 pixels wide with a device scale of 2 counts as 32 here, so a Rect 32 wide is its
  // natural size.
  const double width = cairo_image_surface_get_width(Surface) / scaleX;
  const double height = cairo_image_surface_get_height(Surface) / scaleY;
  if (Rect.IsEmpty() || width <= 0 || height <= 0) return;
  cairo_t* cr = ACanvas->Handle()->Cairo();
  cairo_save(cr);
  // The current path is not part of what cairo_save keeps; a leftover one would be added to the
  // clip below.
  cairo_new_path(cr);
  cairo_rectangle(cr, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  // The clip is what bounds the painting: with a padded source, cairo_paint would otherwise spread
  // the edge pixels over the whole target.
  cairo_clip(cr);
  cairo_translate(cr, Rect.Left, Rect.Top);
  const bool natural = Rect.Width() == width && Rect.Height() == height;
  // The origin is already at Rect's corner, so scaling moves nothing: 16 logical pixels into a
  // Rect 48 wide gives a factor of 3.
  if (!natural)
    cairo_scale(cr, Rect.Width() / width, Rect.Height() / height);
  cairo_set_source_surface(cr, Surface, 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  // Padding keeps the filter from fading the edges into the ground.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, natural ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// ---- TBitmap

namespace {
// A new image of the given format; throws rather than hand out Cairo's
// inert error surface when memory runs out.
TSurfacePtr NewImage(cairo_format_t Format, Integer Width, Integer Height) {
  TSurfacePtr image(cairo_image_surface_create(Format, Width, Height));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
    throw Exception(u"Out of memory for a " + IntToStr(Width) + u"x" + IntToStr(Height) + u" image");
  }
  return image;
}

// An RGB24 image of the given size with Source's pixels at its top-left
// and white where Source does not reach.
TSurfacePtr CopyPixels(cairo_surface_t* Source, Integer Width, Integer Height) {
  TSurfacePtr image = NewImage(CAIRO_FORMAT_RGB24, Width, Height);
  TCairoPtr cr(cairo_create(image.get()));
  // White goes down first because the source paints nothing beyond its own edges. Growing 2x2 to
  // 4x4 leaves the added pixels white; a larger source is simply cut off.
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_surface_flush(Source);
  cairo_set_source_surface(cr.get(), Source, 0, 0);
  cairo_paint(cr.get());
  return image;
}
}  // namespace

// Even an empty bitmap has a 0x0 surface and a device context, so the other methods use them
// without null tests.
TBitmap::TBitmap() { Replace(NewImage(CAIRO_FORMAT_RGB24, 0, 0)); }

void TBitmap::Replace(TSurfacePtr Surface) {
  // The order matters: the canvas lets go of the device context before that is freed, and the
  // device context goes before the Cairo context it was given. The canvas is then pointed at the
  // new one, so a pointer from Canvas() survives a resize.
  if (FCanvas) FCanvas->SetHandle(nullptr);
  FDC.reset();
  FSurface = std::move(Surface);
  FWidth = cairo_image_surface_get_width(FSurface.get());
  FHeight = cairo_image_surface_get_height(FSurface.get());
  FCairo.reset(cairo_create(FSurface.get()));
  FDC = std::make_unique<TDeviceContext>(FCairo.get(), TPoint{}, Rect(0, 0, FWidth, FHeight));
  if (FCanvas) FCanvas->SetHandle(FDC.get());
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth == FWidth && AHeight == FHeight) return;
  if (AWidth < 0 || AHeight < 0 || AWidth > MaxSize || AHeight > MaxSize) {
    throw Exception(u"Invalid bitmap size " + IntToStr(AWidth) + u"x" + IntToStr(AHeight));
  }
  // The copy is complete before Replace touches anything, so running out of memory leaves the
  // bitmap as it was.
  Replace(CopyPixels(FSurface.get(), AWidth, AHeight));
  Changed();
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>();
    FCanvas->SetHandle(FDC.get());
    FCanvas->SetOnChange(Event<&TBitmap::CanvasChanged>(this));
  }
  return FCanvas.get();
}

void TBitmap::CanvasChanged(TObject*) { Changed(); }

TColor TBitmap::TransparentColor() const {
  if (FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  cairo_surface_t* pixels = FSurface.get();
  cairo_surface_flush(pixels);
  // The first pixel of the last row, read afresh on each call, so the default colour follows
  // whatever is drawn there.
  const unsigned char* row = cairo_image_surface_get_data(pixels) +
                             static_cast<size_t>(FHeight - 1) * cairo_image_surface_get_stride(pixels);
  std::uint32_t pixel;
  std::memcpy(&pixel, row, sizeof pixel);
  return static_cast<TColor>(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  Changed();
}

// The pointer leads straight into the current surface: do not keep it across SetSize or an
// assignment, which replace that surface. Writing through it does not fire OnChange.
std::uint32_t* TBitmap::ScanLine(Integer Row) {
  if (Row < 0 || Row >= FHeight) {
    throw Exception(u"Scan line " + IntToStr(Row) + u" is outside the bitmap (height " + IntToStr(FHeight) +
                    u")");
  }
  cairo_surface_flush(FSurface.get());
  // The caller may write; Cairo must not keep a stale copy of the pixels.
  cairo_surface_mark_dirty(FSurface.get());
  unsigned char* data = cairo_image_surface_get_data(FSurface.get());
  // The stride is in bytes, so the row offset is added before the cast to 32-bit pixels.
  return reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(Row) *
                                                     cairo_image_surface_get_stride(FSurface.get()));
}

void TBitmap::CopyFrom(const TBitmap& Source) {
  Replace(CopyPixels(Source.FSurface.get(), Source.FWidth, Source.FHeight));
  // Copied unresolved: a source set to clDefault gives a copy that goes by its own bottom-left
  // pixel.
  FTransparentColor = Source.FTransparentColor;
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  cairo_surface_flush(FSurface.get());
  if (!Transparent()) {
    PaintSurface(ACanvas, FSurface.get(), Rect);
    return;
  }
  // The colour key becomes an alpha channel: keyed pixels fully clear.
  COLORREF key = static_cast<COLORREF>(ColorToRGB(TransparentColor())) & 0xFFFFFFu;
  // A COLORREF has red in its low byte, the pixels have it in bits 16 to 23: pure red 0x0000FF
  // becomes 0xFF0000.
  std::uint32_t keyPixel = (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
  TSurfacePtr masked = NewImage(CAIRO_FORMAT_ARGB32, FWidth, FHeight);
  const unsigned char* src = cairo_image_surface_get_data(FSurface.get());
  unsigned char* dst = cairo_image_surface_get_data(masked.get());
  const int srcStride = cairo_image_surface_get_stride(FSurface.get());
  const int dstStride = cairo_image_surface_get_stride(masked.get());
  for (Integer y = 0; y < FHeight; ++y) {
    for (Integer x = 0; x < FWidth; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, src + static_cast<size_t>(y) * srcStride + static_cast<size_t>(x) * 4, 4);
      // The top byte of an RGB24 pixel is unused and may hold anything, so it must not take part
      // in the comparison.
      pixel &= 0xFFFFFFu;
      // ARGB32 is premultiplied: a clear pixel is all zero, and an opaque one keeps its colour
      // unchanged under alpha 0xFF.
      std::uint32_t out = pixel == keyPixel ? 0u : 0xFF000000u | pixel;
      std::memcpy(dst + static_cast<size_t>(y) * dstStride + static_cast<size_t>(x) * 4, &out, 4);
    }
  }
  cairo_surface_mark_dirty(masked.get());
  PaintSurface(ACanvas, masked.get(), Rect);
}

// ---- TPicture

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Install(std::unique_ptr<TGraphic> Graphic) {
  // Hooked before the graphic takes its place, since a clone comes without a handler. The move
  // then frees the old graphic, so pointers from an earlier Graphic() call are dead by the time
  // OnChange runs.
  if (Graphic) Graphic->SetOnChange(Event<&TPicture::GraphicChanged>(this));
  FGraphic = std::move(Graphic);
  FOnChange(this);
}

void TPicture::SetGraphic(const TGraphic* Value) {
  // Emptying an empty picture still reports, as every assignment does.
  if (Value && Value == FGraphic.get()) return;
  Install(Value ? Value->Clone() : nullptr);
}

void TPicture::GraphicChanged(TObject*) { FOnChange(this); }

void TPicture::LoadFromFile(const String& FileName) {
  std::ifstream file(ToUtf8(FileName), std::ios::binary);
  if (!file) throw Exception(u"Cannot open picture file '" + FileName + u"'");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw Exception(u"Cannot read picture file '" + FileName + u"'");
  try {
    LoadFromData(data, FileName);
  } catch (const Exception& e) {
    throw Exception(FileName + u": " + e.Message());
  }
}

void TPicture::LoadFromData(std::span<const std::uint8_t> Data, const String& SourceName) {
  if (!HasPngSignature(Data)) throw Exception(u"Unsupported picture format");
  auto png = std::make_unique<TPngImage>();
  png->LoadFromData(Data);
  // Named before Install, so that OnChange handlers already see the source name.
  png->SetSourceName(SourceName);
  Install(std::move(png));
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    // A source picture without a graphic empties this one.
    if (picture != this) SetGraphic(picture->Graphic());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(graphic);
  } else {
    inherited::Assign(Source);
  }
}

// ---- Registration

void RegisterPictureClass() {
  RegisterClass<TPicture>().Custom(
      "Data",
      [](TPicture* Picture, const TValue& Value, TReadContext& Context) {
        const String* name = std::get_if<String>(&Value);
        if (!name) typinfo_detail::BadValue("a picture file name in quotes");
        // A name already decoded in this context is copied, which skips reading and decoding both
        // the file and its scaled drawings.
        if (const TGraphic* decoded = Context.FindPicture(*name)) {
          Picture->SetGraphic(decoded);
          return;
        }
        std::vector<std::uint8_t> data = Context.LoadData(*name);
        try {
          Picture->LoadFromData(data, *name);
        } catch (const Exception& e) {
          throw Exception(u"picture '" + *name + u"': " + e.Message());
        }
        // The same picture drawn for higher device scales, where there is one.
        if (auto* png = dynamic_cast<TPngImage*>(Picture->Graphic())) {
          for (Integer scale : {2, 3}) {
            const String scaledName = ScaledResourceName(*name, scale);
            auto scaled = Context.FindData(scaledName);
            // Either scale may be absent without harm, but one that exists and fails to decode
            // fails the whole load, under its own scaled name.
            if (!scaled) continue;
            try {
              png->LoadScaledFromData(scale, *scaled);
            } catch (const Exception& e) {
              throw Exception(u"picture '" + scaledName + u"': " + e.Message());
            }
          }
        }
        // Kept only after the scaled drawings are in, so the context is never handed a half-loaded
        // graphic.
        if (TGraphic* graphic = Picture->Graphic()) Context.KeepPicture(*name, *graphic);
      },
      [](TPicture* Picture) -> std::optional<TValue> {
        TGraphic* graphic = Picture->Graphic();
        // A graphic that has no source name, such as a bitmap drawn in code, yields no value, as
        // there is no file name to write.
        if (!graphic || graphic->SourceName().empty()) return std::nullopt;
        return TValue(graphic->SourceName());
      });
}
