// Geometry in signed 32-bit pixels; rectangles exclude Right and Bottom.
#pragma once

#include <algorithm>

#include "core/System.h"

struct TPoint {
  Integer X = 0;
  Integer Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
  Integer cx = 0;
  Integer cy = 0;
  constexpr bool operator==(const TSize&) const = default;
};

struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;

  // No 1 is added, as Right is excluded: Left 10 and Right 30 give 20. Reversed edges give a
  // negative width.
  constexpr Integer Width() const { return Right - Left; }
  constexpr Integer Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // The half-open test gives a point on the edge shared by two adjoining rectangles to just one of
  // them.
  constexpr bool Contains(TPoint p) const {
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }
  constexpr TRect Offset(Integer dx, Integer dy) const {
    return {Left + dx, Top + dy, Right + dx, Bottom + dy};
  }
  constexpr TRect Intersect(const TRect& o) const {
    TRect r{std::max(Left, o.Left), std::max(Top, o.Top),
            std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    // Rectangles spanning 0 to 10 and 20 to 30 across give Left 20 and Right 10, which is empty.
    // Returning all zeros makes every empty result compare equal.
    return r.IsEmpty() ? TRect{} : r;
  }
  // Smallest rectangle holding both; an empty one adds nothing.
  constexpr TRect Union(const TRect& o) const {
    // Without these checks the zeros of an empty rectangle would stretch the result to the origin.
    // If both are empty, this one is returned unchanged.
    if (o.IsEmpty()) return *this;
    if (IsEmpty()) return o;
    return {std::min(Left, o.Left), std::min(Top, o.Top),
            std::max(Right, o.Right), std::max(Bottom, o.Bottom)};
  }
  constexpr bool operator==(const TRect&) const = default;
};

constexpr TRect Rect(Integer l, Integer t, Integer r, Integer b) {
  return {l, t, r, b};
}
// Takes a size where Rect takes the far edges: Bounds(10, 20, 30, 40) ends at Right 40 and Bottom
// 60.
constexpr TRect Bounds(Integer l, Integer t, Integer w, Integer h) {
  return {l, t, l + w, t + h};
}
constexpr TPoint Point(Integer x, Integer y) { return {x, y}; }

// What a canvas draws on (graphics/DeviceContext.h); messages carry it.
class TDeviceContext;
using HDC = TDeviceContext*;
