/*
 * Checks a set of mouse flags and a graphic control that can take its size from its content and
 * paints a drawable behind it. The drawable and the control write to one shared log, so a test can
 * compare the order of painting. The control also counts the repaints it asks for, which tells a
 * repaint from a resize. The later tests cover who hears whom when the background or the control
 * changes, is replaced or is freed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSurface.h"
#include "controls/Forms.h"
#include "kit/FSControls.h"
#include "kit/FSVclBase.h"

namespace {

class TLogDrawable : public TFsDrawable {
  DECLARE_CLASS(TLogDrawable, TFsDrawable)
 public:
  explicit TLogDrawable(TComponent* AOwner = nullptr) : TFsDrawable(AOwner) {}
  using TFsDrawable::Changed;
  void Draw(TCanvas*, const TRect& Rect) override {
    // Logged before the throw below, so a draw that fails still leaves its entry.
    if (Log) Log->push_back("background " + std::to_string(Rect.Right) + "x" + std::to_string(Rect.Bottom));
    if (Throws) throw Exception(u"background failed");
  }
  std::vector<std::string>* Log = nullptr;
  bool IsEmpty = false, Throws = false;

 protected:
  // A background that calls itself empty must not be drawn, and its missing log entry shows that.
  bool GetEmpty() const override { return IsEmpty; }
};

class TTestControl : public TFsGraphicControl {
  DECLARE_CLASS(TTestControl, TFsGraphicControl)
 public:
  explicit TTestControl(TComponent* AOwner = nullptr) : TFsGraphicControl(AOwner) {}
  // In this body the overrides of this class are still in force, so a paint let through would
  // reach Paint and add to Log. The log and the surface must therefore outlive the control.
  ~TTestControl() override {
    // A paint that arrives while the control goes away.
    if (DCWhenFreed) Perform(WM_PAINT, reinterpret_cast<WPARAM>(DCWhenFreed), 0);
  }
  using TFsGraphicControl::Background;
  using TFsGraphicControl::Canvas;
  using TFsGraphicControl::SetBackground;

  // Counts the repaints the control asks for itself, not those that come
  // with a change of bounds.
  void Invalidate() override {
    if (FInSetBounds == 0) ++Invalidations;
    inherited::Invalidate();
  }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override {
    // A depth rather than a flag: if a SetBounds leads to another, the inner one goes from 2 back
    // to 1 and the outer call still counts as running.
    ++FInSetBounds;
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
    --FInSetBounds;
  }

  bool HasContent = false;
  TSize Content;
  std::vector<std::string>* Log = nullptr;
  bool Throws = false;
  HDC DCWhenFreed = nullptr;
  int Invalidations = 0;

 protected:
  // Without HasContent the inherited answer holds, which is the current size.
  TSize GetContentSize() override { return HasContent ? Content : inherited::GetContentSize(); }
  void Paint() override {
    // With no log, Paint returns here, so Throws has no effect either.
    if (!Log) return;
    Log->push_back("paint, bound " + std::to_string(Canvas()->HandleAllocated()) + ", locked " +
                   std::to_string(Canvas()->LockCount()));
    if (Throws) throw Exception(u"paint failed");
  }

 private:
  int FInSetBounds = 0;
};

// The caller owns the result. The bounds are set while auto-size has not been asked for, so a test
// starts from 100 x 50 at (10, 10) whatever the content.
TTestControl* SizedControl(TSize Content) {
  auto* c = new TTestControl();
  c->SetBounds(10, 10, 100, 50);
  c->HasContent = true;
  c->Content = Content;
  return c;
}

struct TCounter : TObject {
  int Count = 0;
  void Bump(TObject*) { ++Count; }
  // The leading :: is needed because this member hides the function template of the same name.
  TNotifyEvent Event() { return ::Event<&TCounter::Bump>(this); }
};

}  // namespace

TEST(FsMouseFlag, OneByteOneBitPerFlag) {
  static_assert(sizeof(TMouseFlag) == 1);
  struct Case {
    TMouseFlag flags;
    Byte bits;
  } cases[] = {
      {{}, 0},
      {{mfMouseOver}, 1},
      {{mfLButtonDown}, 2},
      {{mfRButtonDown}, 4},
      {{mfMouseOver, mfRButtonDown}, 5},
      {{mfMouseOver, mfLButtonDown, mfRButtonDown}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.bits});
    EXPECT_EQ(c.flags.Bits(), c.bits);
    EXPECT_EQ(c.flags.Empty(), c.bits == 0);
    for (TMouseFlags f : {mfMouseOver, mfLButtonDown, mfRButtonDown}) {
      // A flag's value is its bit number: {mfMouseOver, mfRButtonDown} is 1 + 4 = 5, and (5 >> 1)
      // & 1 is 0, so mfLButtonDown is not in it.
      EXPECT_EQ(c.flags.Contains(f), ((c.bits >> f) & 1) != 0) << int{f};
    }
  }
  TMouseFlag f{mfMouseOver, mfLButtonDown};
  // The chain must change f itself: bits 3 become 2 without mfMouseOver, then 6 with
  // mfRButtonDown.
  f.Exclude(mfMouseOver).Include(mfRButtonDown);
  EXPECT_EQ(f, (TMouseFlag{mfLButtonDown, mfRButtonDown}));
  // 200 lies far outside the byte. Shifting by that much is undefined in C++, so the range has to
  // be checked before the bit is.
  EXPECT_FALSE(f.Contains(static_cast<TMouseFlags>(200)));
}

TEST(FsGraphicControl, AutoSizeAppliesTheContentByAlignment) {
  // The content sets just the sides that the alignment leaves free. With alTop the width stays 100
  // and the height becomes 20; with alLeft it is 30 x 50; alClient and alCustom leave both sides
  // alone.
  struct Case {
    TAlign align;
    TSize expected;  // from 100 x 50, content 30 x 20
  } cases[] = {
      {alNone, {30, 20}},  {alTop, {100, 20}},    {alBottom, {100, 20}}, {alLeft, {30, 50}},
      {alRight, {30, 50}}, {alClient, {100, 50}}, {alCustom, {100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    std::unique_ptr<TTestControl> ctl(SizedControl({30, 20}));
    ctl->SetAlign(c.align);
    ctl->SetAutoSize(true);
    EXPECT_EQ(ctl->BoundsRect(), Bounds(10, 10, c.expected.cx, c.expected.cy));
  }
}

TEST(FsGraphicControl, EmptyContentNeverShrinksAtRunTimeButDoesInADesigner) {
  struct Case {
    // At run time one side of zero or less is enough to keep both: content 0 x 20 leaves 100 x 50,
    // not 100 x 20. In a designer the content is taken as it is, even -5.
    TSize content;
    TSize run, design;  // from 100 x 50
  } cases[] = {
      {{0, 20}, {100, 50}, {0, 20}},
      {{30, 0}, {100, 50}, {30, 0}},
      {{-5, 20}, {100, 50}, {-5, 20}},
      {{30, 20}, {30, 20}, {30, 20}},
  };
  for (const Case& c : cases) {
    for (bool designing : {false, true}) {
      SCOPED_TRACE(std::to_string(c.content.cx) + "x" + std::to_string(c.content.cy) +
                   (designing ? " designing" : " running"));
      std::unique_ptr<TTestControl> ctl(SizedControl(c.content));
      // Must come before SetAutoSize, which applies the content size at once and would do so by
      // the run-time rule.
      ctl->SetDesigning(designing);
      ctl->SetAutoSize(true);
      TSize want = designing ? c.design : c.run;
      EXPECT_EQ(ctl->BoundsRect(), Bounds(10, 10, want.cx, want.cy));
    }
  }
}

TEST(FsGraphicControl, AutoSizeAndInvalidateResizesOrRepaintsNeverBoth) {
  struct Case {
    const char* name;
    bool autoSize;
    TSize content;  // the control is 100 x 50 when it changes
    bool resized;
    TSize size;
    int invalidations;
  } cases[] = {
      {"auto-size off", false, {120, 60}, false, {100, 50}, 1},
      {"content as large as the control", true, {100, 50}, false, {100, 50}, 1},
      {"content grew", true, {120, 60}, true, {120, 60}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool viaCheck : {true, false}) {
      std::unique_ptr<TTestControl> ctl(SizedControl({100, 50}));
      // The content still equals the size here, so turning auto-size on changes nothing. The new
      // content on the next line is a plain field that tells nobody, which leaves the resize to
      // the call under test.
      ctl->SetAutoSize(c.autoSize);
      ctl->Content = c.content;
      ctl->Invalidations = 0;
      if (viaCheck) {
        EXPECT_EQ(ctl->CheckAutoSize(), c.resized);
      } else {
        ctl->AutoSizeAndInvalidate();
        // Zero for the grown content, since repaints caused by SetBounds are not counted. The
        // other two cases keep their size and must ask for one repaint.
        EXPECT_EQ(ctl->Invalidations, c.invalidations);
      }
      EXPECT_EQ(ctl->BoundsRect(), Bounds(10, 10, c.size.cx, c.size.cy));
    }
  }
  // The base content size is the current size: a plain control keeps it.
  std::unique_ptr<TFsGraphicControl> plain(new TFsGraphicControl(nullptr));
  plain->SetBounds(1, 2, 30, 40);
  plain->SetAutoSize(true);
  EXPECT_FALSE(plain->CheckAutoSize());
  EXPECT_EQ(plain->BoundsRect(), Bounds(1, 2, 30, 40));
}

TEST(FsGraphicControl, PaintsBackgroundThenContentAndAlwaysRestoresTheCanvas) {
  enum TBackground { kNone, kEmpty, kDrawn };
  struct Case {
    const char* name;
    TBackground background;
    bool backgroundThrows, paintThrows;
    std::vector<std::string> log;
  } cases[] = {
      {"no background", kNone, false, false, {"paint, bound 1, locked 1"}},
      {"empty background", kEmpty, false, false, {"paint, bound 1, locked 1"}},
      {"background first, over the client area", kDrawn, false, false,
       {"background 40x30", "paint, bound 1, locked 1"}},
      {"background throws", kDrawn, true, false, {"background 40x30"}},
      {"content throws", kDrawn, false, true, {"background 40x30", "paint, bound 1, locked 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    TLogDrawable background;
    background.Log = &log;
    background.IsEmpty = c.background == kEmpty;
    background.Throws = c.backgroundThrows;
    TTestControl ctl;
    // Placed at (5, 5) so that the logged 40x30 proves the background gets client coordinates; in
    // those of the parent it would be 45x35.
    ctl.SetBounds(5, 5, 40, 30);
    ctl.Log = &log;
    ctl.Throws = c.paintThrows;
    if (c.background != kNone) ctl.SetBackground(&background);
    TTestSurface s(50, 50);
    if (c.backgroundThrows || c.paintThrows) {
      // WM_PAINT carries the device context in its WPARAM. The exception has to pass through
      // Perform to the caller.
      EXPECT_THROW(ctl.Perform(WM_PAINT, reinterpret_cast<WPARAM>(s.DC()), 0), Exception);
    } else {
      ctl.Perform(WM_PAINT, reinterpret_cast<WPARAM>(s.DC()), 0);
    }
    EXPECT_EQ(log, c.log);
    // Checked after the failing cases too: a canvas left bound would keep a device context it was
    // only lent for the paint.
    EXPECT_FALSE(ctl.Canvas()->HandleAllocated());
    EXPECT_EQ(ctl.Canvas()->LockCount(), 0);
    ctl.SetBackground(nullptr);
  }
}

TEST(FsGraphicControl, PaintsNothingWithoutADeviceContextOrWhileBeingFreed) {
  std::vector<std::string> log;
  auto* ctl = new TTestControl();
  ctl->Log = &log;
  // A paint with no device context.
  ctl->Perform(WM_PAINT, 0, 0);
  TTestSurface s(10, 10);
  ctl->DCWhenFreed = s.DC();
  // The log is still attached and the device context is valid, so just the fact that the control
  // is being freed can keep the log empty.
  delete ctl;
  EXPECT_EQ(log, std::vector<std::string>{});
}

TEST(FsGraphicControl, FollowsItsBackgroundAndNeverResizesForIt) {
  TLogDrawable first, second;
  std::unique_ptr<TTestControl> ctl(SizedControl({30, 20}));
  // Takes the size to 30 x 20, which has to last until the end of the test.
  ctl->SetAutoSize(true);
  ctl->Content = {80, 80};  // would resize if anything asked
  ctl->Invalidations = 0;

  ctl->SetBackground(&first);
  EXPECT_EQ(ctl->Background(), &first);
  EXPECT_EQ(ctl->Invalidations, 1);
  ctl->SetBackground(&first);
  EXPECT_EQ(ctl->Invalidations, 1) << "the same background again";
  first.Changed();
  EXPECT_EQ(ctl->Invalidations, 2);
  ctl->SetBackground(&second);
  // Adds nothing to the 3 reached by setting the second background, so replacing a background also
  // ends the listening to the old one.
  first.Changed();
  EXPECT_EQ(ctl->Invalidations, 3) << "the old background is no longer heard";
  second.Changed();
  EXPECT_EQ(ctl->Invalidations, 4);
  ctl->SetBackground(nullptr);
  EXPECT_EQ(ctl->Background(), nullptr);
  second.Changed();
  EXPECT_EQ(ctl->Invalidations, 5);
  // Five repaints later the 80 x 80 content has still not been applied.
  EXPECT_EQ(ctl->BoundsRect(), Bounds(10, 10, 30, 20));
}

TEST(FsGraphicControl, BackgroundAndControlMayGoInEitherOrder) {
  // The background goes first: the control forgets it and repaints.
  {
    auto* background = new TLogDrawable();
    std::unique_ptr<TTestControl> ctl(new TTestControl());
    ctl->SetBackground(background);
    ctl->Invalidations = 0;
    delete background;
    EXPECT_EQ(ctl->Background(), nullptr);
    EXPECT_EQ(ctl->Invalidations, 1);
  }
  // The control goes first, holding the capture: the background no longer
  // calls it, nor tells it of its own end.
  {
    TCounter other;
    auto* background = new TLogDrawable();
    // A second listener, to show that the control takes away its own entry and leaves the others.
    background->AddOnChangeListener(other.Event());
    auto* ctl = new TTestControl();
    ctl->SetBackground(background);
    // Freeing a control that holds the capture has to release it, or GetCaptureControl would
    // return a dangling pointer.
    SetCaptureControl(ctl);
    delete ctl;
    EXPECT_EQ(GetCaptureControl(), nullptr);
    background->Changed();
    EXPECT_EQ(other.Count, 1);
    delete background;
  }
  // The owner lets the background go while both live on.
  {
    TComponent owner(nullptr);
    auto* background = new TLogDrawable(&owner);
    auto* ctl = new TTestControl(&owner);
    ctl->SetBackground(background);
    // Takes the background out of the owner without freeing it, hence the delete further down. The
    // control has to drop its reference on this notice alone.
    owner.RemoveComponent(background);
    EXPECT_EQ(ctl->Background(), nullptr);
    delete ctl;
    // The control is gone by now, so a listener left behind would be called on freed memory.
    background->Changed();
    delete background;
  }
}

TEST(FsGraphicControl, ABackgroundBeingDestroyedIsRefused) {
  TLogDrawable old;
  std::unique_ptr<TTestControl> ctl(new TTestControl());
  ctl->SetBackground(&old);
  auto* dying = new TLogDrawable();
  // Marks the component as being destroyed while its memory stays valid, so the refusal can be
  // tested and the object deleted normally afterwards.
  dying->Destroying();  // as when its owner goes
  try {
    ctl->SetBackground(dying);
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Referring destroying component.");
  }
  // The old background is let go before the new one is refused, so a failed call leaves none at
  // all, and the old one is no longer heard.
  EXPECT_EQ(ctl->Background(), nullptr);
  ctl->Invalidations = 0;
  old.Changed();
  EXPECT_EQ(ctl->Invalidations, 0);
  delete dying;
}
