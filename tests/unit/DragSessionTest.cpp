/*
 * Drives a drag session over a form with one source shape and two targets, and checks the order of
 * the drag events, the pointer's shape and whether a release counts as a click. A receiver hooked
 * to the shapes writes its events as text into one log, which the tests empty as they go, so an
 * expectation covers only what happened since the last one. The first three tests call Press, Move
 * and Release directly, in the source's client coordinates. The last sends mouse input through the
 * window instead.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FormFixture.h"
#include "controls/DragSession.h"
#include "controls/ExtCtrls.h"

namespace {

// Logs the drag events as text and gives the answers a test asks for. Refuse and FreeOnOver hold
// control names, so a test can make one target refuse, or vanish during its own event, while the
// other behaves normally.
class TDragEvents : public TComponent {
  DECLARE_CLASS(TDragEvents, TComponent)
 public:
  using TComponent::TComponent;
  void StartDrag(TObject* Sender, TDragObject*&) { Log.push_back("start " + Name(Sender)); }
  void DragOver(TObject* Sender, TObject* Source, Integer, Integer, TDragState State, bool& Accept) {
    // TDragState is used directly as the index, so these names must stay in the order of its
    // values.
    static const char* const states[] = {"enter", "leave", "move"};
    const std::string name = Name(Sender);
    Log.push_back(std::string("over ") + states[State] + " " + name + " from " + Name(Source));
    Accept = !Refuse.count(name);
    // The delete comes last, when the event is logged and Accept is set, because Sender must not
    // be touched after it.
    if (FreeOnOver.count(name)) delete static_cast<TControl*>(Sender);
  }
  void DragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y) {
    Log.push_back("drop " + Name(Sender) + " from " + Name(Source) + " at " + std::to_string(X) + "," +
                  std::to_string(Y));
    // The source dies while the session is still inside Release, before an end event could be
    // raised for it.
    if (FreeSourceOnDrop) delete static_cast<TControl*>(Source);
  }
  void EndDrag(TObject* Sender, TObject* Target, Integer, Integer) {
    Log.push_back("end " + Name(Sender) + (Target ? " on " + Name(Target) : std::string(" nowhere")));
  }
  static std::string Name(TObject* O) { return ToUtf8(static_cast<TComponent*>(O)->Name()); }
  std::vector<std::string> Log;
  std::set<std::string> Refuse, FreeOnOver;
  bool FreeSourceOnDrop = false;
};

using TLog = std::vector<std::string>;

// A source and two targets side by side, 50 pixels square, 90 pixels
// apart: x 90 to 140 of the source's client area is over a, 190 to 240
// over b.
class DragSessionTest : public FormFixture {
 protected:
  // The base SetUp has to run first, since the shapes are created on its Form. The window is shown
  // once they are in place.
  void SetUp() override {
    FormFixture::SetUp();
    Events = new TDragEvents(Form);
    Source = Add(u"source", 10);
    A = Add(u"a", 100);
    B = Add(u"b", 200);
    Source->SetOnStartDrag(Event<&TDragEvents::StartDrag>(Events));
    Source->SetOnEndDrag(Event<&TDragEvents::EndDrag>(Events));
    Window = &Show();
  }
  TShape* Add(const String& Name, Integer Left) {
    auto* shape = new TShape(Form);
    shape->SetName(Name);
    shape->SetParent(Form);
    shape->SetBounds(Left, 10, 50, 50);
    shape->SetOnDragOver(Event<&TDragEvents::DragOver>(Events));
    shape->SetOnDragDrop(Event<&TDragEvents::DragDrop>(Events));
    return shape;
  }
  // Returns the log and leaves it empty, so events are not seen by two expectations.
  TLog Take() { return std::exchange(Events->Log, {}); }
  TDragSession& Session() { return Form->DragSession(); }

  TDragEvents* Events = nullptr;
  TShape* Source = nullptr;
  TShape* A = nullptr;
  TShape* B = nullptr;
  THeadlessWindow* Window = nullptr;
};

TEST_F(DragSessionTest, FollowsThePointerFromControlToControlAndDrops) {
  Events->Refuse = {"b"};
  Session().Press(*Source, {5, 5});
  EXPECT_TRUE(Session().Tracking(*Source));
  EXPECT_FALSE(Session().Tracking(*A));
  // This is 4 pixels from the press on both axes, still too few to start a drag.
  Session().Move({9, 1});
  EXPECT_EQ(Take(), TLog{}) << "a few pixels are not a drag yet";

  // One move both starts the drag and enters a: 95 less the 90 pixels between the shapes is 5,
  // inside a's width of 50.
  Session().Move({95, 10});
  EXPECT_EQ(Take(), (TLog{"start source", "over enter a from source"}));
  EXPECT_EQ(Window->Cursor(), crDrag);
  Session().Move({100, 12});
  EXPECT_EQ(Take(), TLog{"over move a from source"});
  Session().Move({195, 10});
  EXPECT_EQ(Take(), (TLog{"over leave a from source", "over enter b from source"}));
  EXPECT_EQ(Window->Cursor(), crNoDrop) << "b takes nothing";
  Session().Move({96, 10});
  EXPECT_EQ(Take(), (TLog{"over leave b from source", "over enter a from source"}));
  EXPECT_EQ(Window->Cursor(), crDrag);

  // The drop is reported in the target's coordinates, so x 96 of the source becomes 6 in a.
  EXPECT_FALSE(Session().Release({96, 10})) << "a drop is no click";
  EXPECT_EQ(Take(), (TLog{"drop a from source at 6,10", "end source on a"}));
  EXPECT_FALSE(Session().Tracking(*Source));
  EXPECT_EQ(Window->Cursor(), crDefault) << "the source's own pointer again";

  // Now the release happens over b, which still refuses: no drop event comes, and the end event
  // gets a null target.
  Session().Press(*Source, {5, 5});
  Session().Move({195, 10});
  Session().Release({195, 10});
  EXPECT_EQ(Take(), (TLog{"start source", "over enter b from source", "end source nowhere"}))
      << "a refused drop drops nowhere";
}

TEST_F(DragSessionTest, APressThatNeverDraggedIsAClick) {
  const struct {
    const char* name;
    void (*after)(TDragSession&, TControl&);
    bool click;
  } cases[] = {
      {"released where pressed", [](TDragSession&, TControl&) {}, true},
      {"moved less than the threshold",
       [](TDragSession& S, TControl&) {
         S.Move({8, 2});
       },
       true},
      {"the source lost the mouse", [](TDragSession& S, TControl& C) { S.CaptureLost(C); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session().Press(*Source, {5, 5});
    c.after(Session(), *Source);
    // The click column serves twice: a press that can still become a click is still tracked, and
    // one whose capture was lost is neither.
    EXPECT_EQ(Session().Tracking(*Source), c.click);
    EXPECT_EQ(Session().Release({5, 5}), c.click);
    EXPECT_FALSE(Session().Tracking(*Source));
    // Far enough to start a drag if the session still remembered the press.
    Session().Move({195, 10});
    EXPECT_EQ(Take(), TLog{}) << "no drag events at all";
  }
}

TEST_F(DragSessionTest, ControlsFreedByTheDragEventsAreLeftAlone) {
  // The control a is deleted inside its own enter event, so the fixture's A must not be used after
  // the next move. The later move to b then has no old target to send a leave to.
  Events->FreeOnOver = {"a"};
  Session().Press(*Source, {5, 5});
  Session().Move({95, 10});
  Session().Move({195, 10});
  EXPECT_EQ(Take(), (TLog{"start source", "over enter a from source", "over enter b from source"}))
      << "a freed target hears of no leave";

  Events->FreeSourceOnDrop = true;
  EXPECT_FALSE(Session().Release({195, 10}));
  EXPECT_EQ(Take(), TLog{"drop b from source at 5,10"}) << "a freed source ends nothing";
  Session().Move({195, 20});
  EXPECT_EQ(Take(), TLog{});
}

TEST_F(DragSessionTest, AnyControlWithAutomaticDragModeDragsFromAPress) {
  // The form's client area is the window's: the source's client (5, 5) is
  // (15, 15) here, a's (10, 10) is (110, 20).
  auto drag = [&] {
    // The second point is only 2 pixels away and starts nothing; the third enters a and the fourth
    // moves within it. Running the same path twice leaves the drag mode as the only difference.
    Window->MouseDown(mbLeft, 15, 15);
    Window->MouseMove(17, 16);
    Window->MouseMove(110, 20);
    Window->MouseMove(112, 20);
    Window->MouseUp(mbLeft, 112, 20);
    return Take();
  };
  EXPECT_EQ(drag(), TLog{}) << "dmManual";
  Source->SetDragMode(dmAutomatic);
  EXPECT_EQ(drag(), (TLog{"start source", "over enter a from source", "over move a from source",
                          "drop a from source at 12,10", "end source on a"}));
  EXPECT_FALSE(Session().Tracking(*Source));
}

}  // namespace
