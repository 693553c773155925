// Owning handles for the C libraries' objects: each frees its object once,
// when it goes out of scope, so no path can leak one or free it twice.
#pragma once

#include <glib-object.h>
#include <pango/pango.h>

#include <memory>

#include "graphics/CairoHandles.h"

using TFontDescriptionPtr =
    std::unique_ptr<PangoFontDescription, TFreeWith<PangoFontDescription, pango_font_description_free>>;
using TFontMetricsPtr =
    std::unique_ptr<PangoFontMetrics, TFreeWith<PangoFontMetrics, pango_font_metrics_unref>>;
using TAttrListPtr = std::unique_ptr<PangoAttrList, TFreeWith<PangoAttrList, pango_attr_list_unref>>;
using TLayoutIterPtr = std::unique_ptr<PangoLayoutIter, TFreeWith<PangoLayoutIter, pango_layout_iter_free>>;

// One reference to a GObject (a Pango layout or context, a GTK widget held
// past its container, ...), dropped when the handle goes.
struct TGObjectUnref {
  void operator()(gpointer Object) const {
    if (Object) g_object_unref(Object);
  }
};
template <class T>
using TGObjectPtr = std::unique_ptr<T, TGObjectUnref>;
