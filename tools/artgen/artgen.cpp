// Draws the window's artwork and the program icon into a folder:
//
//   artgen OUTDIR
//
// skin.png (1000 x 40, RGB), logo.png (62 x 21, RGBA), the Query button's
// two faces (60 x 20), the caption buttons' normal, pointer-over and
// pressed faces (28 x 31 each), the icon in nine sizes from 16 to 256 and
// as a scalable icon.svg. Everything is drawn on whole pixels so the glyphs
// stay crisp when shown 1:1.
//
// Each picture is drawn again at two and three times the size for screens
// with that device scale, as NAME@2x.png and NAME@3x.png: the same vector
// drawing in the same logical units, so its layout matches the 1x picture.
#include <cairo-svg.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "graphics/Handles.h"

namespace {
struct Rgb {
  double r, g, b;
};
constexpr Rgb kSkin{0 / 255.0, 166 / 255.0, 218 / 255.0};
constexpr Rgb kSkinEdge{0 / 255.0, 156 / 255.0, 205 / 255.0};
constexpr Rgb kQueryFace{196 / 255.0, 232 / 255.0, 250 / 255.0};
constexpr Rgb kQueryBorder{86 / 255.0, 170 / 255.0, 214 / 255.0};
constexpr Rgb kQueryText{0 / 255.0, 84 / 255.0, 150 / 255.0};
constexpr Rgb kHover{160 / 255.0, 236 / 255.0, 255 / 255.0};
constexpr Rgb kCloseHover{232 / 255.0, 64 / 255.0, 56 / 255.0};
constexpr Rgb kPressed{0 / 255.0, 98 / 255.0, 168 / 255.0};

std::string gOut;
int gFailures = 0;
// The device scale the pictures are being drawn for.
int gScale = 1;

void Save(cairo_surface_t* s, const char* name) {
  std::string path = gOut + "/" + name;
  if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    ++gFailures;
  }
}

// NAME.png as NAME@<scale>x.png.
std::string ScaledName(const std::string& name, int scale) {
  if (scale == 1) return name;
  return name.substr(0, name.rfind('.')) + "@" + std::to_string(scale) + "x" + name.substr(name.rfind('.'));
}

// paint draws in logical units on a w x h canvas, at gScale.
void Draw(const std::string& name, int w, int h, cairo_format_t format, const std::function<void(cairo_t*)>& paint) {
  TSurfacePtr s(cairo_image_surface_create(format, w * gScale, h * gScale));
  {
    TCairoPtr cr(cairo_create(s.get()));
    if (gScale != 1) cairo_scale(cr.get(), gScale, gScale);
    paint(cr.get());
  }
  Save(s.get(), ScaledName(name, gScale).c_str());
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Text centred in a box, in whole pixels.
void CenteredText(cairo_t* cr, const char* text, const char* font, double x, double y, double w, double h) {
  TGObjectPtr<PangoLayout> layout(pango_cairo_create_layout(cr));
  TFontDescriptionPtr desc(pango_font_description_from_string(font));
  pango_layout_set_font_description(layout.get(), desc.get());
  pango_layout_set_text(layout.get(), text, -1);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
  double tx = std::round(x + (w - logical.width) / 2.0);
  double ty = std::round(y + (h - ink.height) / 2.0 - ink.y);
  cairo_move_to(cr, tx, ty);
  pango_cairo_show_layout(cr, layout.get());
}

void Skin() {
  Draw("skin.png", 1000, 40, CAIRO_FORMAT_RGB24, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, kSkinEdge.r, kSkinEdge.g, kSkinEdge.b);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, kSkin.r, kSkin.g, kSkin.b);
    cairo_rectangle(cr, 1, 1, 998, 38);
    cairo_fill(cr);
  });
}

// A white magnifier and wordmark on a transparent ground.
void Logo() {
  Draw("logo.png", 62, 21, CAIRO_FORMAT_ARGB32, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, 8.5, 8.5, 5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 12.5, 12.5);
    cairo_line_to(cr, 16.5, 16.5);
    cairo_stroke(cr);
    CenteredText(cr, "VTR", "DejaVu Sans Bold 10px", 19, 2, 43, 17);
  });
}

void QueryFace(const char* name, Rgb face) {
  Draw(name, 60, 20, CAIRO_FORMAT_ARGB32, [face](cairo_t* cr) {
    RoundedRect(cr, 0.5, 0.5, 59, 19, 4);
    cairo_set_source_rgb(cr, face.r, face.g, face.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, kQueryBorder.r, kQueryBorder.g, kQueryBorder.b);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, kQueryText.r, kQueryText.g, kQueryText.b);
    CenteredText(cr, "查询", "Noto Sans CJK SC Bold 12px", 0, 0, 60, 20);
  });
}

// The glyphs, centred in 28 x 31 and drawn on the pixel grid.
void Glyph(cairo_t* cr, const std::string& kind) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1);
  if (kind == "minimize") {
    cairo_rectangle(cr, 9, 17, 10, 2);
    cairo_fill(cr);
  } else if (kind == "maximize") {
    cairo_rectangle(cr, 9.5, 10.5, 9, 9);
    cairo_stroke(cr);
    cairo_rectangle(cr, 9, 10, 10, 2);
    cairo_fill(cr);
  } else if (kind == "restore") {
    cairo_rectangle(cr, 11.5, 9.5, 8, 7);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 8, 12, 9, 9);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 8.5, 12.5, 8, 8);
    cairo_stroke(cr);
  } else {
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 9.5, 10.5);
    cairo_line_to(cr, 18.5, 19.5);
    cairo_move_to(cr, 18.5, 10.5);
    cairo_line_to(cr, 9.5, 19.5);
    cairo_stroke(cr);
  }
}

// A translucent ground that fades out toward the bottom.
void Ground(cairo_t* cr, Rgb c, double alpha) {
  TPatternPtr p(cairo_pattern_create_linear(0, 0, 0, 31));
  cairo_pattern_add_color_stop_rgba(p.get(), 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(p.get(), 1, c.r, c.g, c.b, alpha * 0.15);
  cairo_set_source(cr, p.get());
  cairo_paint(cr);
}

void CaptionButton(const std::string& kind) {
  Rgb hover = kind == "close" ? kCloseHover : kHover;
  double hoverAlpha = kind == "close" ? 0.9 : 0.45;
  Draw("btn_" + kind + ".png", 28, 31, CAIRO_FORMAT_ARGB32, [&](cairo_t* cr) { Glyph(cr, kind); });
  Draw("btn_" + kind + "_hover.png", 28, 31, CAIRO_FORMAT_ARGB32, [&](cairo_t* cr) {
    Ground(cr, hover, hoverAlpha);
    Glyph(cr, kind);
  });
  Draw("btn_" + kind + "_down.png", 28, 31, CAIRO_FORMAT_ARGB32, [&](cairo_t* cr) {
    Ground(cr, kPressed, 0.85);
    Glyph(cr, kind);
  });
}

// A rounded blue tile with a white magnifier, size units square.
void PaintIcon(cairo_t* cr, int size) {
  double s = size / 96.0;
  RoundedRect(cr, 4 * s, 4 * s, 88 * s, 88 * s, 18 * s);
  TPatternPtr p(cairo_pattern_create_linear(0, 0, 0, size));
  cairo_pattern_add_color_stop_rgb(p.get(), 0, 0.10, 0.74, 0.93);
  cairo_pattern_add_color_stop_rgb(p.get(), 1, kPressed.r, kPressed.g, kPressed.b);
  cairo_set_source(cr, p.get());
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, std::max(1.5, 9 * s));
  cairo_arc(cr, 42 * s, 42 * s, 20 * s, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, std::max(2.0, 12 * s));
  cairo_move_to(cr, 58 * s, 58 * s);
  cairo_line_to(cr, 74 * s, 74 * s);
  cairo_stroke(cr);
}

void Icon(int size) {
  Draw("icon_" + std::to_string(size) + ".png", size, size, CAIRO_FORMAT_ARGB32, [size](cairo_t* cr) { PaintIcon(cr, size); });
}

// The same drawing as vectors, on a 128-unit canvas.
void ScalableIcon() {
  std::string path = gOut + "/icon.svg";
  TSurfacePtr s(cairo_svg_surface_create(path.c_str(), 128, 128));
  cairo_svg_surface_set_document_unit(s.get(), CAIRO_SVG_UNIT_PX);
  PaintIcon(TCairoPtr(cairo_create(s.get())).get(), 128);
  cairo_surface_finish(s.get());
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    ++gFailures;
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artgen OUTDIR\n");
    return 2;
  }
  gOut = argv[1];
  for (int scale : {1, 2, 3}) {
    gScale = scale;
    Skin();
    Logo();
    QueryFace("query.png", kQueryFace);
    QueryFace("query_hover.png", {1, 1, 1});
    for (const char* kind : {"minimize", "maximize", "restore", "close"}) CaptionButton(kind);
    for (int size : {256, 128, 96, 72, 64, 48, 32, 24, 16}) Icon(size);
    // Right after the 1x set: the SVG names its group by how many surfaces
    // came before it, and the file should not change with the scaled sets.
    if (scale == 1) ScalableIcon();
  }
  return gFailures == 0 ? 0 : 1;
}
