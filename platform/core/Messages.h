// Window messages: the record every control's dispatch receives, typed
// views over it, and the message, command and key numbers in use.
#pragma once

#include <cstdint>

#include "core/Types.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Carries a message to a control and its answer back. What WParam and LParam hold depends on Msg.
// Result starts at 0, so a message whose handler leaves it alone is answered with 0.
struct TMessage {
  Cardinal Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Packs two coordinates into one lParam, Lo in bits 0 to 15 and Hi in bits 16 to 31; LoSmall and
// HiSmall take them out again. Only values from -32768 to 32767 survive the trip: 40000 comes back
// as -25536.
constexpr LPARAM MakeLParam(Integer Lo, Integer Hi) {
  // The cast to 16 bits comes first so that the sign bits of a negative Lo cannot spill into Hi:
  // (-1, 2) gives 0x0002FFFF.
  return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(Lo)) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(Hi)) << 16));
}
// The signed 16-bit halves of an lParam (pointer positions).
constexpr SmallInt LoSmall(LPARAM L) { return static_cast<SmallInt>(static_cast<std::uint16_t>(L & 0xFFFF)); }
// The mask drops whatever the shift brings down from above bit 31, and the last cast restores the
// sign: 0xFFFE0005 gives -2 here and 5 from LoSmall.
constexpr SmallInt HiSmall(LPARAM L) {
  return static_cast<SmallInt>(static_cast<std::uint16_t>((L >> 16) & 0xFFFF));
}

// Window messages.
constexpr Cardinal WM_SIZE = 0x0005;
constexpr Cardinal WM_SETFOCUS = 0x0007;
constexpr Cardinal WM_KILLFOCUS = 0x0008;
constexpr Cardinal WM_PAINT = 0x000F;
constexpr Cardinal WM_CLOSE = 0x0010;
constexpr Cardinal WM_SETTINGCHANGE = 0x001A;
constexpr Cardinal WM_CONTEXTMENU = 0x007B;
constexpr Cardinal WM_NCCALCSIZE = 0x0083;
constexpr Cardinal WM_NCHITTEST = 0x0084;
constexpr Cardinal WM_NCPAINT = 0x0085;
constexpr Cardinal WM_KEYDOWN = 0x0100;
constexpr Cardinal WM_KEYUP = 0x0101;
constexpr Cardinal WM_CHAR = 0x0102;
constexpr Cardinal WM_SYSKEYDOWN = 0x0104;
constexpr Cardinal WM_SYSKEYUP = 0x0105;
constexpr Cardinal WM_SYSCOMMAND = 0x0112;
constexpr Cardinal WM_MOUSEMOVE = 0x0200;
constexpr Cardinal WM_LBUTTONDOWN = 0x0201;
constexpr Cardinal WM_LBUTTONUP = 0x0202;
constexpr Cardinal WM_LBUTTONDBLCLK = 0x0203;
constexpr Cardinal WM_RBUTTONDOWN = 0x0204;
constexpr Cardinal WM_RBUTTONUP = 0x0205;
constexpr Cardinal WM_RBUTTONDBLCLK = 0x0206;
constexpr Cardinal WM_MBUTTONDOWN = 0x0207;
constexpr Cardinal WM_MBUTTONUP = 0x0208;
constexpr Cardinal WM_MBUTTONDBLCLK = 0x0209;
constexpr Cardinal WM_CAPTURECHANGED = 0x0215;
constexpr Cardinal WM_CUT = 0x0300;
constexpr Cardinal WM_COPY = 0x0301;
constexpr Cardinal WM_PASTE = 0x0302;
constexpr Cardinal WM_CLEAR = 0x0303;
constexpr Cardinal WM_UNDO = 0x0304;

// Notifications among the library's own controls.
constexpr Cardinal CM_BASE = 0xB000;
// These numbers start above 0xB000, clear of the window messages listed before them, which end at
// 0x0304, so both kinds can share the Msg field.
constexpr Cardinal CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr Cardinal CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr Cardinal CM_VISIBLECHANGED = CM_BASE + 11;
constexpr Cardinal CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr Cardinal CM_COLORCHANGED = CM_BASE + 13;
constexpr Cardinal CM_FONTCHANGED = CM_BASE + 14;
constexpr Cardinal CM_CURSORCHANGED = CM_BASE + 15;
constexpr Cardinal CM_TEXTCHANGED = CM_BASE + 18;
constexpr Cardinal CM_MOUSEENTER = CM_BASE + 19;
constexpr Cardinal CM_MOUSELEAVE = CM_BASE + 20;
constexpr Cardinal CM_ENTER = CM_BASE + 27;
constexpr Cardinal CM_EXIT = CM_BASE + 28;
constexpr Cardinal CM_SHOWHINTCHANGED = CM_BASE + 36;
// The top-level window was shown or hidden: sent to every windowed control.
constexpr Cardinal CM_SHOWINGCHANGED = CM_BASE + 37;
// A control's BiDiMode changed: it tells its children with the second.
constexpr Cardinal CM_BIDIMODECHANGED = CM_BASE + 60;
constexpr Cardinal CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
// The input method's text being composed changed: wParam is the cursor
// inside it, lParam points to the String.
constexpr Cardinal CM_IMEPREEDIT = CM_BASE + 200;

// System commands (WM_SYSCOMMAND's wParam).
constexpr WPARAM SC_SIZE = 0xF000;
// Each command listed here has its low four bits clear.
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

// Hit-test codes (WM_NCHITTEST's result).
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
// Zero is also the initial value of TMessage::Result, so a hit test that no handler answers reads
// as HTNOWHERE.
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
// The eight edges and corners have consecutive codes, 10 to 17, so a range test can tell them from
// the other parts of the frame.
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;

// WM_SIZE's wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// Mouse messages' wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
// Each value is a single bit, so one wParam can report several at once: 0x0005 is the left button
// together with Shift.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual-key codes.
constexpr Word VK_BACK = 8;
constexpr Word VK_TAB = 9;
constexpr Word VK_RETURN = 13;
constexpr Word VK_SHIFT = 16;
constexpr Word VK_CONTROL = 17;
constexpr Word VK_MENU = 18;
constexpr Word VK_PAUSE = 19;
constexpr Word VK_CAPITAL = 20;
constexpr Word VK_ESCAPE = 27;
constexpr Word VK_SPACE = 32;
constexpr Word VK_PRIOR = 33;
constexpr Word VK_NEXT = 34;
constexpr Word VK_END = 35;
constexpr Word VK_HOME = 36;
constexpr Word VK_LEFT = 37;
constexpr Word VK_UP = 38;
constexpr Word VK_RIGHT = 39;
constexpr Word VK_DOWN = 40;
constexpr Word VK_INSERT = 45;
constexpr Word VK_DELETE = 46;
constexpr Word VK_LWIN = 91;
constexpr Word VK_RWIN = 92;
constexpr Word VK_APPS = 93;
// The other keypad digits follow in order, so digit n is VK_NUMPAD0 + n.
constexpr Word VK_NUMPAD0 = 0x60;
constexpr Word VK_ADD = 0x6B;       // keypad +
constexpr Word VK_SUBTRACT = 0x6D;  // keypad -
// The function keys are consecutive: Fn is VK_F1 + n - 1, which makes F5 0x74 and F24 0x87.
constexpr Word VK_F1 = 0x70;
constexpr Word VK_F24 = 0x87;
constexpr Word VK_OEM_PLUS = 0xBB;   // =+
constexpr Word VK_OEM_MINUS = 0xBD;  // -_
constexpr Word VK_PROCESSKEY = 229;

// Typed views over a TMessage. They read and write the record in place.
struct TWMNoParams {
  // Both members are references, so a view must not outlive its TMessage. Result is bound to the
  // record's own field, and writing to it sets the answer directly.
  explicit TWMNoParams(TMessage& M) : Msg(M), Result(M.Result) {}
  TMessage& Msg;
  LRESULT& Result;
};

struct TWMPaint : TWMNoParams {
  using TWMNoParams::TWMNoParams;
  // WPARAM is as wide as a pointer, so the handle fits in it whole.
  HDC DC() const { return reinterpret_cast<HDC>(Msg.WParam); }
};

struct TWMNCHitTest : TWMNoParams {
  using TWMNoParams::TWMNoParams;
  // Screen position, each coordinate a signed 16-bit value.
  SmallInt XPos() const { return LoSmall(Msg.LParam); }
  SmallInt YPos() const { return HiSmall(Msg.LParam); }
  // Both halves keep their sign, so a point left of or above the screen origin stays negative.
  TPoint Pos() const { return {XPos(), YPos()}; }
};

struct TWMSysCommand : TWMNoParams {
  using TWMNoParams::TWMNoParams;
  // The whole wParam, unmasked: 0xF012 does not compare equal to SC_MOVE until it is masked with
  // 0xFFF0.
  WPARAM CmdType() const { return Msg.WParam; }
  SmallInt XPos() const { return LoSmall(Msg.LParam); }
  SmallInt YPos() const { return HiSmall(Msg.LParam); }
};

// What lParam points to when WM_NCCALCSIZE comes with a nonzero wParam; with zero it points to a
// single TRect.
struct TNCCalcSizeParams {
  TRect Rgrc[3];
  void* LpPos = nullptr;
};

struct TWMNCCalcSize : TWMNoParams {
  using TWMNoParams::TWMNoParams;
  bool CalcValidRects() const { return Msg.WParam != 0; }
  // The rectangle that becomes the client area: the first of the
  // parameter block in both forms of the message.
  TRect& FirstRect() const {
    // wParam decides the type behind lParam, so it must be tested before the cast. The reference
    // leads into the sender's memory: a handler changes the client area by writing to it, and the
    // sender has to keep that memory alive until the message returns.
    if (CalcValidRects()) return reinterpret_cast<TNCCalcSizeParams*>(Msg.LParam)->Rgrc[0];
    return *reinterpret_cast<TRect*>(Msg.LParam);
  }
};

struct TWMSize : TWMNoParams {
  using TWMNoParams::TWMNoParams;
  WPARAM SizeType() const { return Msg.WParam; }
  // Sizes are read unsigned, unlike positions: a width of 40000 stays 40000, where LoSmall would
  // make it negative.
  Word Width() const { return static_cast<Word>(Msg.LParam & 0xFFFF); }
  Word Height() const { return static_cast<Word>((Msg.LParam >> 16) & 0xFFFF); }
};

struct TWMKey : TWMNoParams {
  using TWMNoParams::TWMNoParams;
  // Key and character messages share this view, so the code is a virtual key in WM_KEYDOWN but a
  // character in WM_CHAR.
  Word CharCode() const { return static_cast<Word>(Msg.WParam); }
  // Replaces the whole wParam in the record, so code that looks at the message afterwards sees the
  // new key.
  void SetCharCode(Word Value) { Msg.WParam = Value; }
  LPARAM KeyData() const { return Msg.LParam; }
};
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMChar = TWMKey;

struct TWMMouse : TWMNoParams {
  using TWMNoParams::TWMNoParams;
  // A combination of MK_ bits: test it with &, since comparing for equality fails as soon as a
  // second button or key is down.
  WPARAM Keys() const { return Msg.WParam; }
  SmallInt XPos() const { return LoSmall(Msg.LParam); }
  SmallInt YPos() const { return HiSmall(Msg.LParam); }
  TPoint Pos() const { return {XPos(), YPos()}; }
};

using TCMMouseEnter = TWMNoParams;
using TCMMouseLeave = TWMNoParams;
