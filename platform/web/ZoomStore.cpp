#include "web/ZoomStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include "core/Translate.h"
#include "web/PrivateFolder.h"
#include "web/WebAddress.h"

namespace {
constexpr int kSmallest = kZoomSteps[0];
constexpr int kLargest = std::end(kZoomSteps)[-1];
constexpr const char* kGroup = "[Zoom]";
// Far more than kZoomSitesKept sites take; a larger file is no list of ours.
constexpr std::size_t kFileBytes = 1 << 20;
// Beyond what a host name of DNS, a port and a scheme take.
constexpr std::size_t kSiteBytes = 300;

std::string_view Trimmed(std::string_view Text) {
  const auto first = Text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return Text.substr(first, Text.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string_view Text) {
  std::string out(Text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Printable ASCII, without what ends a host in an address or a key in
// our file: the engine writes hosts it shows in this form.
bool PlainHost(std::string_view Host) {
  return !Host.empty() && std::all_of(Host.begin(), Host.end(), [](char c) {
    return c > ' ' && c < 0x7F && !std::strchr("/?#@\\=", c);
  });
}

// Digits without leading zeros, empty for the scheme's default; nothing
// when Port is no port.
std::optional<std::string> PortOf(std::string_view Port, std::string_view Scheme) {
  if (Port.empty()) return std::string();
  if (Port.size() > 5 || !std::all_of(Port.begin(), Port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int number = 0;
  std::from_chars(Port.data(), Port.data() + Port.size(), number);
  if (number < 1 || number > 65535) return std::nullopt;
  if ((Scheme == "http" && number == 80) || (Scheme == "https" && number == 443)) return std::string();
  return std::to_string(number);
}

std::string Unreadable(const std::string& Path, const std::string& Reason) {
  // TRANSLATORS: %1$s is a file, %2$s why it cannot be read.
  return TranslateFormat(
      "cannot read the zoom kept for each site from %1$s (%2$s); pages open at their usual size",
      {Path, Reason});
}

bool WriteAll(int Fd, std::string_view Text) {
  while (!Text.empty()) {
    const ssize_t written = write(Fd, Text.data(), Text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    Text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}
}  // namespace

int StepZoom(int Percent, int Steps) {
  const auto begin = std::begin(kZoomSteps), end = std::end(kZoomSteps);
  int zoom = Percent;
  for (; Steps > 0 && zoom < kLargest; --Steps) zoom = *std::upper_bound(begin, end, zoom);
  for (; Steps < 0 && zoom > kSmallest; ++Steps) zoom = *std::prev(std::lower_bound(begin, end, zoom));
  return std::clamp(zoom, kSmallest, kLargest);
}

int NearestZoom(int Percent) {
  const int zoom = std::clamp(Percent, kSmallest, kLargest);
  const auto above = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), zoom);
  if (*above == zoom) return zoom;
  const int below = *std::prev(above);
  return *above - zoom < zoom - below ? *above : below;
}

std::string ZoomText(int Percent) {
  // TRANSLATORS: a page's zoom; %1$s is the number, %% the percent sign.
  return TranslateFormat("%1$s %%", {std::to_string(Percent)});
}

std::string ZoomSite(std::string_view Uri) {
  const std::string scheme = WebAddressScheme(Uri);
  if (scheme != "http" && scheme != "https") return {};
  std::string_view rest = Uri.substr(scheme.size() + 1);
  if (!rest.starts_with("//")) return {};
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // An IPv6 address keeps its brackets, and its colons are not the port's;
  // one without its "]" has no host.
  const std::size_t hostEnd = authority.starts_with('[') ? authority.find(']') + 1 : authority.find(':');
  if (hostEnd == 0) return {};
  const std::string_view host = authority.substr(0, hostEnd);
  std::string_view port;
  if (hostEnd < authority.size()) {
    if (authority[hostEnd] != ':') return {};
    port = authority.substr(hostEnd + 1);
  }
  const std::optional<std::string> portText = PortOf(port, scheme);
  if (!PlainHost(host) || !portText) return {};
  std::string site = scheme + "://" + Lower(host);
  if (!portText->empty()) site += ":" + *portText;
  return site.size() <= kSiteBytes ? site : std::string();
}

int TZoomWheel::Steps(double Dy) {
  if (!std::isfinite(Dy) || Dy == 0) return 0;
  // Turning back starts afresh, so that a step never waits on the way back.
  if (FRest != 0 && (FRest < 0) != (Dy < 0)) FRest = 0;
  FRest += Dy;
  const double whole = std::trunc(FRest);
  FRest -= whole;
  // More than the steps there are changes nothing, and is no int.
  const double most = static_cast<double>(std::size(kZoomSteps));
  return -static_cast<int>(std::clamp(whole, -most, most));
}

TZoomStore::TZoomStore(std::string Folder) : FFolder(std::move(Folder)) {}

std::string TZoomStore::Path() const { return FFolder + "/zoom"; }

int TZoomStore::Zoom(std::string_view Site) const {
  const auto it = std::find_if(FSites.begin(), FSites.end(), [&](const auto& s) { return s.first == Site; });
  return it != FSites.end() ? it->second : kNormalZoom;
}

void TZoomStore::Put(const std::string& Site, int Percent) {
  std::erase_if(FSites, [&](const auto& s) { return s.first == Site; });
  if (Percent == kNormalZoom) return;
  FSites.emplace_back(Site, Percent);
  if (FSites.size() > kZoomSitesKept) FSites.erase(FSites.begin());
}

std::string TZoomStore::Load() {
  FSites.clear();
  const std::string path = Path();
  // Not blocking on a named pipe put in its place.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? std::string() : Unreadable(path, std::strerror(errno));
  std::string text;
  std::string problem;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    problem = Unreadable(path, std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    problem = Unreadable(path, Translate("not a file"));
  } else {
    char buffer[16384];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) problem = Unreadable(path, std::strerror(errno));
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
      if (text.size() > kFileBytes) {
        problem = Unreadable(path, Translate("too large for a list of zooms"));
        break;
      }
    }
  }
  close(fd);
  if (!problem.empty()) return problem;

  // A key file of one group; a line that is no site and zoom is left out,
  // the others still count.
  std::size_t line = 0, firstDamaged = 0;
  enum { kNoGroup, kOurs, kOther } group = kNoGroup;
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view entry = Trimmed(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    ++line;
    if (entry.empty() || entry.starts_with('#')) continue;
    if (entry.starts_with('[')) {
      group = entry == kGroup ? kOurs : kOther;
      continue;
    }
    // A group a later version writes is its own.
    if (group == kOther) continue;
    const std::size_t equals = entry.rfind('=');
    int zoom = 0;
    bool good = group == kOurs && equals != std::string_view::npos;
    if (good) {
      const std::string_view site = Trimmed(entry.substr(0, equals)),
                             value = Trimmed(entry.substr(equals + 1));
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), zoom);
      good = error == std::errc() && end == value.data() + value.size() && !site.empty() &&
             ZoomSite(site) == site;
      if (good) Put(std::string(site), NearestZoom(zoom));
    }
    if (!good && firstDamaged == 0) firstDamaged = line;
  }
  if (firstDamaged == 0) return {};
  // TRANSLATORS: %1$s is a file, %2$s the number of its first bad line.
  return TranslateFormat(
      "%1$s is damaged at line %2$s; the sites on the lines that can be read keep their zoom",
      {path, std::to_string(firstDamaged)});
}

std::string TZoomStore::SetZoom(const std::string& Site, int Percent) {
  const int zoom = NearestZoom(Percent);
  if (Site.empty() || ZoomSite(Site) != Site || Zoom(Site) == zoom) return {};
  Put(Site, zoom);
  const std::string problem = Save();
  if (problem.empty()) {
    FSaveFailed = false;
    return {};
  }
  // One line while the folder stays unwritable, not one for each step.
  if (std::exchange(FSaveFailed, true)) return {};
  // TRANSLATORS: %1$s is a file, %2$s why it cannot be written.
  return TranslateFormat("cannot keep the zoom for each site in %1$s (%2$s); it lasts until the program ends",
                         {Path(), problem});
}

std::string TZoomStore::Save() const {
  struct stat st;
  if (stat(FFolder.c_str(), &st) != 0 && errno == ENOENT) {
    if (std::string problem = MakePrivateFolder(FFolder); !problem.empty()) return problem;
  }
  std::string text = std::string(kGroup) + "\n";
  for (const auto& [site, zoom] : FSites) text += site + "=" + std::to_string(zoom) + "\n";
  // Written beside it and renamed over it: a reader sees the old list or
  // the new one, never part of one.
  std::string temporary = Path() + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && rename(temporary.c_str(), Path().c_str()) == 0) return {};
  if (written) error = errno;
  unlink(temporary.c_str());
  return std::strerror(error);
}
