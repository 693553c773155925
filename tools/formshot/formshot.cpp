// Loads a form resource on the in-memory backend and writes what the form
// shows to a PNG file:
//
//   formshot FORM OUT.png [--screen WxH] [--scale N] [--resources DIR]
//
// A form class that reads its own resource in its constructor reads FORM.
// Pictures the form names are looked up in DIR (default: the form's own
// folder). The form's root class must be registered (the platform's, the
// kit's and the program's classes are).
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/uFmNoBorderCustom.h"
#include "backend/headless/HeadlessBackend.h"
#include "controls/Forms.h"
#include "core/Resources.h"
#include "streaming/FormReader.h"

namespace {
int Usage() {
  std::cerr << "usage: formshot FORM OUT.png [--screen WxH] [--scale N] [--resources DIR]\n";
  return 2;
}

// The class named by the first "object Name: TClass" line.
std::string RootClass(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    auto colon = line.find(':');
    if (line.find("object") == std::string::npos || colon == std::string::npos) continue;
    std::string cls = line.substr(colon + 1);
    cls.erase(0, cls.find_first_not_of(" \t"));
    cls.erase(cls.find_last_not_of(" \t\r") + 1);
    return cls;
  }
  return {};
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string formPath = argv[1], outPath = argv[2];
  std::string resources = formPath.substr(0, formPath.find_last_of('/') == std::string::npos
                                                  ? 0
                                                  : formPath.find_last_of('/'));
  if (resources.empty()) resources = ".";
  TSize screen{1920, 1080};
  int scale = 1;
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--screen") && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &screen.cx, &screen.cy) != 2) return Usage();
    } else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) {
      scale = std::atoi(argv[++i]);
      if (scale < 1 || scale > 4) return Usage();
    } else if (!std::strcmp(argv[i], "--resources") && i + 1 < argc) {
      resources = argv[++i];
    } else {
      return Usage();
    }
  }
  std::ifstream file(formPath, std::ios::binary);
  if (!file) {
    std::cerr << "formshot: cannot read " << formPath << "\n";
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

  Headless().SetScreenSize(screen);
  RegisterAppClasses();
  SetResourceDirectory(resources);
  // A form class that reads its own resource finds this one.
  std::string baseName = formPath.substr(formPath.find_last_of('/') + 1);
  RegisterResource(FromUtf8(baseName), reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  try {
    std::string cls = RootClass(text);
    const TClassInfo* info = TClassRegistry::Instance().Find(cls);
    if (!info || !info->Create) throw Exception(u"unknown form class '" + FromUtf8(cls) + u"'");
    TComponent* root = info->Create(Application);
    auto* form = dynamic_cast<TCustomForm*>(root);
    if (!form) {
      delete root;
      throw Exception(FromUtf8(cls) + u" is not a form");
    }
    if (form->ComponentCount() == 0) ReadComponentFromText(text, form, FromUtf8(formPath));
    form->HandleNeeded();
    auto* window = static_cast<THeadlessWindow*>(form->NativeWindow());
    window->SetScaleFactor(scale);
    form->Show();
    // What start-up timers do in the first moments is part of the picture.
    Headless().AdvanceTime(50);
    cairo_surface_t* pixels = window->Snapshot();
    if (!pixels || cairo_surface_write_to_png(pixels, outPath.c_str()) != CAIRO_STATUS_SUCCESS) {
      throw Exception(u"cannot write " + FromUtf8(outPath));
    }
    delete form;
  } catch (const Exception& e) {
    std::cerr << "formshot: " << ToUtf8(e.Message()) << "\n";
    return 1;
  }
  return 0;
}
