#include "kit/FSGraphics.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

#include "core/TypInfo.h"

namespace {

// Offsets are worked out in 64 bits, so that no rectangle can overflow
// them, and saturated on the way back.
Integer Saturate(Int64 Value) {
  return static_cast<Integer>(std::clamp<Int64>(Value, std::numeric_limits<Integer>::min(),
                                                std::numeric_limits<Integer>::max()));
}

// Start and end of an extent of Size centred in [Lo, Hi); truncating
// halves leave the odd pixel at the far end.
std::pair<Integer, Integer> Centre(Integer Lo, Integer Hi, Integer Size) {
  Int64 start = Int64{Lo} + (Int64{Hi} - Lo - Size) / 2;
  return {Saturate(start), Saturate(start + Size)};
}

// Marks a flag for the lifetime of the scope.
class TFlagScope {
 public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

// ---- TFsDrawable

TFsDrawable::TFsDrawable(TComponent* AOwner) : TComponent(AOwner) {}

TFsDrawable::~TFsDrawable() {
  // Controls using this as their background hear of its end through the
  // free notification, not through the listeners.
  FOnChangeListeners.clear();
}

void TFsDrawable::Draw(TCanvas*, const TRect&) { throw EAbstractError(); }

void TFsDrawable::DrawCenter(TCanvas* ACanvas, const TRect& Rect) {
  TRect r = Rect;
  if (!VertSafeStretch()) std::tie(r.Top, r.Bottom) = Centre(Rect.Top, Rect.Bottom, Height());
  if (!HorzSafeStretch()) std::tie(r.Left, r.Right) = Centre(Rect.Left, Rect.Right, Width());
  Draw(ACanvas, r);
}

void TFsDrawable::AddOnChangeListener(TNotifyEvent Listener) {
  if (ComponentState().Contains(csDestroying)) throw Exception(u"Referring destroying component.");
  if (std::find(FOnChangeListeners.begin(), FOnChangeListeners.end(), Listener) != FOnChangeListeners.end()) {
    return;
  }
  FOnChangeListeners.push_back(Listener);
}

void TFsDrawable::RemoveOnChangeListener(TNotifyEvent Listener) {
  auto it = std::find(FOnChangeListeners.begin(), FOnChangeListeners.end(), Listener);
  if (it != FOnChangeListeners.end()) FOnChangeListeners.erase(it);
}

void TFsDrawable::BeginUpdate() { ++FUpdateCount; }

void TFsDrawable::EndUpdate() {
  --FUpdateCount;
  if (FUpdateCount == 0) Changed();
}

void TFsDrawable::Changed() {
  if (FUpdateCount != 0 || FOnChangeListeners.empty()) return;
  // A listener may add or remove listeners, or free this drawable. The
  // walk goes over the listeners registered when it began, newest first,
  // and calls each one once if it is still registered when its turn comes;
  // those added meanwhile wait for the next change.
  const std::vector<TNotifyEvent> walk = FOnChangeListeners;
  TComponentTracker alive(this);
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
    if (std::find(FOnChangeListeners.begin(), FOnChangeListeners.end(), *it) == FOnChangeListeners.end()) continue;
    (*it)(this);
    if (!alive.Alive()) return;
  }
}

// ---- TFsPicture

TFsPicture::TFsPicture() : FPicture(std::make_unique<TPicture>()) {
  FPicture->SetOnChange(Event<&TFsPicture::PictureChanged>(this));
}

TFsPicture::~TFsPicture() = default;

Integer TFsPicture::GetWidth() const { return FPicture->Width(); }
Integer TFsPicture::GetHeight() const { return FPicture->Height(); }

void TFsPicture::DoChange() { FOnChange(this); }

void TFsPicture::PictureChanged(TObject*) {
  if (FSettingGraphic) return;
  // The settings follow the graphic: a PNG keeps its own transparency,
  // a bitmap also brings its colour key.
  if (TGraphic* graphic = FPicture->Graphic()) {
    FTransparent = graphic->Transparent();
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) FTransparentColor = bitmap->TransparentColor();
  }
  DoChange();
}

void TFsPicture::SetPicture(TPicture* Value) {
  if (Value == FPicture.get()) return;
  FPicture->Assign(Value);
}

void TFsPicture::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic) return;
  {
    TFlagScope quiet(FSettingGraphic);
    graphic->SetTransparent(Value);
  }
  DoChange();
}

void TFsPicture::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
  if (!bitmap) return;
  {
    TFlagScope quiet(FSettingGraphic);
    bitmap->SetTransparentColor(Value);
  }
  DoChange();
}

void TFsPicture::ApplyTransparency() {
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic) return;
  TFlagScope quiet(FSettingGraphic);
  graphic->SetTransparent(FTransparent);
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) bitmap->SetTransparentColor(FTransparentColor);
}

void TFsPicture::Draw(TCanvas* ACanvas, const TRect& Rect) {
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic) return;
  ApplyTransparency();
  ACanvas->StretchDraw(Rect, graphic);
}

void TFsPicture::Draw(TCanvas* ACanvas, Integer X, Integer Y) {
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic) return;
  ACanvas->Draw(X, Y, graphic);
}

void TFsPicture::Assign(TPersistent* Source) {
  if (!Source) {
    FPicture->SetGraphic(nullptr);
  } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    FPicture->SetGraphic(graphic);
  } else {
    inherited::Assign(Source);
  }
}

void TFsPicture::AssignTo(TPersistent* Dest) {
  // The copy carries this picture's settings, whoever receives it.
  ApplyTransparency();
  if (auto* picture = dynamic_cast<TPicture*>(Dest)) {
    picture->Assign(FPicture.get());
  } else if (auto* other = dynamic_cast<TFsPicture*>(Dest)) {
    other->FTransparent = FTransparent;
    other->FTransparentColor = FTransparentColor;
    other->FPicture->Assign(FPicture.get());
  } else {
    inherited::AssignTo(Dest);
  }
}

// ---- Registration

void RegisterFsGraphicsClasses() {
  RegisterClass<TFsDrawable>();
  RegisterClass<TFsPicture>()
      .Object("Picture", &TFsPicture::Picture)
      .Property("TransparentColor", &TFsPicture::TransparentColor, &TFsPicture::SetTransparentColor)
      .Property("Transparent", &TFsPicture::Transparent, &TFsPicture::SetTransparent, false);
}
