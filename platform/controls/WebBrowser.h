// The embedded web browser control.
#pragma once

#include "controls/Controls.h"

// A mouse button over the page by the desktop's number (see
// INativeWebViewSink::WebButtonDown); Handled set when it was used.
using TPageButtonEvent = TMethodPtr<void(TObject*, unsigned, bool&)>;
// The wheel turned over the page with Ctrl held, by Dy notches.
using TZoomWheelEvent = TMethodPtr<void(TObject*, double)>;
// The page at Url is the one shown from now on.
using TNavigateCompleteEvent = TMethodPtr<void(TObject*, const String&)>;
// The last Find found Count matches.
using TFoundEvent = TMethodPtr<void(TObject*, Integer)>;

class TWebBrowser : public TWinControl, private INativeWebViewSink {
  DECLARE_CLASS(TWebBrowser, TWinControl)
 public:
  explicit TWebBrowser(TComponent* AOwner);
  ~TWebBrowser() override;
  void Dispatch(TMessage& Message) override;

  // Loads the address exactly as given. The page itself is created on
  // first use, so a window without one stays light.
  void Navigate(const String& Url);
  // Gets a page ready ahead of a first Navigate to Url that is likely to
  // come soon, so that it loads at once. Loads nothing; a browser on no
  // form has no window to ready one in.
  void Preload(const String& Url);
  // The browser object's own Visible (automation property 402), apart
  // from the control's.
  bool BrowserVisible() const { return FBrowserVisible; }
  void SetBrowserVisible(bool Value);
  // The colour of the line along the page's top while it loads.
  TColor ProgressColor() const { return FProgressColor; }
  void SetProgressColor(TColor Value);
  // The address asked for last, and from its first bytes on, the page's
  // own (after redirects, back and forward).
  const String& LocationURL() const { return FLocation; }

  // What a browsing window does with its page. Each does nothing while
  // there is no page yet.
  void GoBack();
  void GoForward();
  void Refresh(bool BypassCache = false);
  void Stop();
  // Whether a page is on its way.
  bool Busy() const;
  // How large pages are drawn, in percent; kept for a page made later.
  Integer Zoom() const { return FZoom; }
  void SetZoom(Integer Percent);
  // Marks the matches of Text (ignoring case) and shows the first; their
  // number comes to OnFound. See TNativeWebView::Find.
  void Find(const String& Text);
  void FindNext(bool Backwards);
  void EndFind();
  void Print();
  // The page takes the keyboard.
  void FocusPage();
  // A short line over the page's foot, gone after a few seconds.
  void ShowNotice(const String& Text);

  // A key went down while the page has the keyboard, before the page sees
  // it: a handler that uses it sets Key to 0, and the page never sees it.
  TKeyEvent OnPageKeyDown() const { return FOnPageKeyDown; }
  void SetOnPageKeyDown(TKeyEvent Value) { FOnPageKeyDown = Value; }
  TPageButtonEvent OnPageButton() const { return FOnPageButton; }
  void SetOnPageButton(TPageButtonEvent Value) { FOnPageButton = Value; }
  TZoomWheelEvent OnZoomWheel() const { return FOnZoomWheel; }
  void SetOnZoomWheel(TZoomWheelEvent Value) { FOnZoomWheel = Value; }
  TNavigateCompleteEvent OnNavigateComplete() const { return FOnNavigateComplete; }
  void SetOnNavigateComplete(TNavigateCompleteEvent Value) { FOnNavigateComplete = Value; }
  TFoundEvent OnFound() const { return FOnFound; }
  void SetOnFound(TFoundEvent Value) { FOnFound = Value; }
  TNotifyEvent OnDocumentComplete() const { return FOnDocumentComplete; }
  void SetOnDocumentComplete(TNotifyEvent Value) { FOnDocumentComplete = Value; }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetVisible(bool Value) override;
  // Until its page comes on screen, the form paints the browser's place
  // (see PaintWindow).
  bool ShowsOpaqueNativeView() const override { return FView && FBrowserVisible && Showing() && FView->Shown(); }
  // Exposed while its page shows; the page's own accessible document is
  // the backend's to show.
  bool DescribeAccessible(TAccessibleNode& Node) const override;

 protected:
  // While its page is on its way to the screen, the browser covers what
  // lies under it all the same, in the background around it.
  void PaintWindow(HDC DC) override;

 private:
  void WebLoadFinished(const String& Url) override;
  void WebViewShown() override;
  void WebPageCommitted(const String& Url) override;
  bool WebKeyDown(Word Key, TShiftState Shift) override;
  bool WebButtonDown(unsigned Button) override;
  void WebZoomWheel(double Dy) override;
  void WebFound(Integer Count) override;
  // The native window the page shows in (its form's, made if need be);
  // none without a form.
  TNativeWindow* PageWindow();
  // Places the page where the control is, in the window.
  void UpdateView();
  // ProgressColor as the page's line takes it: 0xRRGGBB.
  std::uint32_t ProgressRgb() const;
  std::unique_ptr<TNativeWebView> FView;
  bool FBrowserVisible = true;
  TColor FProgressColor = clHighlight;
  String FLocation;
  Integer FZoom = 100;
  TNotifyEvent FOnDocumentComplete;
  TKeyEvent FOnPageKeyDown;
  TPageButtonEvent FOnPageButton;
  TZoomWheelEvent FOnZoomWheel;
  TNavigateCompleteEvent FOnNavigateComplete;
  TFoundEvent FOnFound;
};

void RegisterWebBrowserClasses();
