#include "graphics/FontResolver.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "graphics/Handles.h"

namespace {

// Every string falls back to this face for the characters its own face
// lacks, so Chinese never shows as boxes whatever the form names.
constexpr const char* kCjkFallback = "Noto Sans CJK SC";
constexpr const char* kLatinFallback = "DejaVu Sans";

// Windows faces that fontconfig has no alias for, and the installed face
// that takes each one's place. Faces not listed here go to fontconfig as
// they are (it knows metric-compatible stand-ins for Arial and the like).
constexpr const char* kSongFaces = "AR PL UMing CN,Noto Serif CJK SC";
struct TFaceStandIn {
  const char16_t* Windows;
  const char* Installed;
};
constexpr TFaceStandIn kStandIns[] = {
    // Song (Ming) faces: UMing carries hand-tuned bitmaps for 12 to 16 px,
    // as crisp as the named faces, and stands no taller than they do, so
    // text fits the labels laid out for them. The serif Noto face is the
    // outline stand-in where UMing is missing.
    {u"宋体", kSongFaces},
    {u"SimSun", kSongFaces},
    {u"新宋体", kSongFaces},
    {u"NSimSun", kSongFaces},
    {u"黑体", "Noto Sans CJK SC"},
    {u"SimHei", "Noto Sans CJK SC"},
    {u"微软雅黑", "Noto Sans CJK SC"},
    {u"Microsoft YaHei", "Noto Sans CJK SC"},
    {u"Microsoft YaHei UI", "Noto Sans CJK SC"},
    {u"楷体", "Noto Serif CJK SC"},
    {u"KaiTi", "Noto Serif CJK SC"},
    {u"仿宋", "Noto Serif CJK SC"},
    {u"FangSong", "Noto Serif CJK SC"},
    {u"Tahoma", "DejaVu Sans"},
    {u"MS Sans Serif", "DejaVu Sans"},
    {u"MS Shell Dlg", "DejaVu Sans"},
    {u"MS Shell Dlg 2", "DejaVu Sans"},
    {u"Segoe UI", "DejaVu Sans"},
    {u"Verdana", "DejaVu Sans"},
};

constexpr const char16_t* kDefaultFace = u"Tahoma";
constexpr Integer kDefaultHeight = -11;
// Pango has no use for larger text and the arithmetic below stays small.
constexpr Integer kMaxPixels = 4096;

bool SameFace(const String& a, const char16_t* b) {
  std::u16string_view bv(b);
  if (a.size() != bv.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    Char x = a[i], y = bv[i];
    if (x >= u'a' && x <= u'z') x = static_cast<Char>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<Char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Options of our own, whatever the target surface says, so that text
// measured off-screen is exactly as wide as the same text drawn.
TFontOptionsPtr FixedFontOptions() {
  TFontOptionsPtr options(cairo_font_options_create());
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
  return options;
}

void WaitForFontConfig();

PangoContext* SharedContext() {
  static TGObjectPtr<PangoContext> context = [] {
    WaitForFontConfig();
    TGObjectPtr<PangoContext> c(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    // Han characters take the simplified Chinese glyph forms, which are
    // the CJK face's own. Only a Japanese, Korean or traditional Chinese
    // language would swap them, so only then is the language pinned:
    // pinned always, it makes the shaper read the face's Chinese tables,
    // some 2 MiB more of the font files in memory from the first frame.
    if (pango_language_matches(pango_language_get_default(), "ja;ko;zh-tw;zh-hk;zh-mo")) {
      pango_context_set_language(c.get(), pango_language_from_string("zh-cn"));
    }
    pango_cairo_context_set_font_options(c.get(), FixedFontOptions().get());
    return c;
  }();
  return context.get();
}

// The em size, in Pango units, whose ascent + descent fill CellHeight
// pixels.
double EmForCellHeight(PangoFontDescription* Description, Integer CellHeight) {
  constexpr double kProbe = 1000.0;
  pango_font_description_set_absolute_size(Description, kProbe * PANGO_SCALE);
  PangoContext* context = TextContext(nullptr);
  TGObjectPtr<PangoFont> font(
      pango_font_map_load_font(pango_context_get_font_map(context), context, Description));
  double cell = 0;
  if (font) {
    TFontMetricsPtr metrics(pango_font_get_metrics(font.get(), nullptr));
    cell = pango_font_metrics_get_ascent(metrics.get()) + pango_font_metrics_get_descent(metrics.get());
  }
  double pixels = cell > 0 ? CellHeight * kProbe * PANGO_SCALE / cell : CellHeight;
  return pixels * PANGO_SCALE;
}

// The fallback faces, opened ahead of the first text by OpenFallbackFaces.
class TFaceOpener {
 public:
  void Start() {
    std::lock_guard<std::mutex> lock(FMutex);
    if (!FThread.joinable()) FThread = std::thread([this] { Open(); });
  }
  ~TFaceOpener() {
    if (FThread.joinable()) FThread.join();
  }

  // Until the thread has set fontconfig up. Fontconfig does not wait for
  // a set-up under way on another thread: it makes one of its own, and
  // keeps only one of the two.
  void WaitForConfig() {
    std::unique_lock<std::mutex> lock(FMutex);
    FConfigReady.wait(lock, [this] { return !FThread.joinable() || FConfigured; });
  }

 private:
  void Open() {
    const bool configured = FcInit();
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FConfigured = true;
    }
    FConfigReady.notify_all();
    if (!configured) return;
    TFontOptionsPtr options(cairo_font_options_create());
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, 12, 12);
    cairo_matrix_init_identity(&identity);
    // Regular weights only: a face opened here stays open for the
    // program's life, and the CJK face's bold alone is some 2 MiB of font
    // file and tables that the window's first text does not use.
    for (const char* family : {kCjkFallback, kLatinFallback}) {
      FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, FC_WEIGHT, FcTypeInteger,
                                          FC_WEIGHT_REGULAR, nullptr);
      FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result;
      FcPattern* match = FcFontMatch(nullptr, pattern, &result);
      FcPatternDestroy(pattern);
      if (!match) continue;
      TFontFacePtr face(cairo_ft_font_face_create_for_pattern(match));
      FcPatternDestroy(match);
      TScaledFontPtr font(cairo_scaled_font_create(face.get(), &size, &identity, options.get()));
      // Locking the face is what reads the font file; it stays open in
      // cairo's cache of faces, where Pango's fonts of the same file find it.
      if (cairo_scaled_font_status(font.get()) == CAIRO_STATUS_SUCCESS &&
          cairo_ft_scaled_font_lock_face(font.get())) {
        cairo_ft_scaled_font_unlock_face(font.get());
      }
      FFonts.push_back(std::move(font));
    }
  }

  std::mutex FMutex;
  std::condition_variable FConfigReady;
  bool FConfigured = false;
  std::thread FThread;
  std::vector<TScaledFontPtr> FFonts;  // written by the thread only
};

TFaceOpener gFaceOpener;

void WaitForFontConfig() { gFaceOpener.WaitForConfig(); }

}  // namespace

void OpenFallbackFaces() { gFaceOpener.Start(); }

void SetScreenFontOptions(const cairo_font_options_t* Options) {
  TFontOptionsPtr options = FixedFontOptions();
  if (Options) cairo_font_options_merge(options.get(), Options);
  PangoContext* context = SharedContext();
  const cairo_font_options_t* current = pango_cairo_context_get_font_options(context);
  // Unchanged options keep the context's layouts as they are.
  if (current && cairo_font_options_equal(current, options.get())) return;
  pango_cairo_context_set_font_options(context, options.get());
}

TGdiFont::~TGdiFont() { pango_font_description_free(Description); }

std::string FontFamilies(const String& FaceName) {
  std::string face;
  for (const TFaceStandIn& s : kStandIns) {
    if (SameFace(FaceName, s.Windows)) face = s.Installed;
  }
  if (face.empty()) {
    // A comma would split the name into two families. A face that is not
    // installed leaves Latin text to the platform's sans face rather than
    // to the CJK face's Latin letters.
    face = ToUtf8(FaceName);
    std::replace(face.begin(), face.end(), ',', ' ');
    face += std::string(",") + kLatinFallback;
  }
  return face + "," + kCjkFallback;
}

HFONT ResolveFont(const String& FaceName, Integer Height, bool Bold, bool Italic, bool Underline,
                  bool StrikeOut) {
  using TKey = std::tuple<String, Integer, bool, bool, bool, bool>;
  static std::map<TKey, std::unique_ptr<TGdiFont>> cache;
  TKey key{FaceName, Height, Bold, Italic, Underline, StrikeOut};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();

  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, FontFamilies(FaceName).c_str());
  pango_font_description_set_weight(description, Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description, Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  Integer height = Height == 0 ? kDefaultHeight : std::clamp(Height, -kMaxPixels, kMaxPixels);
  double em = height < 0 ? -height * double{PANGO_SCALE} : EmForCellHeight(description, height);
  pango_font_description_set_absolute_size(description, std::max(1.0, std::round(em)));
  auto font = std::make_unique<TGdiFont>(description, Underline, StrikeOut);
  return cache.emplace(key, std::move(font)).first->second.get();
}

cairo_t* MeasuringCairo() {
  static const TCairoPtr cairo = [] {
    TSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    return TCairoPtr(cairo_create(surface.get()));  // the context keeps the surface alive
  }();
  return cairo.get();
}

HFONT DefaultGuiFont() {
  static HFONT font = ResolveFont(kDefaultFace, kDefaultHeight, false, false, false, false);
  return font;
}

PangoContext* TextContext(cairo_t* Cairo) {
  PangoContext* context = SharedContext();
  cairo_t* cairo = Cairo ? Cairo : MeasuringCairo();
  // Pango counts every update as a change, and a change makes every layout
  // on the context lay itself out again when next used. What an update
  // reads is the target's font options and the scale and rotation of the
  // drawing (not where it is moved to), so it is skipped while they stay.
  static TFontOptionsPtr lastOptions;
  static cairo_matrix_t lastMatrix;
  TFontOptionsPtr options(cairo_font_options_create());
  cairo_surface_get_font_options(cairo_get_target(cairo), options.get());
  cairo_matrix_t matrix;
  cairo_get_matrix(cairo, &matrix);
  matrix.x0 = matrix.y0 = 0;
  if (lastOptions && cairo_font_options_equal(options.get(), lastOptions.get()) && matrix.xx == lastMatrix.xx &&
      matrix.yx == lastMatrix.yx && matrix.xy == lastMatrix.xy && matrix.yy == lastMatrix.yy) {
    return context;
  }
  pango_cairo_update_context(cairo, context);
  lastOptions = std::move(options);
  lastMatrix = matrix;
  return context;
}
