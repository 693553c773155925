// The desktop backend: a GTK 3 window per form, WebKitGTK web views, GLib
// timers and the GTK main loop. The program installs it first thing; this
// header needs no GTK headers, so the program's own code sees none.
#pragma once

#include <map>
#include <memory>

#include "backend/Backend.h"
#include "backend/gtk/GtkWebOptions.h"

class TGtkWebSession;

// Initialises GTK with the program's arguments (GTK takes its own options
// out of them) and makes the desktop backend the one in use. Throws an
// Exception that says so when no display can be opened.
void InstallGtkBackend(int* argc, char*** argv, const TWebOptions& Web = {});

class TGtkBackend : public TBackend {
 public:
  explicit TGtkBackend(const TWebOptions& Web = {});
  ~TGtkBackend() override;
  TGtkBackend(const TGtkBackend&) = delete;
  TGtkBackend& operator=(const TGtkBackend&) = delete;

  std::unique_ptr<TNativeWindow> CreateWindow(INativeWindowSink& Sink) override;
  TSize ScreenSize() override;
  TTimerHandle StartTimer(Cardinal IntervalMs, std::function<void()> Tick) override;
  void StopTimer(TTimerHandle Handle) override;
  void Post(std::function<void()> Work) override;
  bool HandleMessage() override;
  bool MessagesPending() override;
  void ProcessMessages() override;
  Integer MessageBox(TNativeWindow* Owner, const String& Text, const String& Caption, Cardinal Type) override;
  bool ShellOpen(const String& Uri) override;
  String ClipboardText() override;
  void SetClipboardText(const String& Text) override;
  void SetApplicationIcon(const std::vector<std::vector<std::uint8_t>>& PngImages) override;
  String StandardCaption(const String& Caption) override;
  TCaretBlink CaretBlink() override;

  // The pages of every window's web views.
  TGtkWebSession& WebSession() { return *FWebSession; }

 private:
  // Our handles to GLib source ids; a handle is never reused.
  std::map<TTimerHandle, unsigned> FTimers;
  TTimerHandle FNextTimer = 1;
  std::unique_ptr<TGtkWebSession> FWebSession;
};
