// The application object: the program's forms, its main loop, its title
// and icon, and where an exception that escapes an event handler is shown.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "core/Classes.h"

class TCustomForm;

class TApplication : public TComponent {
  DECLARE_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Runs the registered initialisers (once).
  void Initialize();
  // Start-up work for Initialize; classes are not registered this way but
  // by the layers' Register...Classes functions.
  static void RegisterInitializer(std::function<void()> Init);

  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // The program's icon at several sizes (PNG files), for every window and
  // the desktop's task list.
  void SetIcon(const std::vector<std::vector<std::uint8_t>>& PngImages);
  TCustomForm* MainForm() const { return FMainForm; }

  // Creates a form owned by the application; the first one becomes the
  // main form.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm) FMainForm = Reference;
  }

  // Shows the main form and dispatches until it closes.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  void ProcessMessages();
  // One turn of the loop: when no event waits, the idle work first (the
  // forms' actions update), then the next event. False when no event can
  // ever come.
  bool HandleMessage();
  // Shows an exception that escaped an event handler; the program goes on.
  void HandleException(const std::exception& E);
  // Calls Action, showing any exception it raises.
  void Guard(const std::function<void()>& Action);

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void Idle();

  bool FMainFormOnTaskBar = false;
  String FTitle;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FInitialized = false;
};

extern TApplication* Application;
