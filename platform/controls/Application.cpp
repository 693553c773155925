/*
 * Keeps the one application object alive for the program's run and drives its event loop. Static
 * initialisation creates it, and an exit handler deletes it together with the components it owns.
 * Run shows the main form inside Guard, then calls HandleMessage until Terminate, the loss of the
 * main form or a false answer from the backend ends the loop. Exceptions that Guard catches end in
 * a message box.
 */
#include "controls/Application.h"

#include <cstdlib>

#include "backend/Backend.h"
#include "controls/Forms.h"
#include "core/MessageBoxes.h"

TApplication* Application = nullptr;

namespace {
const bool gApplicationCreated = [] {
  Application = new TApplication(nullptr);
  std::atexit([] {
    delete Application;
    Application = nullptr;
  });
  return true;
}();

// A function-local static is built on first use, so another file's static initialiser can register
// work before this file's own have run.
std::vector<std::function<void()>>& Initializers() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  Destroying();
  // Forms go first, while the backend they use still exists.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

void TApplication::RegisterInitializer(std::function<void()> Init) {
  Initializers().push_back(std::move(Init));
}

void TApplication::Initialize() {
  if (FInitialized) return;
  // Set before the loop, so an initialiser that calls Initialize again returns at once.
  FInitialized = true;
  for (auto& init : Initializers()) init();
}

void TApplication::Run() {
  if (!FMainForm) return;
  Guard([this] { FMainForm->Show(); });
  while (!FTerminated && FMainForm) {
    if (!HandleMessage()) break;
  }
}

bool TApplication::HandleMessage() {
  if (!Backend().MessagesPending()) Guard([this] { Idle(); });
  return Backend().HandleMessage();
}

void TApplication::Idle() {
  // Updating is cheap when nothing changed; it runs once per wait, never
  // on a timer, so an idle program sleeps.
  TComponentTracker alive(this);
  // An update may free components or the application itself, so both are checked again on each
  // pass.
  for (Integer i = 0; alive.Alive() && i < ComponentCount(); ++i) UpdateActions(Components(i));
}

void TApplication::SetIcon(const std::vector<std::vector<std::uint8_t>>& PngImages) {
  Backend().SetApplicationIcon(PngImages);
}

void TApplication::Terminate() {
  FTerminated = true;
  // The empty post gives a waiting HandleMessage something to return for, so Run sees the flag.
  Backend().Post([] {});
}

void TApplication::ProcessMessages() { Backend().ProcessMessages(); }

void TApplication::HandleException(const std::exception& E) {
  String text;
  if (auto* e = dynamic_cast<const Exception*>(&E)) {
    text = e->Message();
  } else {
    text = FromUtf8(E.what());
  }
  TNativeWindow* owner = FMainForm ? FMainForm->NativeWindow() : nullptr;
  Backend().MessageBox(owner, text, FTitle, MB_OK | MB_ICONERROR);
}

void TApplication::Guard(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}
