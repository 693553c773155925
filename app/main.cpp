// The program: one lookup window; the process ends with code 0 when it closes.
#include <cstdio>

#include "app/uFmNoBorderCustom.h"
#include "backend/gtk/GtkBackend.h"
#include "controls/Forms.h"

int main() {
  try {
    InstallGtkBackend(nullptr, nullptr);
  } catch (const Exception& e) {
    std::fprintf(stderr, "vantrope: %s\n", ToUtf8(e.Message()).c_str());
    return 1;
  }
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle(u"DorimelVantrope");
  Application->CreateForm(FmNoBorderCustom);
  Application->Run();
  return 0;
}
