/*
 * Answers Windows-style calls with the toolkit's own controls: an HWND is turned into a control by
 * FindControl, and that control, its form or the backend does the work. A window context draws
 * into the paint under way if there is one, otherwise into the form's back buffer. Pair
 * GetWindowDC with ReleaseDC, which frees the context and, for the back buffer, presents the area
 * drawn on.
 */
#include "controls/WinApi.h"

#include <cairo.h>

#include "controls/Forms.h"
#include "graphics/Handles.h"

namespace {
// A window DC drawn outside painting goes straight to the back buffer
// and is shown when it is released.
struct TWindowDC : TDeviceContext {
  TWindowDC(cairo_t* Cairo, TPoint Origin, TRect Clip, TCustomForm* Form, TRect Area)
      : TDeviceContext(Cairo, Origin, Clip), FForm(Form), FArea(Area) {}
  TCustomForm* FForm;
  // In form coordinates, for PresentArea, while the clip handed to the base is relative to the
  // control.
  TRect FArea;
};
}  // namespace

Integer GetWindowLongW(HWND Wnd, Integer Index) {
  TWinControl* w = FindControl(Wnd);
  if (!w || !w->HandleAllocated()) return 0;
  if (Index == GWL_STYLE) return static_cast<Integer>(w->WindowStyle());
  if (Index == GWL_EXSTYLE) return static_cast<Integer>(w->WindowExStyle());
  return 0;
}

Integer SetWindowLongW(HWND Wnd, Integer Index, Integer NewLong) {
  TWinControl* w = FindControl(Wnd);
  if (!w || !w->HandleAllocated()) return 0;
  // Read before the change. An index other than the two styles changes nothing and gives 0.
  Integer old = GetWindowLongW(Wnd, Index);
  if (Index == GWL_STYLE) w->SetWindowStyle(static_cast<Cardinal>(NewLong));
  if (Index == GWL_EXSTYLE) w->SetWindowExStyle(static_cast<Cardinal>(NewLong));
  return old;
}

HDC GetWindowDC(HWND Wnd) {
  TWinControl* w = FindControl(Wnd);
  if (!w) return nullptr;
  TRect window = Rect(0, 0, w->Width(), w->Height());
  TPoint origin = w->WindowOrigin();
  TRect paintClip;
  if (cairo_t* cr = CurrentPaintCairo(&paintClip)) {
    // The paint's clip is in form coordinates. For a control at (10, 20), a clip of (0, 0, 50, 50)
    // becomes (-10, -20, 40, 30), and the cut to the window leaves (0, 0, 40, 30).
    return new TDeviceContext(cr, origin, paintClip.Offset(-origin.X, -origin.Y).Intersect(window));
  }
  TCustomForm* form = w->ParentForm();
  if (!form || !form->BackBuffer()) return nullptr;
  // The device context holds a reference of its own.
  TCairoPtr cr(cairo_create(form->BackBuffer()));
  TRect area = window.Offset(origin.X, origin.Y).Intersect(Rect(0, 0, form->Width(), form->Height()));
  return new TWindowDC(cr.get(), origin, area.Offset(-origin.X, -origin.Y), form, area);
}

Integer ReleaseDC(HWND Wnd, HDC DC) {
  if (!DC) return 0;
  auto* outside = dynamic_cast<TWindowDC*>(DC);
  // Form and area are copied out first, because the context is gone by the time the area is
  // presented.
  TCustomForm* form = outside ? outside->FForm : nullptr;
  TRect area = outside ? outside->FArea : TRect{};
  delete DC;
  if (form) form->PresentArea(area);
  return 1;
}

Integer MessageBoxW(HWND Wnd, const String& Text, const String& Caption, Cardinal Type) {
  TWinControl* w = FindControl(Wnd);
  TCustomForm* form = w ? w->ParentForm() : nullptr;
  return Backend().MessageBox(form ? form->NativeWindow() : nullptr, Text, Caption, Type);
}

HINSTANCE ShellExecuteW(HWND, const String& Operation, const String& File, const String&, const String&,
                        Integer) {
  if (Operation != u"open") return 0;
  return Backend().ShellOpen(File) ? 42 : 0;
}

bool PtInRect(const TRect& Rect, const TPoint& Point) { return Rect.Contains(Point); }

bool IsZoomed(HWND Wnd) {
  auto* form = dynamic_cast<TCustomForm*>(FindControl(Wnd));
  return form && form->WindowState() == wsMaximized;
}
