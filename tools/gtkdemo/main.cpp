// gtkdemo [URL]: a borderless window on the desktop backend. With a URL it
// also shows that page in a web view and reports when it has loaded.
#include <cstdio>

#include "DemoForm.h"
#include "GtkBackend.h"

int main(int argc, char** argv) {
  try {
    InstallGtkBackend(&argc, &argv);
  } catch (const Exception& e) {
    std::fprintf(stderr, "gtkdemo: %s\n", e.what());
    return 1;
  }
  Application->Initialize();
  TDemoForm* form = nullptr;
  Application->CreateForm(form);
  if (argc > 1) {
    // The page goes into a window that is on screen already.
    Application->Guard([&] {
      form->Show();
      form->ShowPage(FromUtf8(argv[1]));
    });
  }
  Application->Run();
  return 0;
}
