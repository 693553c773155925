// Owning handles for cairo's objects: each frees its object once, when it
// goes out of scope, so no path can leak one or free it twice. Only cairo's
// own header comes with them, so class headers can hold them as members;
// Pango's and GObject's are in Handles.h.
#pragma once

#include <cairo.h>

#include <memory>

template <class T, void (*Free)(T*)>
struct TFreeWith {
  void operator()(T* Object) const {
    if (Object) Free(Object);
  }
};

using TCairoPtr = std::unique_ptr<cairo_t, TFreeWith<cairo_t, cairo_destroy>>;
using TSurfacePtr = std::unique_ptr<cairo_surface_t, TFreeWith<cairo_surface_t, cairo_surface_destroy>>;
using TRegionPtr = std::unique_ptr<cairo_region_t, TFreeWith<cairo_region_t, cairo_region_destroy>>;
using TPatternPtr = std::unique_ptr<cairo_pattern_t, TFreeWith<cairo_pattern_t, cairo_pattern_destroy>>;
using TFontOptionsPtr =
    std::unique_ptr<cairo_font_options_t, TFreeWith<cairo_font_options_t, cairo_font_options_destroy>>;
using TFontFacePtr =
    std::unique_ptr<cairo_font_face_t, TFreeWith<cairo_font_face_t, cairo_font_face_destroy>>;
using TScaledFontPtr =
    std::unique_ptr<cairo_scaled_font_t, TFreeWith<cairo_scaled_font_t, cairo_scaled_font_destroy>>;
