// The desktop backend: a GTK 3 window per form, WebKitGTK web views, GLib
// timers and the GTK main loop. The program installs it first thing; this
// header needs no GTK headers, so the program's own code sees none.
#pragma once

#include <map>
#include <memory>

#include "backend/Backend.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _GtkWidget GtkWidget;

// Initialises GTK with the program's arguments (GTK takes its own options
// out of them) and makes the desktop backend the one in use. Throws an
// Exception that says so when no display can be opened.
void InstallGtkBackend(int* argc, char*** argv);

class TGtkBackend : public TBackend {
 public:
  TGtkBackend() = default;
  ~TGtkBackend() override;
  TGtkBackend(const TGtkBackend&) = delete;
  TGtkBackend& operator=(const TGtkBackend&) = delete;

  std::unique_ptr<TNativeWindow> CreateWindow(INativeWindowSink& Sink) override;
  TSize ScreenSize() override;
  TTimerHandle StartTimer(Cardinal IntervalMs, std::function<void()> Tick) override;
  void StopTimer(TTimerHandle Handle) override;
  void Post(std::function<void()> Work) override;
  bool HandleMessage() override;
  void ProcessMessages() override;
  Integer MessageBox(TNativeWindow* Owner, const String& Text, const String& Caption, Cardinal Type) override;
  bool ShellOpen(const String& Uri) override;
  String ClipboardText() override;
  void SetClipboardText(const String& Text) override;
  void SetApplicationIcon(const std::vector<std::vector<std::uint8_t>>& PngImages) override;
  void PreloadWebView() override;

  // A new WebKitWebView of the shared browsing session, set up for the
  // program: the one PreloadWebView made ready if there is one. The caller
  // owns the reference.
  GtkWidget* TakeWebView();

 private:
  // The browsing session every web view shares, made on first use. It
  // keeps cookies and caches in memory only: the program writes nothing.
  WebKitWebContext* WebContext();
  GtkWidget* NewWebView();
  void DropReadyView();
  // PreloadWebView's work on the main loop, a step a turn, each once input
  // and painting are done, so that typing never waits long for it.
  void SchedulePreloadStep();
  void PreloadStep();

  // Our handles to GLib source ids; a handle is never reused.
  std::map<TTimerHandle, unsigned> FTimers;
  TTimerHandle FNextTimer = 1;
  WebKitWebContext* FWebContext = nullptr;
  bool FPreloading = false;
  unsigned FPreloadSource = 0;
  GtkWidget* FReadyView = nullptr;
  std::shared_ptr<int> FLife = std::make_shared<int>(0);
};
