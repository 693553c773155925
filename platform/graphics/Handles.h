// Owning handles for the C libraries' objects: each frees its object once,
// when it goes out of scope, so no path can leak one or free it twice.
#pragma once

#include <cairo.h>
#include <glib-object.h>
#include <pango/pango.h>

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
using TFontDescriptionPtr =
    std::unique_ptr<PangoFontDescription, TFreeWith<PangoFontDescription, pango_font_description_free>>;

// One reference to a GObject (a Pango layout or context, a GTK widget held
// past its container, ...), dropped when the handle goes.
struct TGObjectUnref {
  void operator()(gpointer Object) const {
    if (Object) g_object_unref(Object);
  }
};
template <class T>
using TGObjectPtr = std::unique_ptr<T, TGObjectUnref>;
