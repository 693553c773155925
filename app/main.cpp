// The program: one lookup window; the process ends with code 0 when it closes.
#include "Forms.h"
#include "GtkBackend.h"
#include "uFmNoBorderCustom.h"

int main() {
  InstallGtkBackend(nullptr, nullptr);
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle(u"DorimelVantrope");
  Application->CreateForm(FmNoBorderCustom);
  Application->Run();
  return 0;
}
