/*
 * Builds a small borderless form in code and answers the window system's hit-test question itself,
 * which is what makes a window without a frame movable and resizable. Dispatch hands WM_NCHITTEST
 * to WMNCHitTest and passes other messages to the inherited class. The two areas at the top right
 * and the edit box reach their handlers through events. The browser does not exist until the first
 * ShowPage; when a document completes, PageLoaded prints the time to stdout.
 */
#include "DemoForm.h"

#include <chrono>
#include <cstdio>

#include "controls/WinApi.h"

namespace {
constexpr TColor StripColor = static_cast<TColor>(0x00A05020);  // 0x00BBGGRR: a dark blue
constexpr TColor MaxColor = static_cast<TColor>(0x00D09050);
constexpr TColor CloseColor = static_cast<TColor>(0x003030D0);
constexpr TColor BadgeColor = static_cast<TColor>(0x0040B040);
constexpr TColor FaceColor = static_cast<TColor>(0x00F0F0F0);

// Brush and pen take the same colour, so the shape shows as one flat area without a visible
// outline.
TShape* MakeShape(TDemoForm* Form, TRect R, TColor Color) {
  auto* s = new TShape(Form);
  s->SetParent(Form);
  s->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  s->Brush()->SetColor(Color);
  s->Pen()->SetColor(Color);
  return s;
}
}  // namespace

TDemoForm::TDemoForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetPosition(poScreenCenter);
  SetColor(FaceColor);
  SetBounds(0, 0, 440, 260);
  SetCaption(u"GtkDemo");

  FStrip = MakeShape(this, Rect(0, 0, Width(), CaptionHeight), StripColor);
  FStrip->SetAnchors({akLeft, akTop, akRight});
  FTitle = new TLabel(this);
  FTitle->SetParent(this);
  FTitle->SetBounds(10, 7, 200, 20);
  FTitle->SetTransparent(true);
  FTitle->Font()->SetColor(clWhite);
  FTitle->SetCaption(u"演示窗口 · 无边框");

  // Both areas are measured back from the right edge, so the bounds must be set before this. At a
  // width of 440 this one spans 376 to 408 and the close area 408 to 440; the anchors then hold
  // them to the right edge.
  FMaxArea =
      MakeShape(this, Rect(Width() - 2 * ButtonWidth, 0, Width() - ButtonWidth, CaptionHeight), MaxColor);
  FMaxArea->SetAnchors({akTop, akRight});
  FMaxArea->SetCursor(crHandPoint);
  FMaxArea->SetOnClick(Event<&TDemoForm::MaxAreaClick>(this));
  FCloseArea = MakeShape(this, Rect(Width() - ButtonWidth, 0, Width(), CaptionHeight), CloseColor);
  FCloseArea->SetAnchors({akTop, akRight});
  FCloseArea->SetCursor(crHandPoint);
  FCloseArea->SetOnClick(Event<&TDemoForm::CloseAreaClick>(this));

  MakeShape(this, Rect(20, 110, 80, 170), BadgeColor);
  auto* hint = new TLabel(this);
  hint->SetParent(this);
  hint->SetBounds(100, 130, 300, 20);
  hint->SetTransparent(true);
  hint->SetCaption(u"输入文字，回车显示消息框 (Enter), Esc 关闭");

  FBox = new TEdit(this);
  FBox->SetParent(this);
  FBox->SetBounds(20, 60, 400, 28);
  FBox->SetAnchors({akLeft, akTop, akRight});
  FBox->SetOnChange(Event<&TDemoForm::BoxChanged>(this));
  FBox->SetOnKeyDown(Event<&TDemoForm::BoxKeyDown>(this));
}

void TDemoForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      TWMNCHitTest m(Message);
      WMNCHitTest(m);
      break;
    }
    default:
      inherited::Dispatch(Message);
  }
}

// The edges are tested before the caption, so the top 5 pixels of the strip resize the window
// instead of dragging it. In a window 440 by 260, (2, 3) gives HTTOPLEFT, (200, 3) HTTOP and (200,
// 20) HTCAPTION.
void TDemoForm::WMNCHitTest(TWMNCHitTest& Message) {
  TPoint p = ScreenToClient(Message.Pos());
  const Integer w = ClientWidth(), h = ClientHeight();
  const bool left = p.X < FrameWidth, right = p.X >= w - FrameWidth;
  const bool top = p.Y < FrameWidth, bottom = p.Y >= h - FrameWidth;
  if (top || bottom || left || right) {
    Message.Result = top      ? (left    ? HTTOPLEFT
                                 : right ? HTTOPRIGHT
                                         : HTTOP)
                     : bottom ? (left    ? HTBOTTOMLEFT
                                 : right ? HTBOTTOMRIGHT
                                         : HTBOTTOM)
                              : (left ? HTLEFT : HTRIGHT);
    return;
  }
  TControl* c = ControlAtPos(p, true);
  // The strip and the title are controls of their own and must be named here, or the window could
  // not be dragged by them. The maximise and close areas are left out because a point reported as
  // caption would not give them their clicks.
  if (p.Y < CaptionHeight && (!c || c == FStrip || c == FTitle)) {
    Message.Result = HTCAPTION;
    return;
  }
  inherited::Dispatch(Message.Msg);
}

void TDemoForm::BoxChanged(TObject*) { SetCaption(u"GtkDemo: " + FBox->Text()); }

void TDemoForm::BoxKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    MessageBoxW(Handle(), u"You typed: " + FBox->Text(), u"GtkDemo message", MB_OK | MB_ICONINFORMATION);
  } else if (Key == VK_ESCAPE) {
    Close();
  }
}

void TDemoForm::MaxAreaClick(TObject*) {
  // The window's state is asked at the click and not kept in a field, so the choice stays right
  // when the window was maximised or restored some other way.
  Perform(WM_SYSCOMMAND, IsZoomed(Handle()) ? SC_RESTORE : SC_MAXIMIZE, 0);
}

void TDemoForm::CloseAreaClick(TObject*) { Close(); }

void TDemoForm::ShowPage(const String& Url) {
  // Later calls navigate the same view. On the first, the handler is connected before Navigate, so
  // that no completion can come too early for it.
  if (!FBrowser) {
    FBrowser = new TWebBrowser(this);
    FBrowser->SetParent(this);
    FBrowser->SetBounds(0, 100, ClientWidth(), ClientHeight() - 100);
    FBrowser->SetAnchors({akLeft, akTop, akRight, akBottom});
    FBrowser->SetOnDocumentComplete(Event<&TDemoForm::PageLoaded>(this));
  }
  FBrowser->Navigate(Url);
}

void TDemoForm::PageLoaded(TObject*) {
  // The steady clock counts from an arbitrary start, so the number means something only beside
  // another reading of that clock on the same machine.
  auto now = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  std::printf("page loaded at %lld us: %s\n", static_cast<long long>(now.count()),
              ToUtf8(FBrowser->LocationURL()).c_str());
  // Output to a pipe is normally buffered in blocks; without the flush a waiting reader would get
  // the line late.
  std::fflush(stdout);
}
