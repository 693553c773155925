// The Windows-style functions the program calls, on our windows.
#pragma once

#include "controls/Controls.h"
#include "core/MessageBoxes.h"

constexpr Integer SW_SHOW = 5;

using HINSTANCE = std::intptr_t;

Integer GetWindowLongW(HWND Wnd, Integer Index);
// Returns the previous value.
Integer SetWindowLongW(HWND Wnd, Integer Index, Integer NewLong);
// A device context for the whole window, its non-client area included.
HDC GetWindowDC(HWND Wnd);
Integer ReleaseDC(HWND Wnd, HDC DC);
// GetWindowDC for a scope: released on every way out. Null when the
// window has none.
class TScopedWindowDC {
 public:
  explicit TScopedWindowDC(HWND Wnd) : FWnd(Wnd), FDC(GetWindowDC(Wnd)) {}
  ~TScopedWindowDC() {
    if (FDC) ReleaseDC(FWnd, FDC);
  }
  TScopedWindowDC(const TScopedWindowDC&) = delete;
  TScopedWindowDC& operator=(const TScopedWindowDC&) = delete;
  HDC Get() const { return FDC; }

 private:
  HWND FWnd;
  HDC FDC;
};
// Modal; returns the button pressed (IDOK, IDCANCEL, ...).
Integer MessageBoxW(HWND Wnd, const String& Text, const String& Caption, Cardinal Type);
// Opens File with the desktop's default handler for Operation "open";
// returns a value above 32 on success.
HINSTANCE ShellExecuteW(HWND Wnd, const String& Operation, const String& File, const String& Parameters,
                        const String& Directory, Integer ShowCmd);
bool PtInRect(const TRect& Rect, const TPoint& Point);
bool IsZoomed(HWND Wnd);
