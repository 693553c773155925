// How large pages are drawn: the usual browser steps from 30 % to 300 %,
// chosen per site with the keys or Ctrl+wheel and kept across starts in a
// small key file in the user's state folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int kZoomSteps[] = {30, 50, 67, 80, 90, 100, 110, 120, 133, 150, 170, 200, 240, 300};
inline constexpr int kNormalZoom = 100;
// The most sites kept; setting one more forgets the one set longest ago.
inline constexpr std::size_t kZoomSitesKept = 1000;

// The zoom Steps steps from Percent (positive: larger), held at the first
// and last step. From between two steps, the first step goes to the next
// step that way.
int StepZoom(int Percent, int Steps);

// The step nearest Percent; midway between two, the smaller.
int NearestZoom(int Percent);

// "120 %" in the user's language, to show briefly when a page opens at a
// zoom other than kNormalZoom and when the user changes it.
std::string ZoomText(int Percent);

// The site a page's zoom is kept for, as the program writes a site:
// "scheme://host[:port]" in lower case, without user information and
// without the scheme's default port. Empty for anything but an http or
// https address (the blank page, data:), whose zoom is not kept.
std::string ZoomSite(std::string_view Uri);

// Ctrl+wheel as steps: each notch of a wheel is one, a touchpad's small
// movements add up to one.
class TZoomWheel {
 public:
  // Dy as the desktop gives a scroll (a notch is 1), negative away from
  // the user; the whole steps it makes, positive larger.
  int Steps(double Dy);

 private:
  double FRest = 0;
};

class TZoomStore {
 public:
  // Keeps its file in Folder (the program's folder in $XDG_STATE_HOME),
  // which is made when the first zoom is kept.
  explicit TZoomStore(std::string Folder);

  std::string Path() const;

  // Reads the file, once at start. A missing file is no fault; one that
  // cannot be read is left out, and a damaged one is read as far as its
  // lines allow: what went wrong, in the user's language, for the caller
  // to print, or nothing.
  std::string Load();

  // Site's zoom; kNormalZoom when none is kept.
  int Zoom(std::string_view Site) const;

  // Keeps Percent (its nearest step) for Site, from ZoomSite(), and writes
  // the file. When it cannot be written the zoom still lasts until the
  // program ends: what went wrong the first time, or nothing.
  std::string SetZoom(const std::string& Site, int Percent);

 private:
  // Site's zoom is Percent now, and Site the one set last.
  void Put(const std::string& Site, int Percent);
  // What went wrong (strerror's text), or nothing.
  std::string Save() const;

  std::string FFolder;
  // Set longest ago first.
  std::vector<std::pair<std::string, int>> FSites;
  bool FSaveFailed = false;
};
