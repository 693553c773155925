#include "app/uFmNoBorderCustom.h"

#include <set>

#include "controls/WinApi.h"
#include "core/Resources.h"
#include "kit/Kit.h"
#include "streaming/FormReader.h"

TFmNoBorderCustom* FmNoBorderCustom = nullptr;

TFmNoBorderCustom::TFmNoBorderCustom(TComponent* AOwner) : TForm(AOwner) {
  // The resource names the kit's classes and this form's fields and methods.
  RegisterAppClasses();
  ReadComponentRes(u"uFmNoBorderCustom.form", this);
  FlpRect = ClientRect();
  FcanSize = false;
  SetCaption(lbTitle->Caption());
  if (Application) Application->SetTitle(Caption());
  // These buttons show only pictures; a screen reader says what they do.
  btQuery->SetAccessibleName(u"查询");
  btnMinimize->SetAccessibleName(u"最小化");
  btnMaximize->SetAccessibleName(u"最大化");
  btnRestore->SetAccessibleName(u"还原");
  btnClose->SetAccessibleName(u"关闭");
  imgBottomLogo->SetAccessibleName(lbUrl->Hint());
  // A page's load shows in the light colour of the window's border, which
  // the title strip's colour stands out against.
  wb1->SetProgressColor(spbg->Pen()->Color());
  FBrowsing = std::make_unique<TBrowsing>(*this, *wb1, *etwanwan);
}

// The browsing parts go while the controls they use are still there.
TFmNoBorderCustom::~TFmNoBorderCustom() = default;

void TFmNoBorderCustom::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      TWMNCHitTest m(Message);
      WMNCHitTest(m);
      break;
    }
    case WM_SYSCOMMAND: {
      TWMSysCommand m(Message);
      WMSysCommand(m);
      break;
    }
    default:
      inherited::Dispatch(Message);
  }
}

void TFmNoBorderCustom::btQueryClick(TObject*) {
  String name = Trim(etwanwan->Text());
  if (name.empty()) {
    etwanwan->SetFocus();
    MessageBoxW(Handle(), u"请先输入要查询的旺旺名", Application ? Application->Title() : String(), MB_OK);
    return;
  }
  showWeb(LookupAddress(name));
}

void TFmNoBorderCustom::showWeb(const String& _url) {
  wb1->Navigate(_url);
  wb1->SetAlign(alClient);
  wb1->SetBrowserVisible(true);
  btnMinimize->SetVisible(true);
  btnMaximize->SetVisible(true);
  SetBounds((Screen->Width() - 980) / 2, (Screen->Height() - 820) / 2, 980, 820);
  FcanSize = true;
  Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

void TFmNoBorderCustom::SetLookupSite(const TLookupSite& Site) {
  FSite = Site;
  // The link sizes itself to its text. It keeps its right edge, to which
  // it is anchored, so that a longer host grows into the footer rather
  // than past the window's edge.
  const Integer right = lbUrl->Left() + lbUrl->Width();
  lbUrl->SetCaption(FromUtf8(FSite.Authority()));
  lbUrl->SetLeft(right - lbUrl->Width());
}

String TFmNoBorderCustom::LookupAddress(const String& Name) const {
  return FromUtf8(FSite.Url()) + u"/g/#username=" + Name;
}

String TFmNoBorderCustom::VendorHomeAddress() const { return FromUtf8(FSite.Url()); }

void TFmNoBorderCustom::lbUrlClick(TObject*) {
  ShellExecuteW(nullptr, u"open", VendorHomeAddress(), u"", u"", SW_SHOW);
}

void TFmNoBorderCustom::lbUrlMouseEnter(TObject*) { lbUrl->Font()->SetColor(clWhite); }

void TFmNoBorderCustom::lbUrlMouseLeave(TObject*) { lbUrl->Font()->SetColor(static_cast<TColor>(15785678)); }

void TFmNoBorderCustom::Resizing(TWindowState State) {
  inherited::Resizing(State);
  FlpRect = ClientRect();
}

void TFmNoBorderCustom::etwanwanEnter(TObject*) {
  if (BoxEmpty()) etwanwan->SetShowingTip(true);
}

void TFmNoBorderCustom::etwanwanKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // Once browsing, the box keeps the keyboard under the page: the keys the
  // box does not use itself give the browsing window's commands.
  if (FcanSize && FBrowsing->InputBoxKeyDown(Key, Shift)) {
    Key = 0;
    return;
  }
  const bool oneChar = etwanwan->Text().size() == 1;
  if (Key == VK_RETURN) {
    btQueryClick(btQuery);
  } else if ((Key == VK_BACK || Key == VK_DELETE) && WholeTextSelected()) {
    etwanwan->SetShowingTip(true);
    Key = 0;
  } else if (Key == VK_BACK && oneChar && etwanwan->SelStart() > 0) {
    etwanwan->SetShowingTip(true);
    Key = 0;
  } else if (Key == VK_DELETE && oneChar && etwanwan->SelStart() == 0) {
    etwanwan->SetShowingTip(true);
    Key = 0;
  } else if (Key == VK_CONTROL || Key == VK_MENU || Key == VK_ESCAPE || Key == VK_INSERT || Key == VK_LWIN) {
    Key = 0;
  } else if (etwanwan->ShowingTip()) {
    etwanwan->SetShowingTip(false);
  }
  // A name is being typed: the lookup is likely to follow, so the browser
  // gets its engine going now, the window readies the maximised size the
  // page opens in, and Enter then shows the page at once.
  if (Key != 0 && Key != VK_RETURN) {
    wb1->Preload(VendorHomeAddress());
    PrepareWindowState(wsMaximized);
  }
}

void TFmNoBorderCustom::etwanwanKeyPress(TObject*, Char& Key) {
  if (Key != u'\b') return;
  if (WholeTextSelected() || (etwanwan->Text().size() == 1 && etwanwan->SelStart() > 0)) {
    etwanwan->SetShowingTip(true);
    Key = 0;
  }
}

void TFmNoBorderCustom::etwanwanMouseEnter(TObject*) {
  if (BoxEmpty()) etwanwan->SetShowingTip(true);
}

void TFmNoBorderCustom::etwanwanMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (BoxEmpty() && (etwanwan->SelStart() != 0 || etwanwan->SelLength() != 0)) {
    etwanwan->SetSelLength(0);
    etwanwan->SetSelStart(0);
  }
}

void TFmNoBorderCustom::tm1Timer(TObject*) {
  tm1->SetEnabled(false);
  if (BoxEmpty()) etwanwan->SetShowingTip(true);
}

void TFmNoBorderCustom::btnCloseClick(TObject*) {
  if (FormState().Contains(fsModal)) {
    SetModalResult(mrCancel);
  } else {
    Close();
  }
}

void TFmNoBorderCustom::btnMaximizeClick(TObject*) { Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0); }

void TFmNoBorderCustom::btnRestoreClick(TObject*) { Perform(WM_SYSCOMMAND, SC_RESTORE, 0); }

void TFmNoBorderCustom::btnMinimizeClick(TObject*) { MinimizeWindow(); }

void TFmNoBorderCustom::MinimizeWindow() { SetWindowState(wsMinimized); }

void TFmNoBorderCustom::CaptionHitTest(TControl* AControl, TWMNCHitTest& Message, bool& Handled) {
  if (!AControl || AControl == this || AControl == imgTop || AControl == imgBottom || AControl == lbTitle ||
      AControl == spbg) {
    Message.Result = HTCAPTION;
    Handled = true;
  }
}

void TFmNoBorderCustom::WMNCHitTest(TWMNCHitTest& Message) {
  const TPoint P = ScreenToClient(Point(Message.XPos(), Message.YPos()));
  if (FcanSize) {
    constexpr Integer m = 5;
    const Integer L = FlpRect.Left, T = FlpRect.Top, R = FlpRect.Right, B = FlpRect.Bottom;
    const struct {
      TRect Zone;
      LRESULT Code;
    } zones[] = {
        {Rect(R - m, T + m, R + m, B - m), HTRIGHT},     {Rect(L - m, T + m, L + m, B - m), HTLEFT},
        {Rect(L + m, T - m, R - m, T + m), HTTOP},       {Rect(L + m, B - m, R - m, B + m), HTBOTTOM},
        {Rect(L - m, T - m, L + m, T + m), HTTOPLEFT},   {Rect(R - m, B - m, R + m, B + m), HTBOTTOMRIGHT},
        {Rect(L - m, B - m, L + m, B + m), HTBOTTOMLEFT}, {Rect(R - m, T - m, R + m, T + m), HTTOPRIGHT},
    };
    for (const auto& z : zones) {
      if (PtInRect(z.Zone, P)) {
        Message.Result = z.Code;
        return;
      }
    }
  }
  TControl* C = ControlAtPos(P, true, false, false);
  bool Handled = false;
  CaptionHitTest(C, Message, Handled);
  if (!Handled) inherited::Dispatch(Message.Msg);
}

void TFmNoBorderCustom::WMSysCommand(TWMSysCommand& Message) {
  // Only the exact command is refused; flagged variants pass.
  if (Message.CmdType() == SC_MINIMIZE) {
    Message.Result = 0;
    return;
  }
  inherited::Dispatch(Message.Msg);
  ShowCaptionButtons();
}

void TFmNoBorderCustom::ShowCaptionButtons() {
  if (!btnMinimize->Visible()) return;
  const bool zoomed = IsZoomed(Handle());
  btnRestore->SetVisible(zoomed);
  btnMaximize->SetVisible(!zoomed);
}

void RegisterAppClasses() {
  static const bool registered = [] {
    RegisterKitClasses();
    RegisterClass<TFmNoBorderCustom>()
        .Field("etwanwan", &TFmNoBorderCustom::etwanwan)
        .Field("btQuery", &TFmNoBorderCustom::btQuery)
        .Field("wb1", &TFmNoBorderCustom::wb1)
        .Field("imgTop", &TFmNoBorderCustom::imgTop)
        .Field("btnMinimize", &TFmNoBorderCustom::btnMinimize)
        .Field("btnMaximize", &TFmNoBorderCustom::btnMaximize)
        .Field("btnClose", &TFmNoBorderCustom::btnClose)
        .Field("lbTitle", &TFmNoBorderCustom::lbTitle)
        .Field("btnRestore", &TFmNoBorderCustom::btnRestore)
        .Field("imgBottom", &TFmNoBorderCustom::imgBottom)
        .Field("imgBottomLogo", &TFmNoBorderCustom::imgBottomLogo)
        .Field("lbUrl", &TFmNoBorderCustom::lbUrl)
        .Field("tm1", &TFmNoBorderCustom::tm1)
        .Field("spbg", &TFmNoBorderCustom::spbg)
        .Method<&TFmNoBorderCustom::btQueryClick>("btQueryClick")
        .Method<&TFmNoBorderCustom::lbUrlClick>("lbUrlClick")
        .Method<&TFmNoBorderCustom::lbUrlMouseEnter>("lbUrlMouseEnter")
        .Method<&TFmNoBorderCustom::lbUrlMouseLeave>("lbUrlMouseLeave")
        .Method<&TFmNoBorderCustom::etwanwanEnter>("etwanwanEnter")
        .Method<&TFmNoBorderCustom::etwanwanKeyDown>("etwanwanKeyDown")
        .Method<&TFmNoBorderCustom::etwanwanKeyPress>("etwanwanKeyPress")
        .Method<&TFmNoBorderCustom::etwanwanMouseEnter>("etwanwanMouseEnter")
        .Method<&TFmNoBorderCustom::etwanwanMouseUp>("etwanwanMouseUp")
        .Method<&TFmNoBorderCustom::tm1Timer>("tm1Timer")
        .Method<&TFmNoBorderCustom::btnMinimizeClick>("btnMinimizeClick")
        .Method<&TFmNoBorderCustom::btnMaximizeClick>("btnMaximizeClick")
        .Method<&TFmNoBorderCustom::btnCloseClick>("btnCloseClick")
        .Method<&TFmNoBorderCustom::btnRestoreClick>("btnRestoreClick");
    return true;
  }();
  (void)registered;
}

namespace {
// The program's icon in the sizes the desktop picks from, and those sizes
// drawn for device scales 2 and 3: one image per size in pixels, the plain
// drawing where two would match. On X11 the icons travel in one request of
// at most 256 KiB and what does not fit is dropped, so the list stops at
// 144 pixels (a 48 task bar icon at scale 3); the theme has larger ones.
void SetProgramIcon() {
  constexpr int kLargest = 144;
  std::vector<std::vector<std::uint8_t>> images;
  std::set<int> pixelSizes;
  for (int scale : {1, 2, 3}) {
    for (int size : {96, 72, 64, 48, 32, 24, 16}) {
      if (size * scale > kLargest || !pixelSizes.insert(size * scale).second) continue;
      if (auto data = FindResource(ScaledResourceName(u"icon_" + IntToStr(size) + u".png", scale))) {
        images.emplace_back(data->begin(), data->end());
      }
    }
  }
  Application->SetIcon(images);
}

const bool gInitializer = [] {
  TApplication::RegisterInitializer(SetProgramIcon);
  return true;
}();
}  // namespace
