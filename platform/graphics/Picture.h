// Pictures: the abstract graphic, the pixel bitmap a canvas can draw on,
// and the picture property that holds a copy of any graphic (and loads one
// from a file or from bytes).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "graphics/CairoHandles.h"
#include "graphics/Graphics.h"

class TGraphic : public TPersistent {
  DECLARE_CLASS(TGraphic, TPersistent)
  friend class TCanvas;

 public:
  virtual Integer Width() const = 0;
  virtual Integer Height() const = 0;
  virtual bool Empty() const = 0;
  // Whether parts of the graphic let the ground show through.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  // The resource file the graphic was loaded from (written back to forms).
  const String& SourceName() const { return FSourceName; }
  void SetSourceName(const String& Value) { FSourceName = Value; }

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

  // A copy of the same class with the same pixels, transparency and
  // source name (and no OnChange).
  virtual std::unique_ptr<TGraphic> Clone() const = 0;

 protected:
  // Draws scaled to fill Rect, on a canvas with a device context.
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  void Changed();
  // Takes Source's transparency and source name, without OnChange.
  void AssignCommon(const TGraphic& Source);
  // Sets Transparent without OnChange, for a graphic being reloaded.
  void ResetTransparent(bool Value) { FTransparent = Value; }
  // Paints Surface scaled to fill Rect: pixel for pixel at natural size
  // (in logical pixels: a surface's device scale shrinks it), smoothly
  // filtered otherwise, with edges as sharp as the rectangle's.
  static void PaintSurface(TCanvas* ACanvas, cairo_surface_t* Surface, const TRect& Rect);

 private:
  bool FTransparent = false;
  String FSourceName;
  TNotifyEvent FOnChange;
};

// Assign and Clone of a graphic class G, written once for every class: a
// copy takes another G's pixels and settings through G's CopyFrom, and the
// transparency and source name that every graphic has.
template <class G>
class TGraphicOf : public TGraphic {
 public:
  // Copies another G and reports the change; anything else is left to
  // TPersistent (which refuses it).
  void Assign(TPersistent* Source) override {
    auto* source = dynamic_cast<G*>(Source);
    if (!source) {
      TGraphic::Assign(Source);
      return;
    }
    if (source == this) return;
    Copy(*source);
    Changed();
  }

  std::unique_ptr<TGraphic> Clone() const override {
    auto copy = std::make_unique<G>();
    copy->Copy(static_cast<const G&>(*this));
    return copy;
  }

 protected:
  // Takes Source's pixels and the settings G adds to a graphic.
  virtual void CopyFrom(const G& Source) = 0;

 private:
  void Copy(const G& Source) {
    CopyFrom(Source);
    AssignCommon(Source);
  }
};

// An opaque 32-bit pixel buffer with a canvas. When Transparent, the
// pixels of TransparentColor are left out (a colour key).
class TBitmap : public TGraphicOf<TBitmap> {
  DECLARE_CLASS(TBitmap, TGraphicOf<TBitmap>)
 public:
  // The largest width or height a bitmap can have.
  static constexpr Integer MaxSize = 32767;

  TBitmap();

  Integer Width() const override { return FWidth; }
  Integer Height() const override { return FHeight; }
  bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  // Keeps the pixels that remain; new ones are white.
  void SetSize(Integer AWidth, Integer AHeight);
  void SetWidth(Integer Value) { SetSize(Value, FHeight); }
  void SetHeight(Integer Value) { SetSize(FWidth, Value); }

  // Draws on the pixels; drawing fires OnChange.
  TCanvas* Canvas();

  // clDefault (the default) stands for the bottom-left pixel's colour.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);

  // Row Row's pixels, each 0x00RRGGBB, for reading and writing.
  std::uint32_t* ScanLine(Integer Row);

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  void CopyFrom(const TBitmap& Source) override;

 private:
  void CanvasChanged(TObject* Sender);
  // Takes Surface (an RGB24 image) as the pixels, with a new device
  // context for the canvas.
  void Replace(TSurfacePtr Surface);

  Integer FWidth = 0;
  Integer FHeight = 0;
  TColor FTransparentColor = clDefault;
  TSurfacePtr FSurface;
  TCairoPtr FCairo;
  std::unique_ptr<TDeviceContext> FDC;
  std::unique_ptr<TCanvas> FCanvas;
};

class TPicture : public TPersistent {
  DECLARE_CLASS(TPicture, TPersistent)
 public:
  TPicture();
  ~TPicture() override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  // Keeps its own copy of Value; nullptr empties the picture.
  void SetGraphic(const TGraphic* Value);
  Integer Width() const { return FGraphic ? FGraphic->Width() : 0; }
  Integer Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // Reads a picture file; the graphic's source name is FileName.
  void LoadFromFile(const String& FileName);
  // Picks the format by the data's signature (PNG only). On failure the
  // picture stays as it was.
  void LoadFromData(std::span<const std::uint8_t> Data, const String& SourceName = {});

  // Takes a copy of a TPicture's or a TGraphic's graphic; nullptr empties.
  void Assign(TPersistent* Source) override;

  // When the graphic is loaded, assigned, cleared, or changes itself.
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

 private:
  void Install(std::unique_ptr<TGraphic> Graphic);
  void GraphicChanged(TObject* Sender);

  std::unique_ptr<TGraphic> FGraphic;
  TNotifyEvent FOnChange;
};

// Registers TPicture for form resources (RegisterGraphicsClasses does):
// its Data names a picture file, read with its drawings for higher device
// scales where the resources have them.
void RegisterPictureClass();
