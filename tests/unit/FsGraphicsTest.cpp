/*
 * Checks how a drawable tells its listeners about changes and where it centres what it draws, and
 * how a picture wrapper keeps its transparency settings in step with the graphic it holds. Small
 * listener objects stand on the receiving end: one logs names and can run an action in the middle
 * of a notification, the other just counts. The drawable tests change the listener list, nest
 * updates or throw while a notification is running, then compare the call order. The picture tests
 * load tiny PNGs and bitmaps built in memory and compare settings, report counts and painted
 * pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestPng.h"
#include "TestSurface.h"
#include "graphics/PngImage.h"
#include "kit/FSGraphics.h"

namespace {

// Answers the size and stretch questions from plain fields and records the rectangle handed to
// Draw, so a test can state the geometry and read back what DrawCenter worked out.
class TTestDrawable : public TFsDrawable {
  DECLARE_CLASS(TTestDrawable, TFsDrawable)
 public:
  explicit TTestDrawable(TComponent* AOwner = nullptr) : TFsDrawable(AOwner) {}
  using TFsDrawable::Changed;

  bool HorzSafeStretch() const override { return HSafe; }
  bool VertSafeStretch() const override { return VSafe; }
  void Draw(TCanvas*, const TRect& Rect) override { Drawn.push_back(Rect); }

  Integer W = 0, H = 0;
  bool HSafe = false, VSafe = false;
  std::vector<TRect> Drawn;

 protected:
  Integer GetWidth() const override { return W; }
  Integer GetHeight() const override { return H; }
  bool GetEmpty() const override { return false; }
};

// A descendant that supplies nothing.
class TBareDrawable : public TFsDrawable {
  DECLARE_CLASS(TBareDrawable, TFsDrawable)
 public:
  TBareDrawable() : TFsDrawable(nullptr) {}
};

// Writes its name to a log when called, then runs its action.
struct TListener : TObject {
  std::string Name;
  std::vector<std::string>* Log = nullptr;
  std::function<void()> Action;
  // The name is logged before the action runs, so an action can tell from the length of the log
  // which call it is in, and a throwing action still leaves its entry.
  void Changed(TObject*) {
    Log->push_back(Name);
    if (Action) Action();
  }
  TNotifyEvent Event() { return ::Event<&TListener::Changed>(this); }
};

struct TCounter : TObject {
  int Count = 0;
  void Bump(TObject*) { ++Count; }
  TNotifyEvent Event() { return ::Event<&TCounter::Bump>(this); }
};

// Eight bits per channel in colour type 2, which is RGB without alpha, hence three bytes a pixel:
// 2 * 3 * 3 = 18 bytes. With no alpha the graphic loads as not transparent.
TBytes OpaquePng() { return EncodePng(TTestPng(2, 3, 8, 2, TBytes(2 * 3 * 3, 0x40))); }
TBytes AlphaPng() {
  // Opaque red on top, fully clear below.
  return EncodeRgba(1, 2, [](std::uint32_t, std::uint32_t y) { return y == 0 ? 0xFFFF0000u : 0x00000000u; });
}

// Callers pass the result straight to Assign through get(), and the bitmap dies at the end of that
// statement. The picture must therefore hold a copy by the time the test looks at it.
std::unique_ptr<TBitmap> Bitmap(bool Transparent, TColor Key) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(4, 5);
  bmp->SetTransparent(Transparent);
  bmp->SetTransparentColor(Key);
  return bmp;
}

}  // namespace

TEST(FsDrawable, BaseReportsNothingToDrawAndDrawIsAbstract) {
  TBareDrawable d;
  EXPECT_EQ(d.Width(), -1);
  EXPECT_EQ(d.Height(), -1);
  EXPECT_TRUE(d.Empty());
  EXPECT_FALSE(d.HorzSafeStretch());
  EXPECT_FALSE(d.VertSafeStretch());
  TTestSurface s(4, 4);
  EXPECT_THROW(d.Draw(&s.Canvas, Rect(0, 0, 4, 4)), EAbstractError);
  // DrawCenter ends in the same abstract Draw, so it fails in the same way and not by quietly
  // drawing nothing.
  EXPECT_THROW(d.DrawCenter(&s.Canvas, Rect(0, 0, 4, 4)), EAbstractError);
}

TEST(FsDrawable, ListenersAreOnePerObjectAndMethod) {
  std::vector<std::string> log;
  TListener a, b;
  a.Name = "a", b.Name = "b";
  a.Log = b.Log = &log;
  TTestDrawable d;
  d.AddOnChangeListener(a.Event());
  d.AddOnChangeListener(a.Event());  // the same method on the same object
  d.AddOnChangeListener(b.Event());  // the same method on another object
  d.Changed();
  // Had the second registration of a been kept, the log would read b, a, a. Matching on the method
  // alone would have dropped b instead, since both listeners use the same one.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  d.RemoveOnChangeListener(a.Event());
  d.RemoveOnChangeListener(a.Event());  // no longer there: ignored
  log.clear();
  d.Changed();
  EXPECT_EQ(log, std::vector<std::string>{"b"});
}

// The walk goes from the newest entry to the oldest while the list may shrink or grow under it. A
// plain index counting down from 2 would go wrong when C removes A: the list becomes B, C, and
// index 1 would call C a second time.
TEST(FsDrawable, ListenerWalkCopesWithChangesMadeByListeners) {
  // A, B and C are registered in that order; D is not.
  struct Case {
    const char* name;
    // The drawable comes as a reference to the test's own pointer, so an action can clear that
    // pointer after freeing the object.
    std::function<void(TTestDrawable*&, TListener*)> arrange;
    std::vector<std::string> first, second;  // what two changes in a row call
  } cases[] = {
      {"newest first", [](TTestDrawable*&, TListener*) {}, {"C", "B", "A"}, {"C", "B", "A"}},
      {"a listener removes itself",
       [](TTestDrawable*& d, TListener* l) { l[1].Action = [&d, l] { d->RemoveOnChangeListener(l[1].Event()); }; },
       {"C", "B", "A"},
       {"C", "A"}},
      {"a listener removes one already called",
       [](TTestDrawable*& d, TListener* l) { l[1].Action = [&d, l] { d->RemoveOnChangeListener(l[2].Event()); }; },
       {"C", "B", "A"},
       {"B", "A"}},
      {"a listener removes one not yet called: neither is called twice",
       [](TTestDrawable*& d, TListener* l) { l[2].Action = [&d, l] { d->RemoveOnChangeListener(l[0].Event()); }; },
       {"C", "B"},
       {"C", "B"}},
      {"a listener added during the walk waits for the next",
       [](TTestDrawable*& d, TListener* l) {
         l[1].Action = [&d, l] { d->AddOnChangeListener(l[3].Event()); };
       },
       {"C", "B", "A"},
       {"D", "C", "B", "A"}},
      {"a nested change walks the list as it is then, and the outer walk goes on",
       [](TTestDrawable*& d, TListener* l) {
         l[1].Action = [&d, l] {
           // The log has two entries when the outer walk reaches B, namely C and B. In the nested
           // walk it has five, C B D C B, so B returns there and the recursion stops after one
           // level.
           if (l[1].Log->size() != 2) return;  // only the outer call of B
           d->AddOnChangeListener(l[3].Event());
           // The nested walk calls D, C, B and A in full before returning. The outer walk then
           // continues with A, which is why A ends the log twice.
           d->Changed();
         };
       },
       {"C", "B", "D", "C", "B", "A", "A"},
       {"D", "C", "B", "A"}},
      {"a listener frees the drawable",
       [](TTestDrawable*& d, TListener* l) {
         l[1].Action = [&d] {
           // The running action belongs to the listener and not to the drawable, so it outlives
           // this delete. The walk must notice that its object is gone and stop, leaving A
           // uncalled.
           delete d;
           d = nullptr;
         };
       },
       {"C", "B"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    TListener l[4];
    for (int i = 0; i < 4; ++i) {
      l[i].Name = std::string(1, static_cast<char>('A' + i));
      l[i].Log = &log;
    }
    auto* d = new TTestDrawable();
    // Three of the four listeners are registered. The last one, D, is there for the cases that add
    // a listener during the walk.
    for (int i = 0; i < 3; ++i) d->AddOnChangeListener(l[i].Event());
    c.arrange(d, l);
    d->Changed();
    EXPECT_EQ(log, c.first);
    log.clear();
    // With the actions gone, the second change shows the list just as the first one left it.
    for (TListener& each : l) each.Action = nullptr;
    // The pointer is null after the case that frees the drawable. The log then stays empty, and
    // the delete below does nothing.
    if (d) d->Changed();
    EXPECT_EQ(log, c.second);
    delete d;
  }
}

TEST(FsDrawable, AListenersExceptionEndsTheWalk) {
  std::vector<std::string> log;
  TListener a, b;
  a.Name = "a", b.Name = "b";
  a.Log = b.Log = &log;
  // b was added last and is called first, so its exception keeps a from being called at all.
  b.Action = [] { throw Exception(u"listener failed"); };
  TTestDrawable d;
  d.AddOnChangeListener(a.Event());
  d.AddOnChangeListener(b.Event());
  EXPECT_THROW(d.Changed(), Exception);
  EXPECT_EQ(log, std::vector<std::string>{"b"});
}

TEST(FsDrawable, UpdatesNestAndTellOnceAtTheOutermostEnd) {
  // B = BeginUpdate, E = EndUpdate, c = Changed.
  struct Case {
    // The steps run against one nesting count. In EEBBcBE the count goes -1, -2, -1, 0, then c
    // tells (1), B raises it to 1, and E brings it back to 0 and tells again (2). Reaching 0
    // through BeginUpdate tells nobody.
    const char* steps;
    std::vector<int> counts;  // listener calls after each step
  } cases[] = {
      {"c", {1}},
      {"BcE", {0, 0, 1}},
      {"BBEE", {0, 0, 0, 1}},  // told even though nothing changed
      {"BBcEcE", {0, 0, 0, 0, 0, 1}},
      {"EcBc", {0, 0, 0, 1}},  // unbalanced: silent until the count is back at 0
      {"EEBBcBE", {0, 0, 0, 0, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    TCounter counter;
    TTestDrawable d;
    d.AddOnChangeListener(counter.Event());
    std::vector<int> counts;
    for (const char* s = c.steps; *s; ++s) {
      if (*s == 'B') d.BeginUpdate();
      if (*s == 'E') d.EndUpdate();
      if (*s == 'c') d.Changed();
      counts.push_back(counter.Count);
    }
    EXPECT_EQ(counts, c.counts);
  }
}

TEST(FsDrawable, RefusesNewListenersWhileBeingDestroyed) {
  TCounter counter;
  auto* d = new TTestDrawable();
  // Puts the component into its destroying state without freeing it, so the object can still be
  // called and examined.
  d->Destroying();  // as when its owner goes
  try {
    d->AddOnChangeListener(counter.Event());
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Referring destroying component.");
  }
  // The refused listener must not have been stored before the exception was raised, or this change
  // would reach it.
  d->Changed();
  EXPECT_EQ(counter.Count, 0);
  delete d;
}

// On an axis that is not stretched, the offset is half the difference between rectangle and
// drawable, cut toward zero. For 30 x 20 in 100 x 50 that is 70 / 2 = 35 and 30 / 2 = 15, giving
// 35, 15, 65, 35. Rounding down instead would move the larger drawable from 9 to 8.
TEST(FsDrawable, DrawCenterCentresByTruncatedHalvesOrStretches) {
  struct Case {
    const char* name;
    TRect rect;
    Integer w, h;
    // A stretch flag makes its own axis take the rectangle's full extent while the other is still
    // centred. With 300 x 4 in a square of 10, the width runs 10 to 20 and the height starts at 10
    // + 6 / 2 = 13.
    bool hsafe, vsafe;
    TRect expected;
  } cases[] = {
      {"smaller", Rect(0, 0, 100, 50), 30, 20, false, false, Rect(35, 15, 65, 35)},
      {"larger: spare -3 halves to -1", Rect(10, 10, 20, 20), 13, 13, false, false, Rect(9, 9, 22, 22)},
      {"odd spare: the odd pixel stays right and below", Rect(0, 0, 33, 23), 30, 20, false, false,
       Rect(1, 1, 31, 21)},
      {"safe horizontally", Rect(10, 10, 20, 20), 300, 4, true, false, Rect(10, 13, 20, 17)},
      {"safe vertically", Rect(0, 0, 100, 50), 30, 200, false, true, Rect(35, 0, 65, 50)},
      {"safe both ways", Rect(-5, -5, 5, 5), 1, 1, true, true, Rect(-5, -5, 5, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestDrawable d;
    d.W = c.w, d.H = c.h, d.HSafe = c.hsafe, d.VSafe = c.vsafe;
    // The canvas is needed just for the call. The drawable ignores it and records the rectangle,
    // so the surface can be smaller than the rectangles used.
    TTestSurface s(4, 4);
    d.DrawCenter(&s.Canvas, c.rect);
    EXPECT_EQ(d.Drawn, std::vector<TRect>{c.expected});
  }
}

TEST(FsPicture, FreshPictureIsEmptyAndDrawsNothing) {
  TFsPicture p;
  EXPECT_FALSE(p.Transparent());
  EXPECT_EQ(p.TransparentColor(), clPurple);
  EXPECT_EQ(p.Width(), 0);
  EXPECT_EQ(p.Height(), 0);
  TTestSurface s(8, 8);
  p.Draw(&s.Canvas, Rect(0, 0, 8, 8));
  p.Draw(&s.Canvas, 1, 1);
  EXPECT_EQ(s.Ink(), TRect{});
}

TEST(FsPicture, SettingsReachTheGraphicAndReportOnceWhenOneIsLoaded) {
  enum TKind { kEmpty, kPng, kBitmap };
  struct Case {
    const char* name;
    TKind kind;
    // The bitmap cases begin with clLime because loading a bitmap takes over its colour key. The
    // empty and PNG cases begin with the picture's own clPurple.
    std::function<void(TFsPicture&)> change;
    int changes;
    bool transparent;
    TColor color;
  } cases[] = {
      {"transparent, empty", kEmpty, [](TFsPicture& p) { p.SetTransparent(true); }, 0, true, clPurple},
      {"transparent, PNG", kPng, [](TFsPicture& p) { p.SetTransparent(true); }, 1, true, clPurple},
      {"transparent unchanged", kPng, [](TFsPicture& p) { p.SetTransparent(false); }, 0, false, clPurple},
      {"transparent, bitmap", kBitmap, [](TFsPicture& p) { p.SetTransparent(true); }, 1, true, clLime},
      {"colour, empty", kEmpty, [](TFsPicture& p) { p.SetTransparentColor(clRed); }, 0, false, clRed},
      {"colour, PNG: the field only", kPng, [](TFsPicture& p) { p.SetTransparentColor(clRed); }, 0, false,
       clRed},
      {"colour, bitmap", kBitmap, [](TFsPicture& p) { p.SetTransparentColor(clRed); }, 1, false, clRed},
      {"colour unchanged", kBitmap, [](TFsPicture& p) { p.SetTransparentColor(clLime); }, 0, false, clLime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFsPicture p;
    if (c.kind == kPng) p.Picture()->LoadFromData(OpaquePng());
    if (c.kind == kBitmap) p.Assign(Bitmap(false, clLime).get());
    TCounter counter;
    // Hooked up after loading, so the report caused by the load itself is not counted.
    p.SetOnChange(counter.Event());
    c.change(p);
    EXPECT_EQ(counter.Count, c.changes);
    EXPECT_EQ(p.Transparent(), c.transparent);
    EXPECT_EQ(p.TransparentColor(), c.color);
    // An empty picture has no graphic, so there the settings can be checked on the picture alone.
    if (TGraphic* g = p.Picture()->Graphic()) {
      EXPECT_EQ(g->Transparent(), c.transparent);
      if (auto* bmp = dynamic_cast<TBitmap*>(g)) {
        EXPECT_EQ(bmp->TransparentColor(), c.color);
      }
    }
  }
}

TEST(FsPicture, LoadingTakesTheGraphicsTransparencyAndABitmapsColour) {
  TFsPicture p;
  // Both settings start out different from what the graphics bring, which shows what a load
  // overwrites: the opaque PNG turns transparency off again but leaves the red.
  p.SetTransparent(true);
  p.SetTransparentColor(clRed);
  TCounter counter;
  p.SetOnChange(counter.Event());

  p.Picture()->LoadFromData(OpaquePng());
  EXPECT_FALSE(p.Transparent());
  EXPECT_EQ(p.TransparentColor(), clRed) << "a PNG has no colour key";
  EXPECT_EQ(p.Width(), 2);
  EXPECT_EQ(p.Height(), 3);
  p.Picture()->LoadFromData(AlphaPng());
  EXPECT_TRUE(p.Transparent());
  p.Assign(Bitmap(true, clLime).get());
  EXPECT_TRUE(p.Transparent());
  EXPECT_EQ(p.TransparentColor(), clLime);
  p.SetPicture(nullptr);
  EXPECT_EQ(p.Width(), 0);
  // The four are the opaque PNG, the PNG with alpha, the bitmap and the clearing by null.
  EXPECT_EQ(counter.Count, 4) << "one report per change of picture";

  p.Picture()->LoadFromData(OpaquePng());
  p.Assign(nullptr);
  EXPECT_EQ(p.Picture()->Graphic(), nullptr);
  // Two more reports: one for the load and one for the assignment of null, which empties the
  // picture just as SetPicture does.
  EXPECT_EQ(counter.Count, 6);
}

TEST(FsPicture, AssignCopiesGraphicAndSettingsButNotTheHandler) {
  TFsPicture source;
  source.Assign(Bitmap(false, clLime).get());
  // These settings differ from the bitmap's original false and clLime, so the copies below can
  // have got them only from the source picture.
  source.SetTransparent(true);
  source.SetTransparentColor(clNavy);
  TCounter sourceChanges, destChanges;
  source.SetOnChange(sourceChanges.Event());

  TFsPicture dest;
  dest.SetOnChange(destChanges.Event());
  dest.Assign(&source);
  // The graphic, the transparency and the colour arrive together, yet the destination reports
  // once.
  EXPECT_EQ(destChanges.Count, 1);
  EXPECT_EQ(sourceChanges.Count, 0);
  EXPECT_EQ(dest.OnChange(), destChanges.Event());
  EXPECT_TRUE(dest.Transparent());
  EXPECT_EQ(dest.TransparentColor(), clNavy);
  ASSERT_NE(dest.Picture()->Graphic(), nullptr);
  EXPECT_NE(dest.Picture()->Graphic(), source.Picture()->Graphic()) << "a copy of its own";
  EXPECT_EQ(dest.Width(), 4);

  // A PNG's colour is only a setting, and travels as one.
  TFsPicture png, pngCopy;
  png.Picture()->LoadFromData(OpaquePng());
  png.SetTransparentColor(clRed);
  pngCopy.Assign(&png);
  EXPECT_EQ(pngCopy.TransparentColor(), clRed);

  // A plain picture gets only the graphic, carrying the settings.
  TPicture plain;
  plain.Assign(&source);
  auto* copied = dynamic_cast<TBitmap*>(plain.Graphic());
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->Transparent());
  EXPECT_EQ(copied->TransparentColor(), clNavy);
}

TEST(FsPicture, UnsupportedPartnersFailWithTheAssignmentError) {
  TFsPicture p;
  TFont font;
  EXPECT_THROW(p.Assign(&font), EConvertError);
  EXPECT_THROW(font.Assign(&p), EConvertError);
  TPicture plain;
  EXPECT_THROW(p.Assign(&plain), EConvertError) << "a plain picture goes in through SetPicture";
  plain.LoadFromData(OpaquePng());
  // SetPicture takes the plain picture that Assign refuses. The width of 2 shows that its graphic
  // came across.
  p.SetPicture(&plain);
  EXPECT_EQ(p.Width(), 2);
}

TEST(FsPicture, StretchedDrawAppliesTransparencyNaturalDrawKeepsTheSize) {
  TFsPicture p;
  p.Picture()->LoadFromData(AlphaPng());
  ASSERT_TRUE(p.Transparent());
  {
    // The 1 x 2 picture is stretched so that each of its pixels covers ten rows. Rows 2 and 17 lie
    // well inside the two halves, away from the seam at row 10 where scaling may blend them.
    TTestSurface s(10, 20, 0xFF0000FF);
    p.Draw(&s.Canvas, Rect(0, 0, 10, 20));
    EXPECT_EQ(s.Pixel(5, 2), 0xFFFF0000u);
    EXPECT_EQ(s.Pixel(5, 17), 0xFF0000FFu) << "the clear half shows the ground";
  }
  p.SetTransparent(false);
  {
    TTestSurface s(10, 20, 0xFF0000FF);
    p.Draw(&s.Canvas, Rect(0, 0, 10, 20));
    // The lower pixel has zero in all its channels, so it comes out black once its alpha is
    // ignored.
    EXPECT_EQ(s.Pixel(5, 17), 0xFF000000u) << "alpha ignored";
  }
  TTestSurface s(10, 20, 0xFFFFFFFF);
  p.Draw(&s.Canvas, 3, 4);
  // The picture keeps its 1 x 2 size here, so from (3, 4) the ink ends at (4, 6).
  EXPECT_EQ(s.Ink(), Rect(3, 4, 4, 6));
}
