// Compares a drawn picture with a stored one in tests/data/golden/.
// With UPDATE_GOLDEN=1 in the environment the picture is stored instead.
#pragma once

#include <gtest/gtest.h>

#include <string>

typedef struct _cairo_surface cairo_surface_t;

// Every channel of every pixel (premultiplied ARGB) may differ by at most
// Tolerance. On failure the drawn picture is saved next to the test
// binary's working directory, and the message says where and what differs.
::testing::AssertionResult MatchesGolden(cairo_surface_t* Actual, const std::string& Name, int Tolerance = 2);

// The same comparison between two drawn pictures.
::testing::AssertionResult SamePixels(cairo_surface_t* A, cairo_surface_t* B, int Tolerance = 0);
