// The embedded web browser control.
#pragma once

#include "controls/Controls.h"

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
  const String& LocationURL() const { return FLocation; }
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
  TNotifyEvent FOnDocumentComplete;
};

void RegisterWebBrowserClasses();
