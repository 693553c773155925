/*
 * Shows a web page inside a control by driving a native view that is created at the first
 * Navigate. Requests go straight to that view once it exists, while zoom, line colour and
 * visibility are also kept here, so that a view made later starts with them. The view lies in the
 * form's window, so SetBounds, SetVisible and the visibility messages all end in UpdateView, which
 * places it anew. Reports from the view arrive through the sink methods, which run the event
 * handlers under Application->Guard.
 */
#include "controls/WebBrowser.h"

#include "controls/Forms.h"
#include "graphics/WinGdi.h"
#include "core/TypInfo.h"

TWebBrowser::TWebBrowser(TComponent* AOwner) : TWinControl(AOwner) {
  // This already reaches UpdateView, which returns at once as there is no view yet.
  SetBounds(0, 0, 300, 150);
  SetTabStop(true);
}

TWebBrowser::~TWebBrowser() = default;

void TWebBrowser::Dispatch(TMessage& Message) {
  // The inherited handling goes first, so that UpdateView reads the visibility it leaves behind.
  inherited::Dispatch(Message);
  if (Message.Msg == CM_VISIBLECHANGED || Message.Msg == CM_SHOWINGCHANGED) UpdateView();
}

TNativeWindow* TWebBrowser::PageWindow() {
  TCustomForm* form = ParentForm();
  if (!form) return nullptr;
  form->HandleNeeded();
  return form->NativeWindow();
}

void TWebBrowser::Navigate(const String& Url) {
  if (!FView) {
    TNativeWindow* window = PageWindow();
    if (!window) throw Exception(u"The browser needs a window to show pages in");
    FView = window->CreateWebView();
    // Sink, colour, zoom and place are all set before the first address is loaded, so the view can
    // report on that load from its start.
    FView->SetSink(this);
    FView->SetProgressColor(ProgressRgb());
    // 100 is what FZoom starts with, so only a zoom chosen before the page existed is passed on.
    if (FZoom != 100) FView->SetZoom(FZoom);
    UpdateView();
  }
  // Holds the address asked for until WebPageCommitted puts the page's own in its place.
  FLocation = Url;
  FView->Navigate(Url);
}

void TWebBrowser::Preload(const String& Url) {
  if (FView) return;
  if (TNativeWindow* window = PageWindow()) window->PreloadWebView(Url);
}

void TWebBrowser::GoBack() {
  if (FView) FView->GoBack();
}

void TWebBrowser::GoForward() {
  if (FView) FView->GoForward();
}

void TWebBrowser::Refresh(bool BypassCache) {
  if (FView) FView->Reload(BypassCache);
}

void TWebBrowser::Stop() {
  if (FView) FView->StopLoading();
}

bool TWebBrowser::Busy() const { return FView && FView->Loading(); }

void TWebBrowser::SetZoom(Integer Percent) {
  if (Percent == FZoom) return;
  FZoom = Percent;
  if (FView) FView->SetZoom(Percent);
}

void TWebBrowser::Find(const String& Text) {
  if (FView) FView->Find(Text);
}

void TWebBrowser::FindNext(bool Backwards) {
  if (FView) FView->FindNext(Backwards);
}

void TWebBrowser::EndFind() {
  if (FView) FView->EndFind();
}

void TWebBrowser::Print() {
  if (FView) FView->Print();
}

void TWebBrowser::FocusPage() {
  if (FView) FView->Focus();
}

void TWebBrowser::ShowNotice(const String& Text) {
  if (FView) FView->ShowNotice(Text);
}

void TWebBrowser::SetBrowserVisible(bool Value) {
  FBrowserVisible = Value;
  UpdateView();
}

void TWebBrowser::SetProgressColor(TColor Value) {
  FProgressColor = Value;
  if (FView) FView->SetProgressColor(ProgressRgb());
}

std::uint32_t TWebBrowser::ProgressRgb() const {
  const auto c = static_cast<COLORREF>(ColorToRGB(FProgressColor));
  // A COLORREF keeps red in its lowest byte, so red and blue change places: 0x00D77800 has red
  // 0x00, green 0x78 and blue 0xD7, and becomes 0x0078D7.
  return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

void TWebBrowser::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateView();
}

void TWebBrowser::SetVisible(bool Value) {
  inherited::SetVisible(Value);
  UpdateView();
}

void TWebBrowser::UpdateView() {
  if (!FView) return;
  TPoint origin = WindowOrigin();
  FView->SetBounds(Bounds(origin.X, origin.Y, Width(), Height()));
  // The browser's own flag and the control's visibility are separate, and either one hides the
  // page.
  bool shown = FBrowserVisible && Showing();
  FView->SetVisible(shown);
}

void TWebBrowser::WebLoadFinished(const String& Url) {
  Application->Guard([&] { FOnDocumentComplete(this); });
}

void TWebBrowser::WebPageCommitted(const String& Url) {
  // Set before the event, so that a handler reading LocationURL gets the new address.
  FLocation = Url;
  Application->Guard([&] { FOnNavigateComplete(this, Url); });
}

bool TWebBrowser::WebKeyDown(Word Key, TShiftState Shift) {
  Application->Guard([&] { FOnPageKeyDown(this, Key, Shift); });
  // The handler works on this local Key. One it leaves alone is not 0, so false lets the page have
  // it.
  return Key == 0;
}

bool TWebBrowser::WebButtonDown(unsigned Button) {
  // A button that no handler claims is reported as unused.
  bool handled = false;
  Application->Guard([&] { FOnPageButton(this, Button, handled); });
  return handled;
}

void TWebBrowser::WebZoomWheel(double Dy) {
  Application->Guard([&] { FOnZoomWheel(this, Dy); });
}

void TWebBrowser::WebFound(Integer Count) {
  Application->Guard([&] { FOnFound(this, Count); });
}

void TWebBrowser::PaintWindow(HDC DC) {
  // Paints only between the making of the view and its first appearance; after that the page
  // itself covers this place.
  if (!FView || !FBrowserVisible || FView->Shown() || !Parent()) return;
  TGdiBrush around(ToColorRef(Parent()->Color()));
  const TRect client = ClientRect();
  FillRect(DC, &client, &around);
}

void TWebBrowser::WebViewShown() {
  // The form's next update leaves out what the page now covers, and tells
  // assistive technologies that the page is there.
  Invalidate();
}

void RegisterWebBrowserClasses() {
  RegisterClass<TWebBrowser>()
      .Property("Align", &TWebBrowser::Align, &TWebBrowser::SetAlign, alNone)
      .Property("AlignWithMargins", &TWebBrowser::AlignWithMargins, &TWebBrowser::SetAlignWithMargins, false)
      .Property("Anchors", &TWebBrowser::Anchors, &TWebBrowser::SetAnchors, TAnchors{akLeft, akTop})
      .Object("Margins", &TWebBrowser::Margins)
      .Property("TabOrder", &TWebBrowser::TabOrder, &TWebBrowser::SetTabOrder)
      .Property("TabStop", &TWebBrowser::TabStop, &TWebBrowser::SetTabStop, true)
      .Property("Visible", &TWebBrowser::Visible, &TWebBrowser::SetVisible, true);
}

bool TWebBrowser::DescribeAccessible(TAccessibleNode& Node) const {
  // Before the page is on screen, Node is left untouched and the control is not described as a
  // document.
  if (!ShowsOpaqueNativeView()) return false;
  Node.Role = arDocument;
  Node.Name = FLocation;
  return true;
}
