// gtkdemo [URL]: a borderless window on the desktop backend. With a URL it
// also shows that page in a web view and reports when it has loaded.
#include <cairo.h>

#include <cstdio>

#include "DemoForm.h"
#include "backend/gtk/GtkBackend.h"

namespace {
// The program's icon at one size: a blue square with a white bar, as PNG.
std::vector<std::uint8_t> MakeIcon(int Size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size, Size);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0x20 / 255.0, 0x50 / 255.0, 0xA0 / 255.0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, Size / 4.0, Size * 3 / 8.0, Size / 2.0, Size / 4.0);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::vector<std::uint8_t> png;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* out, const unsigned char* data, unsigned int length) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(out);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(surface);
  return png;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    InstallGtkBackend(&argc, &argv);
  } catch (const Exception& e) {
    std::fprintf(stderr, "gtkdemo: %s\n", e.what());
    return 1;
  }
  Application->Initialize();
  Application->SetIcon({MakeIcon(16), MakeIcon(32), MakeIcon(48)});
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
