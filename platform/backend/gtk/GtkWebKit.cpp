#include "backend/gtk/GtkWebKit.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <string>

#include "backend/gtk/GtkBackgroundJob.h"
#include "core/System.h"
#include "core/Translate.h"

namespace {
// The run-time name of the library whose headers we build against.
constexpr const char* kLibrary = "libwebkit2gtk-4.1.so.0";

std::once_flag gLoadOnce;
TWebKit gWebKit;
std::string gLoadError;

template <class F>
bool Resolve(void* Library, const char* Name, F& Function) {
  Function = reinterpret_cast<F>(dlsym(Library, Name));
  if (!Function) gLoadError = std::string("no ") + Name + " in " + kLibrary;
  return Function != nullptr;
}

void Load() {
  // Every symbol bound now, on whichever thread loads it; the library
  // stays for the process's life, as its own threads outlive any page.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) {
    const char* reason = dlerror();
    gLoadError = reason ? reason : kLibrary;
    return;
  }
  TWebKit api;
  bool ok = true;
#define VANTROPE_WEBKIT_RESOLVE(Name) ok = ok && Resolve(library, "webkit_" #Name, api.Name);
  VANTROPE_WEBKIT_FUNCTIONS(VANTROPE_WEBKIT_RESOLVE)
#undef VANTROPE_WEBKIT_RESOLVE
  dlclose(library);  // RTLD_NODELETE: the functions stay
  if (ok) gWebKit = api;
}

bool Loaded() {
  std::call_once(gLoadOnce, Load);
  return gLoadError.empty();
}

TGtkBackgroundJob gLoader("web engine loaded", [] { Loaded(); });
}  // namespace

const TWebKit& WebKit() {
  if (!Loaded()) throw Exception(FromUtf8(TranslateFormat("The web engine cannot be loaded: %1$s", {gLoadError})));
  return gWebKit;
}

void LoadWebKitInBackground(std::weak_ptr<int> Alive, std::function<void()> Done) {
  gLoader.WhenOver(std::move(Alive), std::move(Done));
}
