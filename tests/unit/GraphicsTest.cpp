/*
 * Checks colours, fonts, brushes and pens, first through their own setters and then through the
 * property registry that forms use. Setters raise change events that a counter tallies, and fonts
 * turn into shared handles whose face is resolved through Pango. The registry tests look up a
 * property by class and name, write form values into an object and read them back, with an
 * in-memory reader supplying the files.
 */
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "TestPng.h"
#include "graphics/FontResolver.h"
#include "graphics/Graphics.h"
#include "graphics/Handles.h"
#include "graphics/PngImage.h"

namespace {

struct TCounter : TObject {
  int Count = 0;
  void Bump(TObject*) { ++Count; }
  TNotifyEvent Event() { return ::Event<&TCounter::Bump>(this); }
};

// The family of the font Pango picks for Text in Font.
std::string FamilyFor(HFONT Font, const char* Text) {
  TGObjectPtr<PangoLayout> layout(pango_layout_new(TextContext(nullptr)));
  pango_layout_set_font_description(layout.get(), Font->Description);
  pango_layout_set_text(layout.get(), Text, -1);
  // Looks only at the first run of the first line, so Text must not be empty and should need one
  // font throughout.
  auto* run = static_cast<PangoLayoutRun*>(pango_layout_get_line_readonly(layout.get(), 0)->runs->data);
  TFontDescriptionPtr d(pango_font_describe(run->item->analysis.font));
  // The family string belongs to d, so it is copied into the result before d is freed.
  return pango_font_description_get_family(d.get());
}

// Serves files from a map. LoadData treats a missing name as an error, while FindData answers
// nullopt, which suits files that may be absent, such as the @2x pictures.
class TFakeReader : public TReadContext {
 public:
  std::map<String, TBytes> Files;
  TComponent* Root() const override { return nullptr; }
  std::vector<std::uint8_t> LoadData(const String& Name) override {
    auto it = Files.find(Name);
    if (it == Files.end()) throw Exception(u"no file " + Name);
    return it->second;
  }
  std::optional<std::vector<std::uint8_t>> FindData(const String& Name) override {
    auto it = Files.find(Name);
    if (it == Files.end()) return std::nullopt;
    return it->second;
  }
  void AddFixup(std::function<void()>) override {}
};

class TFakeWriter : public TWriteContext {
 public:
  TComponent* Root() const override { return nullptr; }
};

// The platform's classes are registered before any test runs.
struct GraphicsRegistry : ::testing::Test {
  // Throws with the class and property name rather than handing back null, so a missing
  // registration shows up as a readable failure.
  static const TPropInfo& Prop(const char* Class, const char* Name) {
    const TClassInfo* info = TClassRegistry::Instance().Find(Class);
    const TPropInfo* prop = info ? info->FindProp(Name) : nullptr;
    if (!prop) throw std::runtime_error(std::string(Class) + "." + Name + " is not registered");
    return *prop;
  }
  TFakeReader Reader;
  TFakeWriter Writer;
};

}  // namespace

// A system colour has 0xFF in its top byte and an index below, so clBtnFace is index 15 and,
// TColor being signed, such values are negative. Plain colours and clNone come through unchanged.
TEST(GraphicsColor, SystemColoursResolveToTheDesktopPalette) {
  struct Case {
    TColor color;
    TColor rgb;
  } cases[] = {
      {clBtnFace, static_cast<TColor>(RGB(240, 240, 240))},
      {clGrayText, static_cast<TColor>(RGB(109, 109, 109))},
      {clHighlight, static_cast<TColor>(RGB(0, 120, 215))},
      {clHighlightText, clWhite},
      {clWindow, clWhite},
      {clWindowText, clBlack},
      {clPurple, clPurple},
      {clNone, clNone},
      {static_cast<TColor>(0xFF0000FFu), clBlack},  // an index with no colour
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
  EXPECT_EQ(static_cast<std::uint32_t>(clBtnFace), 0xFF00000Fu);
  EXPECT_LT(clScrollBar, 0);
}

// With 96 pixels and 72 points to the inch, a size is the height times 72 / 96 with the sign
// turned round, to the nearest whole number: -11 gives 8.25 and so 8, -13 gives 9.75 and so 10.
// Back again, 8 points are 10.67 pixels and become -11. A positive height gives a negative size.
TEST(GraphicsFont, SizeAndHeightConvertAtNinetySixPixelsPerInch) {
  struct Case {
    Integer height, size;
  } heights[] = {{-11, 8}, {-12, 9}, {-13, 10}, {-16, 12}, {16, -12}, {0, 0}};
  TFont font;
  for (const Case& c : heights) {
    font.SetHeight(c.height);
    EXPECT_EQ(font.Size(), c.size) << c.height;
  }
  struct Back {
    Integer size, height;
  } sizes[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {-12, 16}};
  for (const Back& c : sizes) {
    font.SetSize(c.size);
    EXPECT_EQ(font.Height(), c.height) << c.size;
  }
  // That would be about 2.67 thousand million pixels, more than a 32-bit height can hold, so the
  // setter must refuse rather than wrap.
  EXPECT_THROW(font.SetSize(2000000000), Exception);
}

TEST(GraphicsFont, OnChangeFiresOncePerEffectiveChange) {
  TFont font;
  TCounter counter;
  font.SetOnChange(counter.Event());
  // The steps run in order on one font, and each count depends on what earlier steps left: size 9
  // changes nothing only because the height is already -12. The first Assign alters several
  // properties yet reports once, and the second finds nothing to change.
  struct Step {
    const char* name;
    std::function<void()> action;
    int changes;
  } steps[] = {
      {"name", [&] { font.SetName(u"宋体"); }, 1},
      {"same name", [&] { font.SetName(u"宋体"); }, 0},
      {"empty name is ignored", [&] { font.SetName(u""); }, 0},
      {"height", [&] { font.SetHeight(-12); }, 1},
      {"size giving the same height", [&] { font.SetSize(9); }, 0},
      {"colour", [&] { font.SetColor(clRed); }, 1},
      {"style",
       [&] {
         font.SetStyle({fsBold, fsUnderline});
       },
       1},
      {"same style",
       [&] {
         font.SetStyle({fsUnderline, fsBold});
       },
       0},
      {"charset", [&] { font.SetCharset(GB2312_CHARSET); }, 1},
      {"assign of a font differing in everything",
       [&] {
         TFont other;
         font.Assign(&other);
       },
       1},
      {"assign of an equal font",
       [&] {
         TFont other;
         font.Assign(&other);
       },
       0},
  };
  for (const Step& s : steps) {
    counter.Count = 0;
    s.action();
    EXPECT_EQ(counter.Count, s.changes) << s.name;
  }
  // The last Assign left the font equal to a new one, so these are the defaults.
  EXPECT_EQ(font.Name(), u"Tahoma");
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(font.Color(), clWindowText);
  EXPECT_TRUE(font.Style().Empty());

  TBrush brush;
  try {
    font.Assign(&brush);
    ADD_FAILURE() << "assigned a brush";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TBrush to a TFont");
  }
}

TEST(GraphicsFont, HandlesAreSharedPerFaceHeightAndStyle) {
  TFont a, b;
  EXPECT_EQ(a.Handle(), b.Handle());
  b.SetColor(clRed);
  EXPECT_EQ(a.Handle(), b.Handle());  // colour is not part of the font
  b.SetHeight(-20);
  EXPECT_NE(a.Handle(), b.Handle());
  // Going back to the default height finds the first handle again, so handles are looked up by
  // value rather than made per font.
  b.SetHeight(-11);
  EXPECT_EQ(a.Handle(), b.Handle());
  b.SetStyle({fsItalic});
  EXPECT_NE(a.Handle(), b.Handle());
  EXPECT_FALSE(DeleteObject(a.Handle()));  // shared fonts stay alive
}

TEST(GraphicsFont, WindowsFacesResolveToInstalledOnesWithCjkFallback) {
  // The expected families have to be installed on the machine that runs the test. Latin and
  // Chinese are checked apart because a face such as Tahoma takes its Chinese from a fallback:
  // DejaVu Sans for Ab, Noto Sans CJK SC for the characters.
  struct Case {
    const char16_t* face;
    const char* latin;  // family used for Latin text
    const char* cjk;    // and for Chinese
  } cases[] = {
      {u"宋体", "AR PL UMing CN", "AR PL UMing CN"},
      {u"SimSun", "AR PL UMing CN", "AR PL UMing CN"},
      {u"新宋体", "AR PL UMing CN", "AR PL UMing CN"},
      {u"Microsoft YaHei", "Noto Sans CJK SC", "Noto Sans CJK SC"},
      {u"微软雅黑", "Noto Sans CJK SC", "Noto Sans CJK SC"},
      {u"Tahoma", "DejaVu Sans", "Noto Sans CJK SC"},
      {u"No Such Face", "DejaVu Sans", "Noto Sans CJK SC"},
  };
  for (const Case& c : cases) {
    HFONT font = ResolveFont(c.face, -12, false, false, false, false);
    EXPECT_EQ(FamilyFor(font, "Ab"), c.latin) << ToUtf8(c.face);
    EXPECT_EQ(FamilyFor(font, "输入"), c.cjk) << ToUtf8(c.face);
  }
  // The Song face's stand-ins in order, the sans CJK face last.
  EXPECT_EQ(FontFamilies(u"宋体"), "AR PL UMing CN,Noto Serif CJK SC,Noto Sans CJK SC");
  // A comma separates families in Pango's list, so one inside a face name becomes a space.
  // Otherwise a,b would be read as two families.
  EXPECT_EQ(FontFamilies(u"a,b"), "a b,DejaVu Sans,Noto Sans CJK SC");
}

TEST(GraphicsBrushPen, DefaultsAndQuirks) {
  TBrush brush;
  TCounter counter;
  brush.SetOnChange(counter.Event());
  EXPECT_EQ(brush.Color(), clWhite);
  brush.SetStyle(bsClear);
  brush.SetColor(clRed);  // a colour makes a clear brush solid again
  EXPECT_EQ(brush.Style(), bsSolid);
  // One event for SetStyle and one for SetColor, although that call alters both the colour and the
  // style.
  EXPECT_EQ(counter.Count, 2);

  TPen pen;
  EXPECT_EQ(pen.Color(), clBlack);
  EXPECT_EQ(pen.Width(), 1);
  pen.SetWidth(-3);
  EXPECT_EQ(pen.Width(), 1);
  TPen other;
  other.SetWidth(3);
  other.SetStyle(psClear);
  pen.SetOnChange(counter.Event());
  counter.Count = 0;
  // Width and style both differ, but the whole assignment raises one event.
  pen.Assign(&other);
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(pen.Width(), 3);
  EXPECT_EQ(pen.Style(), psClear);
}

TEST_F(GraphicsRegistry, FontPropertiesReadAndWriteFormValues) {
  TFont font;
  // The cases write to the same font one after another, so the later reads see the last value
  // given to each property. A colour may come as a name or a number. The cast to int32 makes
  // 0xFF00000F the negative value of clBtnFace, where the bare literal would widen to 4278190095.
  struct Case {
    const char* prop;
    TValue value;
    std::function<bool()> applied;
  } cases[] = {
      {"Color", TIdentValue{u"clPurple"}, [&] { return font.Color() == clPurple; }},
      {"Color", Int64{0x123456}, [&] { return font.Color() == static_cast<TColor>(0x123456); }},
      {"Color", Int64{static_cast<std::int32_t>(0xFF00000Fu)}, [&] { return font.Color() == clBtnFace; }},
      {"Charset", TIdentValue{u"GB2312_CHARSET"}, [&] { return font.Charset() == GB2312_CHARSET; }},
      {"Height", Int64{-12}, [&] { return font.Height() == -12; }},
      {"Name", String(u"宋体"), [&] { return font.Name() == u"宋体"; }},
      {"Style", TSetValue{{u"fsBold", u"fsItalic"}},
       [&] {
         return font.Style() == TFontStyles{fsBold, fsItalic};
       }},
  };
  for (const Case& c : cases) {
    Prop("TFont", c.prop).Write(&font, c.value, Reader);
    EXPECT_TRUE(c.applied()) << c.prop;
  }
  // Written back by name where the colour has one; defaults not at all.
  EXPECT_EQ(Prop("TFont", "Color").Read(&font, Writer), TValue(TIdentValue{u"clBtnFace"}));
  // clWindowText is the default colour, so the read gives nullopt and the form would not mention
  // it.
  font.SetColor(clWindowText);
  EXPECT_EQ(Prop("TFont", "Color").Read(&font, Writer), std::nullopt);
  EXPECT_EQ(Prop("TFont", "Style").Read(&font, Writer), TValue(TSetValue{{u"fsBold", u"fsItalic"}}));

  TBrush brush;
  Prop("TBrush", "Style").Write(&brush, TIdentValue{u"bsClear"}, Reader);
  EXPECT_EQ(brush.Style(), bsClear);
  TPen pen;
  Prop("TPen", "Width").Write(&pen, Int64{2}, Reader);
  EXPECT_EQ(pen.Width(), 2);
  EXPECT_THROW(Prop("TFont", "Color").Write(&font, TIdentValue{u"clNoSuchColour"}, Reader), Exception);
}

TEST_F(GraphicsRegistry, PictureDataIsAFileNameLoadedThroughTheReader) {
  Reader.Files[u"bg.png"] = EncodeRgba(4, 3, [](auto, auto) { return 0xFF808080u; });
  Reader.Files[u"bad.png"] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TPicture picture;
  const TPropInfo& data = Prop("TPicture", "Data");
  EXPECT_EQ(data.Read(&picture, Writer), std::nullopt);
  data.Write(&picture, String(u"bg.png"), Reader);
  EXPECT_EQ(picture.Width(), 4);
  // The property reads back the name the picture was loaded under, not its bytes.
  EXPECT_EQ(data.Read(&picture, Writer), TValue(String(u"bg.png")));
  try {
    data.Write(&picture, String(u"bad.png"), Reader);
    ADD_FAILURE() << "loaded a corrupt picture";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "picture 'bad.png': Invalid PNG data: no IHDR chunk");
  }
  EXPECT_THROW(data.Write(&picture, Int64{5}, Reader), Exception);
  // Neither the corrupt file nor the wrong value type replaced the 4x3 picture.
  EXPECT_EQ(picture.Width(), 4);
}

// Larger pictures are found under the same name with @2x or @3x before the extension. Each scale
// stands alone: only.png has a 3x picture without a 2x one. The size must be the exact multiple,
// so beside a 4x3 picture the 2x one has to be 8x6, and 8x7 is refused with the name of the 2x
// file.
TEST_F(GraphicsRegistry, PictureDataBringsThePicturesForHigherDeviceScalesBesideIt) {
  auto grey = [](auto, auto) { return 0xFF808080u; };
  Reader.Files[u"bg.png"] = EncodeRgba(4, 3, grey);
  Reader.Files[u"bg@2x.png"] = EncodeRgba(8, 6, grey);
  Reader.Files[u"only.png"] = EncodeRgba(4, 3, grey);
  Reader.Files[u"only@3x.png"] = EncodeRgba(12, 9, grey);
  Reader.Files[u"odd.png"] = EncodeRgba(4, 3, grey);
  Reader.Files[u"odd@2x.png"] = EncodeRgba(8, 7, grey);
  const TPropInfo& data = Prop("TPicture", "Data");
  struct Case {
    const char16_t* file;
    bool twice, thrice;
  } cases[] = {{u"bg.png", true, false}, {u"only.png", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.file));
    TPicture picture;
    data.Write(&picture, String(c.file), Reader);
    auto* png = dynamic_cast<TPngImage*>(picture.Graphic());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->HasScaledPixels(2), c.twice);
    EXPECT_EQ(png->HasScaledPixels(3), c.thrice);
    EXPECT_EQ(data.Read(&picture, Writer), TValue(String(c.file))) << "the form names the 1x picture alone";
  }
  TPicture picture;
  try {
    data.Write(&picture, String(u"odd.png"), Reader);
    ADD_FAILURE() << "loaded a 2x picture of the wrong size";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "picture 'odd@2x.png': The picture for device scale 2 is 8x7, not 2 times 4x3");
  }
}
