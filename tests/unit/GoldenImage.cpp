/*
 * Compares a cairo image pixel by pixel with a PNG on disk or with a second image, and turns the
 * outcome into a gtest result that can explain itself. Both public functions end in Compare, which
 * settles the sizes first and then looks at the largest channel gap of each pixel pair.
 * MatchesGolden adds the file handling: it either writes the picture and succeeds without
 * comparing, or loads the stored one and keeps the drawn one on a mismatch.
 */
#include "GoldenImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "graphics/CairoHandles.h"

namespace {

// Row y starts at y * stride, and cairo may make the stride larger than 4 * width. Needs four
// bytes to a pixel and coordinates inside the image.
std::uint32_t PixelAt(cairo_surface_t* s, int x, int y) {
  std::uint32_t p;
  std::memcpy(&p, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
  // RGB24 leaves the top byte undefined.
  return cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? (p | 0xFF000000u) : p;
}

// The largest gap of the four bytes, not their sum: 0xFF102030 against 0xFF132030 gives 3.
int ChannelDiff(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    if (d > worst) worst = d;
  }
  return worst;
}

::testing::AssertionResult Compare(cairo_surface_t* Actual, cairo_surface_t* Expected, int Tolerance) {
  // The pixel bytes are read directly, so pending drawing has to reach them first.
  cairo_surface_flush(Actual);
  cairo_surface_flush(Expected);
  const int w = cairo_image_surface_get_width(Actual), h = cairo_image_surface_get_height(Actual);
  if (w != cairo_image_surface_get_width(Expected) || h != cairo_image_surface_get_height(Expected)) {
    return ::testing::AssertionFailure()
           << "size " << w << "x" << h << " instead of " << cairo_image_surface_get_width(Expected) << "x"
           << cairo_image_surface_get_height(Expected);
  }
  int bad = 0, firstX = -1, firstY = -1, worst = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int d = ChannelDiff(PixelAt(Actual, x, y), PixelAt(Expected, x, y));
      if (d <= Tolerance) continue;
      // The scan goes row by row, so the position kept is the topmost differing pixel, leftmost in
      // its row.
      if (bad++ == 0) firstX = x, firstY = y;
      if (d > worst) worst = d;
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " pixels differ by more than " << Tolerance << " (worst "
                                       << worst << "), the first at (" << firstX << ", " << firstY << ")";
}

}  // namespace

::testing::AssertionResult MatchesGolden(cairo_surface_t* Actual, const std::string& Name, int Tolerance) {
  cairo_surface_flush(Actual);
  const std::string golden = std::string(TEST_DATA_DIR) + "/golden/" + Name + ".png";
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    if (cairo_surface_write_to_png(Actual, golden.c_str()) != CAIRO_STATUS_SUCCESS) {
      return ::testing::AssertionFailure() << "cannot write " << golden;
    }
    return ::testing::AssertionSuccess() << "wrote " << golden;
  }

  // Cairo returns an error surface rather than null for a missing or unreadable file, so the
  // status is what tells.
  TSurfacePtr expected(cairo_image_surface_create_from_png(golden.c_str()));
  if (cairo_surface_status(expected.get()) != CAIRO_STATUS_SUCCESS) {
    return ::testing::AssertionFailure() << "no golden picture " << golden << " (run with UPDATE_GOLDEN=1)";
  }
  ::testing::AssertionResult result = Compare(Actual, expected.get(), Tolerance);
  if (!result) {
    const std::string saved = (std::filesystem::current_path() / (Name + ".actual.png")).string();
    cairo_surface_write_to_png(Actual, saved.c_str());
    return ::testing::AssertionFailure()
           << Name << ": " << result.message() << "; drawn picture saved as " << saved;
  }
  return result;
}

::testing::AssertionResult SamePixels(cairo_surface_t* A, cairo_surface_t* B, int Tolerance) {
  return Compare(A, B, Tolerance);
}
