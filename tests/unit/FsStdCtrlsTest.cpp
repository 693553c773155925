/*
 * Drives an image button through a form in a headless window and through direct paint messages,
 * and checks which picture it shows, how it sizes and lays out picture and caption, and how it
 * latches. Probe subclasses open up protected state or replace the picture hooks with fixed sizes
 * and a record of the calls. The form tests send pointer input and read flags and pixels back,
 * while the layout tests paint to a surface and find the caption by its ink. The later tests cover
 * form resources, a golden image of four states and the link to an action.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "controls/ActnList.h"
#include "GoldenImage.h"
#include "TestPng.h"
#include "TestSurface.h"
#include "controls/ExtCtrls.h"
#include "core/Resources.h"
#include "kit/FSStdCtrls.h"
#include "streaming/FormReader.h"
#include "streaming/FormWriter.h"

namespace {

TBytes SolidPng(std::uint32_t Width, std::uint32_t Height, std::uint32_t Argb) {
  return EncodeRgba(Width, Height, [Argb](std::uint32_t, std::uint32_t) { return Argb; });
}

// Goes through the inner picture, so the wrapper sees an ordinary change of graphic. The colour
// defaults to opaque black because many callers care about the size alone.
void Load(TFsPicture* Picture, std::uint32_t Width, std::uint32_t Height, std::uint32_t Argb = 0xFF000000) {
  Picture->Picture()->LoadFromData(SolidPng(Width, Height, Argb));
}

// An image button whose state can be set and read from outside.
class TProbeButton : public TFsImageButton {
  DECLARE_CLASS(TProbeButton, TFsImageButton)
 public:
  using TFsImageButton::TFsImageButton;
  using TFsImageButton::GetContentSize;
  TMouseFlag MouseFlag() const { return FMouseFlag; }
  // Writes the field directly, with no repaint and no new size. A test can set a state and then
  // measure, or count the repaints that come from something else.
  void SetMouseFlag(TMouseFlag Value) { FMouseFlag = Value; }
  // The width of the picture on show.
  Integer Shown() {
    Integer w = 0;
    // The width comes back through the reference and the height is the result, which is dropped
    // here. With nothing loaded the width is 0.
    GetPictureSize(w);
    return w;
  }
  void Invalidate() override {
    ++Invalidations;
    inherited::Invalidate();
  }
  int Invalidations = 0;
};

// A button whose picture and content sizes are given, and which records
// where it is asked to draw its picture.
class TLayoutButton : public TFsCustomButton {
  DECLARE_CLASS(TLayoutButton, TFsCustomButton)
 public:
  TLayoutButton() : TFsCustomButton(nullptr) {}
  using TFsCustomButton::Canvas;
  using TFsCustomButton::SetBackground;

  TSize Picture;
  bool HasContent = false;
  TSize Content;
  bool HStretch = false, VStretch = false;
  bool Throws = false;
  std::vector<TRect> Drawn;
  std::vector<std::string>* Log = nullptr;

 protected:
  // A case can dictate the content size or, with HasContent off, let the real measuring run on the
  // picture size given below.
  TSize GetContentSize() override { return HasContent ? Content : inherited::GetContentSize(); }
  bool HorzStretchPicture() const override { return HStretch; }
  bool VertStretchPicture() const override { return VStretch; }
  Integer GetPictureSize(Integer& AWidth) override {
    AWidth = Picture.cx;
    return Picture.cy;
  }
  void DrawPicture(const TRect& Rect) override {
    // The rectangle and the log entry are stored before the exception, so a failing paint still
    // shows how far it got.
    Drawn.push_back(Rect);
    if (Log) Log->push_back("picture");
    if (Throws) throw Exception(u"picture failed");
  }
};

// Implements neither picture hook.
class TBareButton : public TFsCustomButton {
  DECLARE_CLASS(TBareButton, TFsCustomButton)
 public:
  TBareButton() : TFsCustomButton(nullptr) {}
  using TFsCustomButton::Canvas;
};

class TLogDrawable : public TFsDrawable {
  DECLARE_CLASS(TLogDrawable, TFsDrawable)
 public:
  explicit TLogDrawable(TComponent* AOwner = nullptr) : TFsDrawable(AOwner) {}
  void Draw(TCanvas*, const TRect&) override {
    if (Log) Log->push_back("background");
  }
  std::vector<std::string>* Log = nullptr;

 protected:
  bool GetEmpty() const override { return false; }
};

struct TClickProbe : TObject {
  std::function<void()> OnClick;
  int Clicks = 0;
  void Click(TObject*) {
    ++Clicks;
    // The count is raised first, so the action already sees the current click included.
    if (OnClick) OnClick();
  }
};

// Picture colours of the four states, and the ground around the buttons.
constexpr std::uint32_t kNormal = 0x2060C0, kOver = 0x40A0F0, kPressed = 0x103070, kDisabled = 0x909090;

class FsImageButtonTest : public FormFixture {
 protected:
  // A button on the form at (10, 10), 40 x 20, with a solid picture for
  // each state.
  TProbeButton* AddButton(Integer Left = 10) {
    auto* b = new TProbeButton(Form);
    b->SetParent(Form);
    b->SetBounds(Left, 10, 40, 20);
    // The colour constants carry no alpha, since the window's pixels are compared without it. The
    // alpha added here makes the pictures opaque, so a pixel read from the button is exactly the
    // colour of its state.
    Load(b->Picture(), 40, 20, 0xFF000000 | kNormal);
    Load(b->MouseOverPicture(), 40, 20, 0xFF000000 | kOver);
    Load(b->MouseDownPicture(), 40, 20, 0xFF000000 | kPressed);
    Load(b->DisablePicture(), 40, 20, 0xFF000000 | kDisabled);
    return b;
  }
};

}  // namespace

TEST_F(FsImageButtonTest, FreshButtonDefaults) {
  auto* b = new TProbeButton(Form);
  EXPECT_EQ(b->Layout(), blTextInStretchPicture);
  EXPECT_EQ(b->Space(), 4);
  EXPECT_TRUE(b->ShowCaption());
  EXPECT_FALSE(b->Down());
  EXPECT_FALSE(b->AllowDown());
  EXPECT_EQ(b->Group(), 0);
  EXPECT_TRUE(b->MouseFlag().Empty());
  EXPECT_EQ(b->Background(), nullptr);
  for (TFsPicture* p : {b->Picture(), b->DisablePicture(), b->MouseOverPicture(), b->MouseDownPicture()}) {
    EXPECT_EQ(p->Picture()->Graphic(), nullptr);
  }
  EXPECT_EQ(b->ControlStyle(), (TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                              csGestures, csReplicatable, csPannable}));
}

// The choice goes disabled, then pressed (left button held, or latched while latching is allowed),
// then pointer over, then normal. If the chosen picture is missing, the normal one is shown and
// not the next in line: with N, D and O loaded, a held button under the pointer shows 10 and not
// 12.
TEST_F(FsImageButtonTest, PictureChoiceFallsBackToTheNormalPicture) {
  // Loaded pictures by letter: N normal, D disabled, O pointer over, P
  // pressed; each has its own width.
  struct Case {
    const char* name;
    const char* loaded;
    bool enabled, allowDown, down;
    TMouseFlag flags;
    Integer shown;
  } cases[] = {
      {"normal", "NDOP", true, false, false, {}, 10},
      {"pointer over", "NDOP", true, false, false, {mfMouseOver}, 12},
      {"pointer over, no such picture", "NDP", true, false, false, {mfMouseOver}, 10},
      {"left held", "NDOP", true, false, false, {mfMouseOver, mfLButtonDown}, 13},
      {"left held outside", "NDOP", true, false, false, {mfLButtonDown}, 13},
      {"left held, no pressed picture: normal, not pointer-over", "NDO", true, false, false,
       {mfMouseOver, mfLButtonDown}, 10},
      {"right held plays no part", "NDOP", true, false, false, {mfMouseOver, mfRButtonDown}, 12},
      {"latched", "NDOP", true, true, true, {}, 13},
      {"latched, pointer over", "NDOP", true, true, true, {mfMouseOver}, 13},
      {"latched, no pressed picture", "NDO", true, true, true, {mfMouseOver}, 10},
      {"down but no longer allowed", "NDOP", true, false, true, {mfMouseOver}, 12},
      {"disabled", "NDOP", false, false, false, {}, 11},
      {"disabled wins over pointer, press and latch", "NDOP", false, true, true, {mfMouseOver, mfLButtonDown}, 11},
      {"disabled, no such picture", "NOP", false, false, false, {mfMouseOver}, 10},
      {"nothing loaded", "", true, false, false, {mfMouseOver}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* b = new TProbeButton(Form);
    for (const char* l = c.loaded; *l; ++l) {
      switch (*l) {
        case 'N': Load(b->Picture(), 10, 10); break;
        case 'D': Load(b->DisablePicture(), 11, 11); break;
        case 'O': Load(b->MouseOverPicture(), 12, 12); break;
        case 'P': Load(b->MouseDownPicture(), 13, 13); break;
      }
    }
    // SetDown does nothing while latching is off, so it is allowed first and set to the case's
    // value afterwards. This is how a button comes to be down but no longer allowed, since turning
    // AllowDown off leaves Down alone.
    b->SetAllowDown(true);
    b->SetDown(c.down);
    b->SetAllowDown(c.allowDown);
    b->SetEnabled(c.enabled);
    // Set last and written straight to the field, so no step before it can change the flags the
    // case asks for.
    b->SetMouseFlag(c.flags);
    EXPECT_EQ(b->Down(), c.down);
    EXPECT_EQ(b->Shown(), c.shown);
    delete b;
  }
}

// The button covers 10 to 50 across and 10 to 30 down, so (20, 15) is on it and (200, 100) is off
// it. The first scenario ends with the pointer outside, which lets the second begin with a button
// that has no flags set.
TEST_F(FsImageButtonTest, PointerAndButtonsSetTheFlagsAndLatching) {
  // The steps of a scenario build on each other, and what is expected is the state after the step.
  // Dragging out drops the pointer-over flag but keeps the left one, and the release outside must
  // still reach the button to clear it.
  struct Step {
    const char* name;
    std::function<void(THeadlessWindow&)> act;
    TMouseFlag flags;
    bool down;
    std::uint32_t colour;
  };
  struct Scenario {
    const char* name;
    bool allowDown;
    std::vector<Step> steps;
  } scenarios[] = {
      {"plain",
       false,
       {
           {"enter", [](THeadlessWindow& w) { w.MouseMove(20, 15); }, {mfMouseOver}, false, kOver},
           {"right press", [](THeadlessWindow& w) { w.MouseDown(mbRight, 20, 15); },
            {mfMouseOver, mfRButtonDown}, false, kOver},
           {"right release", [](THeadlessWindow& w) { w.MouseUp(mbRight, 20, 15); }, {mfMouseOver}, false, kOver},
           {"left press", [](THeadlessWindow& w) { w.MouseDown(mbLeft, 20, 15); },
            {mfMouseOver, mfLButtonDown}, false, kPressed},
           {"drag out", [](THeadlessWindow& w) { w.MouseMove(200, 100); }, {mfLButtonDown}, false, kPressed},
           {"release outside", [](THeadlessWindow& w) { w.MouseUp(mbLeft, 200, 100); }, {}, false, kNormal},
       }},
      {"latching",
       true,
       {
           {"middle press latches",
            [](THeadlessWindow& w) {
              w.MouseMove(20, 15);
              // The middle button has no flag of its own in the expected set, yet its press
              // latches the button.
              w.MouseDown(mbMiddle, 20, 15);
            },
            {mfMouseOver}, true, kPressed},
           {"release keeps it down", [](THeadlessWindow& w) { w.MouseUp(mbMiddle, 20, 15); }, {mfMouseOver}, true,
            kPressed},
           {"leave keeps it down", [](THeadlessWindow& w) { w.MouseMove(200, 100); }, {}, true, kPressed},
           {"another press keeps it down",
            [](THeadlessWindow& w) {
              w.MouseMove(20, 15);
              // Latching is not a toggle: a full click on a button that is already down leaves it
              // down.
              w.MouseDown(mbLeft, 20, 15);
              w.MouseUp(mbLeft, 20, 15);
            },
            {mfMouseOver}, true, kPressed},
       }},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    auto* b = AddButton();
    b->SetAllowDown(s.allowDown);
    THeadlessWindow& w = Show();
    for (const Step& step : s.steps) {
      SCOPED_TRACE(step.name);
      step.act(w);
      EXPECT_EQ(b->MouseFlag(), step.flags);
      EXPECT_EQ(b->Down(), step.down);
      // Reads the middle of the button from the window, so the step must also have led to a
      // repaint.
      EXPECT_EQ(w.Pixel(30, 20), step.colour);
    }
    delete b;
  }
}

// Flags follow pointer events alone. A button disabled or hidden while held keeps both flags, and
// code that reads them must not take them as proof that the button can be used.
TEST_F(FsImageButtonTest, HidingOrDisablingLeavesThePointerFlagsAsTheyAre) {
  struct Case {
    const char* name;
    std::function<void(TProbeButton*)> act;
  } cases[] = {
      {"disabled", [](TProbeButton* b) { b->SetEnabled(false); }},
      {"hidden", [](TProbeButton* b) { b->SetVisible(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* b = AddButton();
    THeadlessWindow& w = Show();
    w.MouseMove(20, 15);
    w.MouseDown(mbLeft, 20, 15);
    c.act(b);
    EXPECT_EQ(b->MouseFlag(), (TMouseFlag{mfMouseOver, mfLButtonDown}));
    // Ends the press before the button is deleted, so the next case does not begin with the mouse
    // button still held.
    w.MouseUp(mbLeft, 20, 15);
    delete b;
  }
}

TEST_F(FsImageButtonTest, ClickComesBeforeTheReleaseWithThePressedPictureShown) {
  auto* b = AddButton();
  THeadlessWindow& w = Show();
  TClickProbe probe;
  bool heldDuringClick = false;
  std::uint32_t colourDuringClick = 0;
  probe.OnClick = [&] {
    heldDuringClick = b->MouseFlag().Contains(mfLButtonDown);
    // Read inside the handler, so the pressed picture must already have been painted when the
    // click is delivered.
    colourDuringClick = w.Pixel(30, 20);
  };
  b->SetOnClick(Event<&TClickProbe::Click>(&probe));
  w.Click(30, 20);
  EXPECT_EQ(probe.Clicks, 1);
  EXPECT_TRUE(heldDuringClick);
  EXPECT_EQ(colourDuringClick, kPressed);
  // After the release the left flag is gone but the pointer is still on the button, so the
  // pointer-over picture follows.
  EXPECT_EQ(w.Pixel(30, 20), kOver);

  // Pressed, dragged out and released outside: no click.
  w.MouseDown(mbLeft, 30, 20);
  // The press began on the button, so the release is delivered to it, but a release off the button
  // does not count as a click.
  w.MouseMove(300, 200);
  w.MouseUp(mbLeft, 300, 200);
  EXPECT_EQ(probe.Clicks, 1);
}

namespace {
// Logs each pointer event with the button's flags at that moment, and
// frees the button in the one named.
struct TEventLog : TObject {
  TProbeButton* Button = nullptr;
  std::string FreeIn;
  std::vector<std::string> Log;
  // The bits show that the handlers run before the flags change. Pointer over counts 1 and left
  // held counts 2, so "down 1" means the press is not yet recorded, and "up 3" means both are
  // still set.
  void Note(const std::string& Event) {
    Log.push_back(Event + " " + std::to_string(Button->MouseFlag().Bits()));
    // An empty FreeIn matches no event, so that case keeps its button to the end.
    if (Event != FreeIn) return;
    delete Button;
    // Cleared so that the test can tell a freed button from a living one. No further event can
    // come here once the button is gone.
    Button = nullptr;
  }
  void Enter(TObject*) { Note("enter"); }
  void Leave(TObject*) { Note("leave"); }
  void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) { Note("down"); }
  void Up(TObject*, TMouseButton, TShiftState, Integer, Integer) { Note("up"); }
};
}  // namespace

// A handler may delete its own button, so the code that raised the event must not touch the object
// afterwards. The logs stop at the event that freed it, except that freeing in "leave" gives the
// full log, since that event comes last anyway.
TEST_F(FsImageButtonTest, PointerEventsSeeTheStateBeforeTheButtonsAndMayFreeIt) {
  struct Case {
    const char* freeIn;
    std::vector<std::string> log;
  } cases[] = {
      {"", {"enter 0", "down 1", "up 3", "leave 1"}},
      {"enter", {"enter 0"}},
      {"down", {"enter 0", "down 1"}},
      {"up", {"enter 0", "down 1", "up 3"}},
      {"leave", {"enter 0", "down 1", "up 3", "leave 1"}},
  };
  THeadlessWindow& w = Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freeIn);
    TEventLog events;
    events.FreeIn = c.freeIn;
    events.Button = AddButton();
    events.Button->SetOnMouseEnter(Event<&TEventLog::Enter>(&events));
    events.Button->SetOnMouseLeave(Event<&TEventLog::Leave>(&events));
    events.Button->SetOnMouseDown(Event<&TEventLog::Down>(&events));
    events.Button->SetOnMouseUp(Event<&TEventLog::Up>(&events));
    w.MouseMove(20, 15);
    w.MouseDown(mbLeft, 20, 15);
    w.MouseUp(mbLeft, 20, 15);
    w.MouseMove(300, 200);
    EXPECT_EQ(events.Log, c.log);
    if (events.Button) {
      EXPECT_TRUE(events.Button->MouseFlag().Empty());
      delete events.Button;
    }
  }
}

// The two groups differ on purpose: pressing the first button still releases the second, so the
// group number does not limit who is released.
TEST_F(FsImageButtonTest, LatchingReleasesEveryLatchedSiblingWhateverItsGroup) {
  auto* first = AddButton(10);
  first->SetAllowDown(true);
  first->SetGroup(1);
  auto* second = AddButton(60);
  second->SetAllowDown(true);
  second->SetGroup(2);
  second->SetDown(true);
  auto* notAllowed = AddButton(110);  // down, but may no longer change
  notAllowed->SetAllowDown(true);
  notAllowed->SetDown(true);
  // Latched first and locked afterwards. The release of siblings must pass this button by, and it
  // stays down although it no longer looks pressed.
  notAllowed->SetAllowDown(false);
  // The walk over the siblings meets controls of other kinds and must skip them.
  auto* other = new TShape(Form);  // not a button
  other->SetParent(Form);
  other->SetBounds(0, 100, 5, 5);
  auto* locked = AddButton(160);
  locked->SetDown(true);
  EXPECT_FALSE(locked->Down()) << "AllowDown is off";

  THeadlessWindow& w = Show();
  // This point lies on the first button, which covers 10 to 50. The later click at 70 lands on the
  // second, which covers 60 to 100.
  w.Click(20, 15);
  EXPECT_TRUE(first->Down());
  EXPECT_FALSE(second->Down());
  EXPECT_TRUE(notAllowed->Down());
  EXPECT_EQ(w.Pixel(120, 20), kNormal) << "AllowDown off: its Down is ignored";
  w.Click(70, 15);
  EXPECT_FALSE(first->Down());
  EXPECT_TRUE(second->Down());
  second->SetDown(false);  // the owner may release it too
  EXPECT_FALSE(second->Down());
}

// The cases run in order on one button, and many rely on the one before: "same layout" repeats the
// value just written, and "down" works because latching was allowed two steps earlier. Moving or
// removing a case changes the counts of those after it.
TEST_F(FsImageButtonTest, WritersChangeOnlyWhatDiffersAndRepaint) {
  auto* b = new TProbeButton(Form);
  struct Case {
    const char* name;
    std::function<void()> write;
    int invalidations;
  } cases[] = {
      {"layout", [b] { b->SetLayout(blPictureTop); }, 1},
      {"same layout", [b] { b->SetLayout(blPictureTop); }, 0},
      {"unknown layout is kept", [b] { b->SetLayout(static_cast<TFsImageButtonLayout>(9)); }, 1},
      {"negative space is ignored", [b] { b->SetSpace(-1); }, 0},
      {"space 0", [b] { b->SetSpace(0); }, 1},
      {"same space", [b] { b->SetSpace(0); }, 0},
      {"caption off", [b] { b->SetShowCaption(false); }, 1},
      {"down while not allowed", [b] { b->SetDown(true); }, 0},
      {"allow down", [b] { b->SetAllowDown(true); }, 0},
      {"group", [b] { b->SetGroup(7); }, 0},
      {"down", [b] { b->SetDown(true); }, 1},
      {"font", [b] { b->Font()->SetHeight(-20); }, 1},
      {"caption", [b] { b->SetCaption(u"Go"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b->Invalidations = 0;
    c.write();
    EXPECT_EQ(b->Invalidations, c.invalidations);
  }
  EXPECT_EQ(static_cast<int>(b->Layout()), 9);
  EXPECT_EQ(b->Space(), 0);
  EXPECT_FALSE(b->ShowCaption());
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(b->Group(), 7);
}

TEST_F(FsImageButtonTest, ContentSizeByLayout) {
  auto* b = new TProbeButton(Form);
  // Measures the caption with the button's own font, so the expected sizes follow whatever font is
  // installed and no fixed pixel numbers are needed.
  TCanvas measure;
  measure.SetFont(b->Font());
  const TSize t = measure.TextExtent(u"Query");
  // The table leans on this: the text must be wider than the 16-pixel picture and less tall. The
  // larger of the two is then the text width in the stacked layouts and the picture's 16 in the
  // side-by-side ones.
  ASSERT_GT(t.cx, 16);
  ASSERT_LT(t.cy, 16);
  // Along the layout direction the picture, the gap and the text add up; across it the larger one
  // counts. The gap applies only when both parts are present, so without a picture the result is
  // the bare text size.
  struct Case {
    const char* name;
    TFsImageButtonLayout layout;
    bool picture, showCaption;
    const char16_t* caption;
    Integer space;
    TSize expected;
  } cases[] = {
      {"left", blPictureLeft, true, true, u"Query", 4, {16 + 4 + t.cx, 16}},
      {"right", blPictureRight, true, true, u"Query", 4, {16 + 4 + t.cx, 16}},
      {"top", blPictureTop, true, true, u"Query", 4, {t.cx, 16 + 4 + t.cy}},
      {"bottom", blPictureBottom, true, true, u"Query", 4, {t.cx, 16 + 4 + t.cy}},
      {"text in picture", blTextInPicture, true, true, u"Query", 4, {t.cx, 16}},
      {"text in stretched picture", blTextInStretchPicture, true, true, u"Query", 4, {t.cx, 16}},
      {"space 0", blPictureLeft, true, true, u"Query", 0, {16 + t.cx, 16}},
      {"caption hidden", blPictureLeft, true, false, u"Query", 4, {16, 16}},
      {"caption hidden, top", blPictureTop, true, false, u"Query", 4, {16, 16}},
      {"empty caption", blPictureBottom, true, true, u"", 4, {16, 16}},
      {"no picture: no gap", blPictureTop, false, true, u"Query", 4, t},
      {"no picture, left", blPictureLeft, false, true, u"Query", 4, t},
      {"nothing", blPictureLeft, false, true, u"", 4, {0, 0}},
      {"unknown layout", static_cast<TFsImageButtonLayout>(6), true, true, u"Query", 4, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared each time because the same button serves all the cases, and some of them need it
    // without a picture.
    b->Picture()->Assign(nullptr);
    if (c.picture) Load(b->Picture(), 16, 16);
    b->SetLayout(c.layout);
    b->SetShowCaption(c.showCaption);
    b->SetCaption(c.caption);
    b->SetSpace(c.space);
    EXPECT_EQ(b->GetContentSize(), c.expected);
  }
  // An auto-sized button with no content keeps its size.
  b->Picture()->Assign(nullptr);
  b->SetLayout(blPictureLeft);
  b->SetCaption(u"");
  b->SetBounds(0, 0, 100, 40);
  b->SetAutoSize(true);
  // The content measures 0 x 0 here. Taking that as the new size would make the button vanish, so
  // the old bounds stay.
  EXPECT_EQ(b->BoundsRect(), Rect(0, 0, 100, 40));
}

// The size is worked out from the picture of the current state and not from the normal one. At the
// left with the pointer over, the caption starts after 20 + 4 pixels where the normal picture
// would give 16 + 4.
TEST_F(FsImageButtonTest, AStatePictureOfAnotherSizeMovesTheCaption) {
  auto* b = new TProbeButton(Form);
  TCanvas measure;
  measure.SetFont(b->Font());
  const TSize t = measure.TextExtent(u"Query");
  // Wider than the largest of the four pictures, so in the stacked layouts the width is that of
  // the text in each state.
  ASSERT_GT(t.cx, 24);
  b->SetCaption(u"Query");
  Load(b->Picture(), 16, 16);
  Load(b->MouseOverPicture(), 20, 20);
  Load(b->MouseDownPicture(), 24, 24);
  Load(b->DisablePicture(), 12, 12);
  struct Case {
    const char* name;
    TFsImageButtonLayout layout;
    TMouseFlag flags;
    bool enabled;
    TSize expected;
  } cases[] = {
      {"left, pointer over", blPictureLeft, {mfMouseOver}, true, {20 + 4 + t.cx, 20}},
      {"right, pressed", blPictureRight, {mfMouseOver, mfLButtonDown}, true, {24 + 4 + t.cx, 24}},
      {"top, disabled", blPictureTop, {}, false, {t.cx, 12 + 4 + t.cy}},
      {"bottom, pressed", blPictureBottom, {mfLButtonDown}, true, {t.cx, 24 + 4 + t.cy}},
      {"bottom, normal", blPictureBottom, {}, true, {t.cx, 16 + 4 + t.cy}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b->SetLayout(c.layout);
    b->SetEnabled(c.enabled);
    b->SetMouseFlag(c.flags);
    EXPECT_EQ(b->GetContentSize(), c.expected);
  }
}

TEST_F(FsImageButtonTest, AutoSizedButtonTakesTheSizeOfThePictureOnShow) {
  auto* b = new TProbeButton(Form);
  b->SetParent(Form);
  // Smaller than either picture, so the first load must visibly change the bounds.
  b->SetBounds(10, 10, 5, 5);
  b->SetAutoSize(true);
  Load(b->Picture(), 60, 20);
  EXPECT_EQ(b->BoundsRect(), Bounds(10, 10, 60, 20)) << "loading the picture on show re-sizes";
  Load(b->MouseOverPicture(), 70, 24);
  THeadlessWindow& w = Show();
  w.MouseMove(20, 15);
  EXPECT_EQ(b->BoundsRect(), Bounds(10, 10, 70, 24));
  w.MouseMove(300, 200);
  EXPECT_EQ(b->BoundsRect(), Bounds(10, 10, 60, 20));

  // Disabling repaints with the disabled picture but sizes only at the
  // next change of state.
  Load(b->DisablePicture(), 30, 30);
  b->Invalidations = 0;
  b->SetEnabled(false);
  EXPECT_EQ(b->Shown(), 30);
  // Disabling repaints at once with the disabled picture, but the bounds keep the normal picture's
  // 60 x 20 until a pointer event changes the state.
  EXPECT_EQ(b->BoundsRect(), Bounds(10, 10, 60, 20));
  EXPECT_GT(b->Invalidations, 0);
  // The pointer comes back onto the button even though it is disabled, and this change of state
  // brings the size to 30 x 30.
  w.MouseMove(20, 15);
  EXPECT_EQ(b->BoundsRect(), Bounds(10, 10, 30, 30));
}

// A change counts when it touches the picture that the current state resolves to, fall-back
// included. The cases share one button and run in order, so the flags set in one remain for the
// next.
TEST_F(FsImageButtonTest, OnlyThePictureOnShowRepaintsWhenItChanges) {
  auto* b = new TProbeButton(Form);
  struct Case {
    const char* name;
    std::function<void()> change;
    bool repaints;
  } cases[] = {
      {"pressed picture in the normal state", [b] { Load(b->MouseDownPicture(), 8, 8); }, false},
      {"normal picture", [b] { Load(b->Picture(), 8, 8); }, true},
      {"its transparency", [b] { b->Picture()->SetTransparent(!b->Picture()->Transparent()); }, true},
      {"disabled picture while enabled", [b] { Load(b->DisablePicture(), 8, 8); }, false},
      {"first pointer-over picture, pointer over: the fall-back ends",
       [b] {
         // Setting the flag repaints nothing by itself, so the repaint counted here comes from the
         // load. Until then the normal picture stood in for the missing one.
         b->SetMouseFlag({mfMouseOver});
         Load(b->MouseOverPicture(), 9, 9);
       },
       true},
      {"pointer-over picture, pointer away",
       [b] {
         b->SetMouseFlag({});
         Load(b->MouseOverPicture(), 8, 8);
       },
       false},
      {"assigned from another picture",
       [b] {
         // The source lives only inside this action, so the button must have taken a copy; its
         // width is checked after the loop.
         TFsPicture source;
         Load(&source, 5, 5);
         b->SetPicture(&source);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b->Invalidations = 0;
    c.change();
    // Tests for some repaint and not for an exact number, because one change may invalidate more
    // than once.
    EXPECT_EQ(b->Invalidations > 0, c.repaints);
  }
  EXPECT_EQ(b->Shown(), 5);
}

namespace {

// Paints Button with its origin at (50, 40) of a 200 x 120 surface; the
// caption is a long row of full blocks in a large font, so its ink fills
// and shows the rectangle it is clipped to.
TRect PaintAndFindCaption(TLayoutButton& Button) {
  Button.Font()->SetName(u"DejaVu Sans Mono");
  Button.Font()->SetHeight(-100);
  // Thirty full blocks at this height are far wider and taller than the buttons tested, so the ink
  // is cut off at the caption rectangle on all four sides and outlines it.
  Button.SetCaption(String(30, u'\u2588'));
  TTestSurface s(200, 120);
  {
    TCairoPtr cr(cairo_create(s.Surface.get()));
    // In the button's own coordinates this rectangle runs from -50 to 150 and from -40 to 80,
    // which is the whole surface. Content that hangs over the button's edge is therefore visible
    // and can be measured.
    TDeviceContext dc(cr.get(), {50, 40}, Rect(-50, -40, 150, 80));
    Button.Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
  }
  TRect ink = s.Ink();
  // Blank ink is returned unshifted, because an empty rectangle moved by the offset would no
  // longer equal the empty one that the cases expect.
  return ink.IsEmpty() ? ink : ink.Offset(-50, -40);
}

}  // namespace

// The content block is centred first, then divided. For "left", 60 x 16 in 100 x 40 starts at (100
// - 60) / 2 = 20 and (40 - 16) / 2 = 12; the picture takes 20 to 36, the gap 4, and the caption 40
// to 80. For "top" the picture is centred in the block again: 30 + (40 - 16) / 2 = 42.
TEST(FsImageButtonLayout, PictureAndCaptionRectangles) {
  constexpr TRect kNone{};
  struct Case {
    const char* name;
    Integer w, h;
    TFsImageButtonLayout layout;
    TSize content;  // 0 x 0: measured
    TSize picture;
    Integer space;
    // With the stretch hooks on, the picture fills the block only across the layout direction: in
    // "top" its width grows from 42..58 to 30..70 while its height stays 16.
    bool stretch, showCaption;
    // The block is inset by the same truncated half on both sides. A picture of 10 in a width of
    // 25 leaves 15, half is 7, so it runs from 7 to 18 and gains a pixel. With 68 in 49 the half
    // is -9, and the right edge is 49 + 9 = 58.
    TRect pictureRect, captionRect;
  } cases[] = {
      {"left", 100, 40, blPictureLeft, {60, 16}, {16, 16}, 4, false, true, Rect(20, 12, 36, 28),
       Rect(40, 12, 80, 28)},
      {"right", 100, 40, blPictureRight, {60, 16}, {16, 16}, 4, false, true, Rect(64, 12, 80, 28),
       Rect(20, 12, 60, 28)},
      {"top", 100, 40, blPictureTop, {40, 32}, {16, 16}, 4, false, true, Rect(42, 4, 58, 20), Rect(30, 24, 70, 36)},
      {"bottom", 100, 40, blPictureBottom, {40, 32}, {16, 16}, 4, false, true, Rect(42, 20, 58, 36),
       Rect(30, 4, 70, 16)},
      {"text in picture", 100, 40, blTextInPicture, {40, 16}, {16, 16}, 4, false, true, Rect(42, 12, 58, 28),
       Rect(0, 0, 100, 40)},
      {"text in stretched picture", 100, 40, blTextInStretchPicture, {40, 16}, {16, 16}, 4, false, true,
       Rect(0, 0, 100, 40), Rect(0, 0, 100, 40)},
      {"stretch hooks, left", 100, 40, blPictureLeft, {60, 16}, {16, 16}, 4, true, true, Rect(20, 12, 36, 28),
       Rect(40, 12, 80, 28)},
      {"stretch hooks, right", 100, 40, blPictureRight, {60, 16}, {16, 16}, 4, true, true, Rect(64, 12, 80, 28),
       Rect(20, 12, 60, 28)},
      {"stretch hooks, top", 100, 40, blPictureTop, {40, 32}, {16, 16}, 4, true, true, Rect(30, 4, 70, 20),
       Rect(30, 24, 70, 36)},
      {"stretch hooks, bottom", 100, 40, blPictureBottom, {40, 32}, {16, 16}, 4, true, true, Rect(30, 20, 70, 36),
       Rect(30, 4, 70, 16)},
      {"stretch hooks, text in picture", 100, 40, blTextInPicture, {40, 16}, {16, 16}, 4, true, true,
       Rect(30, 12, 70, 28), Rect(0, 0, 100, 40)},
      {"odd spare scales the picture by a pixel", 25, 15, blTextInPicture, {}, {10, 10}, 4, false, false,
       Rect(7, 2, 18, 13), kNone},
      {"overhanging, 50 wide", 50, 20, blPictureLeft, {68, 24}, {24, 24}, 4, false, true, Rect(-9, -2, 15, 22),
       Rect(19, -2, 59, 22)},
      {"overhanging, 49 wide: -19 halves to -9", 49, 20, blPictureLeft, {68, 24}, {24, 24}, 4, false, true,
       Rect(-9, -2, 15, 22), Rect(19, -2, 58, 22)},
      {"caption hidden: placed by the picture alone", 100, 40, blPictureLeft, {}, {16, 16}, 4, false, false,
       Rect(42, 12, 58, 28), kNone},
      {"space 0: caption starts on the picture's edge", 100, 40, blPictureTop, {40, 28}, {16, 16}, 0, false, true,
       Rect(42, 6, 58, 22), Rect(30, 22, 70, 34)},
      {"no picture: caption in the content block", 100, 40, blPictureLeft, {40, 12}, {0, 0}, 4, false, true, kNone,
       Rect(30, 14, 70, 26)},
      {"no picture, over the whole control", 100, 40, blTextInStretchPicture, {40, 12}, {0, 0}, 4, false, true,
       kNone, Rect(0, 0, 100, 40)},
      {"unknown layout paints nothing", 100, 40, static_cast<TFsImageButtonLayout>(6), {40, 16}, {16, 16}, 4, false,
       true, kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLayoutButton b;
    b.SetBounds(0, 0, c.w, c.h);
    b.SetLayout(c.layout);
    // A content size of 0 x 0 in the table turns the override off, and the button then measures
    // its own content from the picture size and the caption.
    b.HasContent = c.content != TSize{};
    b.Content = c.content;
    b.Picture = c.picture;
    b.SetSpace(c.space);
    b.HStretch = b.VStretch = c.stretch;
    b.SetShowCaption(c.showCaption);
    TRect caption = PaintAndFindCaption(b);
    // Where no picture is expected, the hook must not be called at all; a call with an empty
    // rectangle would also fail here.
    EXPECT_EQ(b.Drawn, c.pictureRect == kNone ? std::vector<TRect>{} : std::vector<TRect>{c.pictureRect});
    EXPECT_EQ(caption, c.captionRect);
  }
}

// Drawing the caption and measuring it are separate steps, and each layout places the text in its
// own way, so the marker rule is tried in all six.
TEST(FsImageButtonLayout, AmpersandsMarkTheAcceleratorInEveryLayout) {
  // The ink of Caption on a button 200 x 60 with a 10 x 10 picture that
  // leaves no ink of its own.
  auto ink = [](TFsImageButtonLayout Layout, const String& Caption) {
    TLayoutButton b;
    b.SetBounds(0, 0, 200, 60);
    b.SetLayout(Layout);
    b.Picture = {10, 10};
    b.Font()->SetName(u"DejaVu Sans");
    b.Font()->SetHeight(-20);
    b.SetCaption(Caption);
    TTestSurface s(200, 60);
    {
      TCairoPtr cr(cairo_create(s.Surface.get()));
      TDeviceContext dc(cr.get(), {0, 0}, Rect(0, 0, 200, 60));
      b.Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
    }
    return s.Ink();
  };
  for (TFsImageButtonLayout layout : {blPictureLeft, blPictureRight, blPictureTop, blPictureBottom,
                                      blTextInPicture, blTextInStretchPicture}) {
    SCOPED_TRACE(static_cast<int>(layout));
    const TRect plain = ink(layout, u"AB");
    const TRect marked = ink(layout, u"&AB");
    EXPECT_NEAR(marked.Width(), plain.Width(), 1) << "an ampersand alone is not drawn";
    // The underline sits below the letters, so it shows as ink reaching further down than the
    // plain text does.
    EXPECT_GT(marked.Bottom, plain.Bottom) << "and underlines the character after it";
    // The extra width over "AB" is that of one drawn ampersand. Four in a row make two pairs, so
    // the next line must come to twice as much.
    const Integer one = ink(layout, u"A&&B").Width() - plain.Width();
    const Integer two = ink(layout, u"A&&&&B").Width() - plain.Width();
    EXPECT_GT(one, 5) << "a double ampersand draws one";
    EXPECT_NEAR(two, 2 * one, 1);
  }
}

TEST(FsImageButtonLayout, PaintsBackgroundPictureCaptionAndRestoresTheCanvasOnFailure) {
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "picture throws" : "all well");
    std::vector<std::string> log;
    TLogDrawable background;
    background.Log = &log;
    TLayoutButton b;
    b.SetBounds(0, 0, 40, 20);
    b.Picture = {10, 10};
    b.SetCaption(u"Go");
    b.Log = &log;
    b.Throws = throws;
    b.SetBackground(&background);
    struct TCanvasLog : TObject {
      std::vector<std::string>* Log;
      void Changed(TObject*) { Log->push_back("caption"); }
    } canvasLog;
    canvasLog.Log = &log;
    b.Canvas()->SetOnChange(Event<&TCanvasLog::Changed>(&canvasLog));
    TTestSurface s(40, 20);
    if (throws) {
      // The exception must leave the paint handler and not be swallowed there, and the caption
      // must not be drawn after it.
      EXPECT_THROW(b.Perform(WM_PAINT, reinterpret_cast<WPARAM>(s.DC()), 0), Exception);
      EXPECT_EQ(log, (std::vector<std::string>{"background", "picture"}));
    } else {
      b.Perform(WM_PAINT, reinterpret_cast<WPARAM>(s.DC()), 0);
      EXPECT_EQ(log, (std::vector<std::string>{"background", "picture", "caption"}));
    }
    // Holds after both outcomes: the canvas has let go of the paint handle and its lock is
    // released. A lock left behind by the failing paint would show here as a count above 0.
    EXPECT_FALSE(b.Canvas()->HandleAllocated());
    EXPECT_EQ(b.Canvas()->LockCount(), 0);
    b.SetBackground(nullptr);
  }
}

TEST(FsImageButtonLayout, PictureHooksAreAbstractInTheBase) {
  TBareButton b;
  b.SetBounds(0, 0, 10, 10);
  TTestSurface s(10, 10);
  EXPECT_THROW(b.Perform(WM_PAINT, reinterpret_cast<WPARAM>(s.DC()), 0), EAbstractError);
  // The abstract hook throws in the middle of painting, and the lock must be given back on that
  // path too.
  EXPECT_EQ(b.Canvas()->LockCount(), 0);
}

namespace {

class TKitForm : public TForm {
  DECLARE_CLASS(TKitForm, TForm)
 public:
  explicit TKitForm(TComponent* AOwner) : TForm(AOwner) {}
  void btQueryClick(TObject*) { ++Clicks; }
  // Filled by the form reader through the field registered under this name, so it stays null if
  // the name in the text does not match.
  TFsImageButton* btQuery = nullptr;
  int Clicks = 0;
};

class TKitBackground : public TFsDrawable {
  DECLARE_CLASS(TKitBackground, TFsDrawable)
 public:
  explicit TKitBackground(TComponent* AOwner) : TFsDrawable(AOwner) {}
  void Draw(TCanvas*, const TRect&) override {}
};

}  // namespace

TEST_F(FsImageButtonTest, ReadsAndWritesItsPropertiesInFormResources) {
  // The text names a field and a method of the form. The reader can turn those names into a member
  // and a handler only after this registration, so it must come before the reading.
  RegisterClass<TKitForm>().Field("btQuery", &TKitForm::btQuery).Method<&TKitForm::btQueryClick>("btQueryClick");
  RegisterClass<TKitBackground>();
  // Static, so the pointers given to RegisterResource stay valid after this test has ended.
  static const TBytes normal = EncodePng(TTestPng(60, 20, 8, 2, TBytes(60 * 20 * 3, 0x40)));  // opaque
  // Half-transparent on purpose: loading it turns the picture's Transparent on, and the False
  // written later in the form text has something to undo.
  static const TBytes over = SolidPng(70, 24, 0x80000000 | kOver);
  RegisterResource(u"kit_normal.png", normal.data(), normal.size());
  RegisterResource(u"kit_over.png", over.data(), over.size());
  // The order of the lines matters. AllowDown comes before Down, or the latch would be refused,
  // and Transparent comes after the picture data, or the load would overwrite it. The second
  // button sets Down without AllowDown to show that refusal.
  const std::string_view text = R"(object FmKit: TKitForm
  object bg: TKitBackground
  end
  object btQuery: TFsImageButton
    Left = 10
    Top = 20
    Width = 60
    Height = 20
    Layout = blPictureLeft
    Caption = 'Query'
    OnClick = btQueryClick
    AllowDown = True
    Background = bg
    Down = True
    Group = 3
    Picture.Picture.Data = 'kit_normal.png'
    Picture.TransparentColor = clPurple
    MouseOverPicture.Picture.Data = 'kit_over.png'
    MouseOverPicture.TransparentColor = clRed
    MouseOverPicture.Transparent = False
  end
  object btPlain: TFsImageButton
    Down = True
  end
end
)";
  auto* form = new TKitForm(nullptr);
  ReadComponentFromText(text, form, u"kit.txt");
  TFsImageButton* b = form->btQuery;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Layout(), blPictureLeft);
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(b->Group(), 3);
  EXPECT_EQ(b->Background(), form->FindComponent(u"bg"));
  EXPECT_EQ(b->Picture()->Width(), 60);
  EXPECT_EQ(b->MouseOverPicture()->Width(), 70);
  EXPECT_FALSE(b->MouseOverPicture()->Transparent()) << "read after the picture, the setting wins";
  EXPECT_EQ(b->MouseOverPicture()->TransparentColor(), clRed);
  // Calls the handler directly, with no window or pointer, just to prove that the name was bound
  // to this form's method.
  b->OnClick()(b);
  EXPECT_EQ(form->Clicks, 1);
  auto* plain = dynamic_cast<TFsImageButton*>(form->FindComponent(u"btPlain"));
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->Down()) << "Down latches only with AllowDown";

  const std::string written = WriteComponentToText(form);
  // Some values appear although they equal those of a fresh button, such as Group = 0, Down =
  // False and the purple colour keys. The picture data goes out as the resource name it was read
  // from and not as bytes.
  for (const char* line : {"Layout = blPictureLeft", "AllowDown = True", "Background = bg", "Group = 3",
                           "Picture.Picture.Data = 'kit_normal.png'", "DisablePicture.TransparentColor = clPurple",
                           "MouseOverPicture.TransparentColor = clRed", "MouseDownPicture.TransparentColor = clPurple",
                           "AllowDown = False", "Down = False", "Group = 0", "OnClick = btQueryClick"}) {
    EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
  }
  // These are left out because they hold their defaults. The space and equals sign in "Transparent
  // =" keep it from matching the TransparentColor lines, which are written.
  for (const char* line : {"Space", "ShowCaption", "Transparent =", "Layout = blTextInStretchPicture"}) {
    EXPECT_EQ(written.find(line), std::string::npos) << line << " in\n" << written;
  }
  delete form;
}

TEST_F(FsImageButtonTest, StatesMatchGolden) {
  // A rounded 80 x 28 skin with clear corners, a gradient and a darker
  // rim, in the state's colour; the caption in white over it.
  auto skin = [](std::uint32_t Colour) {
    return EncodeRgba(80, 28, [Colour](std::uint32_t x, std::uint32_t y) -> std::uint32_t {
      bool corner = (x < 2 || x > 77) && (y < 2 || y > 25);
      // Clear corners let the form show through, so the golden image also covers transparency in
      // the stretched picture.
      if (corner) return 0;
      bool rim = x == 0 || y == 0 || x == 79 || y == 27;
      // Scales by a percentage and caps at 255. On row 1 the body uses 130 - 2 = 128 percent, so a
      // blue of 240 would become 307 and is held at 255, not spilling into the next channel.
      auto scale = [](std::uint32_t c, int num) {
        std::uint32_t r = ((c >> 16) & 0xFF) * num / 100, g = ((c >> 8) & 0xFF) * num / 100, b = (c & 0xFF) * num / 100;
        return (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
      };
      return 0xFF000000 | scale(Colour, rim ? 60 : 130 - static_cast<int>(y) * 2);
    });
  };
  auto* b = new TProbeButton(Form);
  b->SetParent(Form);
  b->SetBounds(20, 20, 80, 28);
  b->Picture()->Picture()->LoadFromData(skin(kNormal));
  b->MouseOverPicture()->Picture()->LoadFromData(skin(kOver));
  b->MouseDownPicture()->Picture()->LoadFromData(skin(kPressed));
  b->DisablePicture()->Picture()->LoadFromData(skin(kDisabled));
  b->SetCaption(u"Query");
  b->Font()->SetColor(clWhite);
  THeadlessWindow& w = Show();

  // A cell is the 80 x 28 button with a margin of 4 on each side.
  constexpr int kCell = 88, kCellHeight = 36;
  TSurfacePtr strip(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCell * 4, kCellHeight));
  TCairoPtr cr(cairo_create(strip.get()));
  auto capture = [&](int Index) {
    cairo_save(cr.get());
    // The snapshot is larger than a cell, so without this clip each capture would paint over its
    // neighbours. The save and restore around it keep the clips from adding up to an empty area.
    cairo_rectangle(cr.get(), Index * kCell, 0, kCell, kCellHeight);
    cairo_clip(cr.get());
    // Moves window point (16, 16) to the cell's corner. The button stands at (20, 20), which
    // leaves the margin of 4.
    cairo_set_source_surface(cr.get(), w.Snapshot(), Index * kCell - 16, -16);
    cairo_paint(cr.get());
    cairo_restore(cr.get());
  };
  capture(0);
  w.MouseMove(60, 34);
  capture(1);
  w.MouseDown(mbLeft, 60, 34);
  capture(2);
  // Released before disabling, so the last cell is taken with no button held.
  w.MouseUp(mbLeft, 60, 34);
  b->SetEnabled(false);
  capture(3);
  // The drawing context is dropped before the flush, so nothing is left to be drawn when the strip
  // is compared.
  cr.reset();
  cairo_surface_flush(strip.get());
  EXPECT_TRUE(MatchesGolden(strip.get(), "fs_image_button_states"));
}

namespace {

// Counts an action's OnExecute and OnUpdate, and may change the action in
// its OnUpdate as a form does.
struct TActionProbe : TObject {
  int Executes = 0, Updates = 0;
  std::function<void(TCustomAction*)> OnUpdate;
  void Execute(TObject*) { ++Executes; }
  void Update(TObject* Sender) {
    ++Updates;
    // The sender of an update is the action itself, and changing it here is how a form would
    // switch its commands on and off.
    if (OnUpdate) OnUpdate(static_cast<TCustomAction*>(Sender));
  }
};

}  // namespace

TEST_F(FsImageButtonTest, AnActionLendsTheButtonItsLookAndRunsOnClick) {
  auto* b = AddButton();
  auto* list = new TActionList(Form);
  auto* action = new TAction(Form);
  action->SetActionList(list);
  TActionProbe probe;
  action->SetOnExecute(Event<&TActionProbe::Execute>(&probe));
  action->SetOnUpdate(Event<&TActionProbe::Update>(&probe));
  action->SetCaption(u"Go");
  action->SetHint(u"Looks it up");
  b->SetAction(action);
  EXPECT_EQ(b->Caption(), u"Go");
  EXPECT_EQ(b->Hint(), u"Looks it up");

  // Later changes of the action flow to the button, each as it happens.
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<bool()> shown;
  } cases[] = {
      {"caption", [&] { action->SetCaption(u"Query"); }, [&] { return b->Caption() == u"Query"; }},
      {"hint", [&] { action->SetHint(u"New hint"); }, [&] { return b->Hint() == u"New hint"; }},
      {"disabled", [&] { action->SetEnabled(false); }, [&] { return !b->Enabled(); }},
      {"enabled", [&] { action->SetEnabled(true); }, [&] { return b->Enabled(); }},
      {"hidden", [&] { action->SetVisible(false); }, [&] { return !b->Visible(); }},
      {"shown", [&] { action->SetVisible(true); }, [&] { return b->Visible(); }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_TRUE(c.shown()) << c.name;
  }
  // A caption the button was given itself is no longer the action's.
  b->SetCaption(u"Own");
  // The button's caption no longer equals the action's, which breaks the link for the caption, so
  // this change must not overwrite it.
  action->SetCaption(u"Later");
  EXPECT_EQ(b->Caption(), u"Own");

  THeadlessWindow& w = Show();
  w.Click(30, 20);
  EXPECT_EQ(probe.Executes, 1) << "a click executes the action";
  action->SetEnabled(false);
  w.Click(30, 20);
  EXPECT_EQ(probe.Executes, 1) << "a disabled action does not run";
  action->SetEnabled(true);
  TClickProbe own;
  b->SetOnClick(Event<&TClickProbe::Click>(&own));
  w.Click(30, 20);
  EXPECT_EQ(own.Clicks, 1) << "the button's own OnClick goes first";
  // Still one: a handler of the button's own runs in place of the action and not in addition to
  // it.
  EXPECT_EQ(probe.Executes, 1);
  b->SetOnClick(nullptr);

  // OnUpdate runs when the loop goes idle, not while events wait.
  probe.Updates = 0;
  probe.OnUpdate = [](TCustomAction* A) { A->SetEnabled(false); };
  // An empty event is enough to keep the queue busy. The first HandleMessage takes it and does not
  // go idle; the second finds nothing waiting and runs the update.
  Headless().Post([] {});
  Application->HandleMessage();
  EXPECT_EQ(probe.Updates, 0) << "an event waited";
  Application->HandleMessage();
  EXPECT_EQ(probe.Updates, 1);
  EXPECT_FALSE(b->Enabled()) << "what OnUpdate set reaches the button";

  // An action freed first leaves no link behind.
  delete action;
  EXPECT_EQ(b->Action(), nullptr);
  // Clicks and lets the loop run once more after the action is gone, which would go wrong if the
  // button or the list still pointed at it.
  w.Click(30, 20);
  Application->HandleMessage();
  EXPECT_EQ(list->ActionCount(), 0);
}
