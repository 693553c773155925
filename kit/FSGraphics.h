// What the kit's controls paint with: drawables (anything that draws
// itself into a rectangle and tells listeners when its look changed) and
// pictures with transparency settings.
#pragma once

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "graphics/Graphics.h"

// Draws itself into a rectangle; descendants supply Draw and the size
// queries, and call Changed whenever their look changes.
class TFsDrawable : public TComponent {
  DECLARE_CLASS(TFsDrawable, TComponent)
 public:
  ~TFsDrawable() override;

  // Natural size in pixels, and whether there is anything to draw.
  Integer Width() const { return GetWidth(); }
  Integer Height() const { return GetHeight(); }
  bool Empty() const { return GetEmpty(); }

  // Whether the drawable may be given any width / height.
  virtual bool HorzSafeStretch() const { return false; }
  virtual bool VertSafeStretch() const { return false; }
  // Draws into Rect of ACanvas; descendants must override it.
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect);
  // Draws at natural size centred in Rect, or over Rect's whole extent in
  // a direction that is safe to stretch. A larger drawable overhangs Rect.
  void DrawCenter(TCanvas* ACanvas, const TRect& Rect);

  // Listeners hear of changes newest first, with the drawable as Sender.
  // Adding one that is registered already, or removing one that is not,
  // does nothing. Adding throws while the drawable is being destroyed.
  void AddOnChangeListener(TNotifyEvent Listener);
  void RemoveOnChangeListener(TNotifyEvent Listener);

  // Changes between the two are told once, at the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();

 protected:
  explicit TFsDrawable(TComponent* AOwner);

  virtual Integer GetHeight() const { return -1; }
  virtual Integer GetWidth() const { return -1; }
  virtual bool GetEmpty() const { return true; }
  // Tells the listeners, unless an update is open.
  void Changed();

 private:
  Integer FUpdateCount = 0;
  std::vector<TNotifyEvent> FOnChangeListeners;
};

// One picture with a transparency flag and a transparent colour, pushed
// into the graphic before it is drawn stretched. OnChange fires when the
// picture changes, or, with a graphic loaded, when a setting does.
class TFsPicture : public TPersistent {
  DECLARE_CLASS(TFsPicture, TPersistent)
 public:
  TFsPicture();
  ~TFsPicture() override;

  // Takes nothing (empties the picture), any graphic, or another
  // TFsPicture with its settings.
  void Assign(TPersistent* Source) override;
  // Scaled to fill Rect, with the transparency settings applied first.
  void Draw(TCanvas* ACanvas, const TRect& Rect);
  // At natural size with its top-left corner at (X, Y), as the graphic is.
  void Draw(TCanvas* ACanvas, Integer X, Integer Y);

  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  Integer Width() const { return GetWidth(); }
  Integer Height() const { return GetHeight(); }

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

 protected:
  // Serves a TPicture (the graphic only) or a TFsPicture (graphic and
  // settings).
  void AssignTo(TPersistent* Dest) override;

 private:
  void DoChange();
  void PictureChanged(TObject* Sender);
  void ApplyTransparency();
  Integer GetWidth() const;
  Integer GetHeight() const;

  TNotifyEvent FOnChange;
  std::unique_ptr<TPicture> FPicture;
  bool FTransparent = false;
  TColor FTransparentColor = clPurple;
  // Set while the settings are written into the graphic: its change report
  // is not passed on, so each setter raises exactly one OnChange.
  bool FSettingGraphic = false;
};

void RegisterFsGraphicsClasses();
