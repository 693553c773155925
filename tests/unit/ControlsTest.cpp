/*
 * Exercises controls on a headless window: layout, hit testing, mouse capture, focus and keys,
 * timers, window state and the embedded browser. The probe classes append what they receive to
 * gEvents, and tests compare that list to check order as well as content. Input is sent through
 * the THeadlessWindow that Show() returns, so it takes the route from window to form to control.
 * The fixture clears the log in SetUp; tests clear it again where showing the window or earlier
 * steps may have added entries.
 */
#include <gtest/gtest.h>

#include "FormFixture.h"
#include "controls/ExtCtrls.h"
#include "controls/WebBrowser.h"
#include "controls/WinApi.h"

namespace {
std::vector<std::string> gEvents;

// A windowless control that logs pointer events. Positions are logged in its own coordinates: a
// press at 20,20 on the form is "down 10,10" for a probe placed at 10,10.
class TProbe : public TGraphicControl {
  DECLARE_CLASS(TProbe, TGraphicControl)
 public:
  TProbe(TComponent* Owner, const char* N) : TGraphicControl(Owner) { SetName(Str(N)); }
  // Enter and leave are picked out here, ahead of the inherited handling, and then passed on so
  // that the control still reacts as usual.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_MOUSEENTER) gEvents.push_back(ToUtf8(Name()) + " enter");
    if (Message.Msg == CM_MOUSELEAVE) gEvents.push_back(ToUtf8(Name()) + " leave");
    inherited::Dispatch(Message);
  }

 protected:
  void Click() override {
    gEvents.push_back(ToUtf8(Name()) + " click");
    inherited::Click();
  }
  void MouseDown(TMouseButton, TShiftState, Integer X, Integer Y) override {
    gEvents.push_back(ToUtf8(Name()) + " down " + std::to_string(X) + "," + std::to_string(Y));
  }
  void MouseUp(TMouseButton, TShiftState, Integer X, Integer Y) override {
    gEvents.push_back(ToUtf8(Name()) + " up " + std::to_string(X) + "," + std::to_string(Y));
  }
};

// A focusable control that shows how far a key gets: KeyDown sees it first, and DefaultHandler
// sees the key-down only if KeyDown left the key in place.
class TKeyProbe : public TWinControl {
  DECLARE_CLASS(TKeyProbe, TWinControl)
 public:
  using TWinControl::TWinControl;
  Word SwallowKey = 0;
  void DefaultHandler(TMessage& Message) override {
    if (Message.Msg == WM_KEYDOWN) gEvents.push_back("default keydown " + std::to_string(Message.WParam));
    if (Message.Msg == WM_CHAR) gEvents.push_back("default char " + std::to_string(Message.WParam));
    inherited::DefaultHandler(Message);
  }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    gEvents.push_back("keydown " + std::to_string(Key));
    // Setting Key to 0 marks it as handled, so the default handler gets no key-down. The character
    // message is separate and still arrives.
    if (Key == SwallowKey) Key = 0;
  }
  void DoEnter() override { gEvents.push_back(ToUtf8(Name()) + " enter"); }
  void DoExit() override { gEvents.push_back(ToUtf8(Name()) + " exit"); }
};

// A form that logs the system commands it hears and, if Keep, passes none
// of them on.
class TCommandProbe : public TForm {
  DECLARE_CLASS(TCommandProbe, TForm)
 public:
  using TForm::TForm;
  bool Keep = false;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_SYSCOMMAND) {
      // Logged before Keep is looked at, so a command that is kept shows up in the log as well.
      gEvents.push_back("command " + std::to_string(Message.WParam));
      if (Keep) return;
    }
    inherited::Dispatch(Message);
  }
};
}  // namespace

class ControlsTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    gEvents.clear();
  }
};

TEST_F(ControlsTest, AnchorsKeepDistancesToTheParentsEdges) {
  struct Case {
    const char* name;
    TAnchors anchors;
    TRect expected;  // after the form grows by 100 x 50
  } cases[] = {
      {"left top", {akLeft, akTop}, Bounds(10, 20, 30, 40)},
      {"right", {akTop, akRight}, Bounds(110, 20, 30, 40)},
      {"right bottom", {akRight, akBottom}, Bounds(110, 70, 30, 40)},
      {"left right", {akLeft, akTop, akRight}, Bounds(10, 20, 130, 40)},
      {"all four", {akLeft, akTop, akRight, akBottom}, Bounds(10, 20, 130, 90)},
      {"left bottom", {akLeft, akBottom}, Bounds(10, 70, 30, 40)},
  };
  for (const auto& c : cases) {
    auto* ctl = new TProbe(Form, "");
    ctl->SetParent(Form);
    ctl->SetBounds(10, 20, 30, 40);
    ctl->SetAnchors(c.anchors);
    // The form grows from 400 x 300 to 500 x 350. A control held on the right alone moves from 10
    // to 110; held on both sides it stays at 10 and widens from 30 to 130. Vertically the same
    // rule gives 70 for the top or 90 for the height.
    Form->SetBounds(Form->Left(), Form->Top(), 500, 350);
    EXPECT_EQ(ctl->BoundsRect(), c.expected) << c.name;
    // Back to the starting size, so the next control is anchored against the same 400 x 300.
    Form->SetBounds(Form->Left(), Form->Top(), 400, 300);
    delete ctl;
  }
}

TEST_F(ControlsTest, AlignmentFillsEdgesThenClientWithMargins) {
  auto* top = new TProbe(Form, "top");
  top->SetParent(Form);
  top->SetBounds(0, 0, 10, 31);
  top->SetAlign(alTop);
  auto* bottom = new TProbe(Form, "bottom");
  bottom->SetParent(Form);
  bottom->SetBounds(0, 0, 10, 22);
  bottom->SetAlign(alBottom);
  auto* client = new TProbe(Form, "client");
  client->SetParent(Form);
  // The margins count only with this switched on. One pixel left and right makes the client start
  // at 1 and end at 399 in a form 400 wide.
  client->SetAlignWithMargins(true);
  client->Margins()->SetLeft(1);
  client->Margins()->SetTop(0);
  client->Margins()->SetRight(1);
  client->Margins()->SetBottom(0);
  client->SetAlign(alClient);
  // The top strip takes 31 of the 300 pixels and the bottom one 22, which starts it at 278. The
  // client gets what lies between, 31 to 278. The widths of 10 set above are overridden by the
  // alignment.
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 400, 31));
  EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 278, 400, 22));
  EXPECT_EQ(client->BoundsRect(), Rect(1, 31, 399, 278));
  // Resizing the form must lay everything out again without further calls: 820 less 22 puts the
  // bottom strip at 798.
  Form->SetBounds(0, 0, 980, 820);
  EXPECT_EQ(client->BoundsRect(), Rect(1, 31, 979, 798));
  EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 798, 980, 22));
}

TEST_F(ControlsTest, ControlAtPosOrderAndFlags) {
  auto* under = new TProbe(Form, "under");
  under->SetParent(Form);
  under->SetBounds(0, 0, 100, 100);
  auto* over = new TProbe(Form, "over");
  over->SetParent(Form);
  over->SetBounds(50, 50, 100, 100);
  auto* window = new TKeyProbe(Form);
  window->SetParent(Form);
  window->SetBounds(90, 90, 20, 20);
  auto* inner = new TProbe(Form, "inner");
  inner->SetParent(window);
  inner->SetBounds(0, 0, 5, 5);

  // The point 60,60 lies in both probes, and 95,95 lies in both and in the windowed control as
  // well, so the answers depend on stacking and flags alone.
  EXPECT_EQ(Form->ControlAtPos({60, 60}, false), over) << "later above earlier";
  EXPECT_EQ(Form->ControlAtPos({10, 10}, false), under);
  EXPECT_EQ(Form->ControlAtPos({95, 95}, false), over) << "windowed ignored without the flag";
  EXPECT_EQ(Form->ControlAtPos({95, 95}, false, true), window) << "windowed above windowless";
  // The inner probe covers 90 to 95 on the form, as its parent starts at 90,90. That is why this
  // point is 91,91.
  EXPECT_EQ(Form->ControlAtPos({91, 91}, false, true, true), inner) << "all levels";
  over->SetEnabled(false);
  EXPECT_EQ(Form->ControlAtPos({60, 60}, false), under) << "disabled skipped";
  EXPECT_EQ(Form->ControlAtPos({60, 60}, true), over) << "disabled allowed";
  over->SetVisible(false);
  EXPECT_EQ(Form->ControlAtPos({60, 60}, true), under) << "hidden never counts";
  EXPECT_EQ(Form->ControlAtPos({300, 300}, true, true, true), nullptr);
}

TEST_F(ControlsTest, PointerEnterLeaveCaptureAndClickOrder) {
  auto* a = new TProbe(Form, "a");
  a->SetParent(Form);
  a->SetBounds(10, 10, 50, 50);
  auto* b = new TProbe(Form, "b");
  b->SetParent(Form);
  b->SetBounds(100, 10, 50, 50);
  THeadlessWindow& w = Show();
  gEvents.clear();
  w.MouseMove(20, 20);
  w.MouseDown(mbLeft, 20, 20);
  EXPECT_EQ(GetCaptureControl(), a);
  w.MouseMove(110, 20);  // dragged out: leave a, enter b, but a keeps the capture
  // The release goes to a, which holds the capture, at 110 less 10 = 100 across. It lies outside
  // a, so no click follows.
  w.MouseUp(mbLeft, 110, 20);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  w.MouseMove(30, 30);
  w.MouseDown(mbLeft, 30, 30);
  // Released inside a, though not at the same spot, so it is a click. The click is logged ahead of
  // the mouse-up.
  w.MouseUp(mbLeft, 31, 32);
  w.MouseLeave();
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a enter", "a down 10,10", "a leave", "b enter", "a up 100,10",
                                               "b leave", "a enter", "a down 20,20", "a click", "a up 21,22",
                                               "a leave"}));
}

TEST_F(ControlsTest, FreeingTheCaptureControlReleasesTheCapture) {
  auto* a = new TProbe(Form, "a");
  a->SetParent(Form);
  a->SetBounds(10, 10, 50, 50);
  THeadlessWindow& w = Show();
  w.MouseMove(20, 20);
  w.MouseDown(mbLeft, 20, 20);
  ASSERT_EQ(GetCaptureControl(), a);
  delete a;
  EXPECT_EQ(GetCaptureControl(), nullptr);
  // Moving and releasing after the delete checks that the window has dropped its references to a,
  // not just the capture.
  w.MouseMove(30, 30);  // nothing points at the freed control
  w.MouseUp(mbLeft, 30, 30);
}

TEST_F(ControlsTest, RunFocusesTheFirstControlInTabOrderAndKeysFollow) {
  auto* second = new TKeyProbe(Form);
  second->SetName(u"second");
  second->SetParent(Form);
  second->SetTabStop(true);
  auto* first = new TKeyProbe(Form);
  first->SetName(u"first");
  first->SetParent(Form);
  first->SetTabStop(true);
  // Created second but moved to the front of the tab order, so the focus has to follow the tab
  // order and not the order of creation.
  first->SetTabOrder(0);
  first->SwallowKey = VK_BACK;
  THeadlessWindow& w = Show();
  EXPECT_EQ(Form->ActiveControl(), first);
  gEvents.clear();
  w.Key(VK_BACK);  // swallowed key-down, its character still comes
  // Key codes name the key, characters what it types: without Shift the key 65 yields 97, a small
  // "a".
  w.Key('A');
  EXPECT_EQ(gEvents, (std::vector<std::string>{"keydown 8", "default char 8", "keydown 65", "default keydown 65",
                                               "default char 97"}));
  gEvents.clear();
  // Tab is used up in moving the focus, so neither probe logs a key-down for it; the exit comes
  // before the enter.
  w.Key(VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), second);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"first exit", "second enter"}));
}

TEST_F(ControlsTest, PerformIsSynchronousThroughTheControlsOwnDispatch) {
  auto* a = new TProbe(Form, "a");
  a->SetParent(Form);
  // The probe logs the event before Perform returns, with no window shown and no message loop run.
  a->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(gEvents, std::vector<std::string>{"a enter"});
  EXPECT_EQ(Form->Perform(WM_NCHITTEST, 0, 0), HTCLIENT);
}

TEST_F(ControlsTest, TimerTicksOnlyWhenNothingElseWaits) {
  auto* t = new TTimer(Form);
  // Event binds a method to an object by pointer, so the sink must outlive the timer's use of it;
  // the timer is deleted before the sink goes out of scope.
  struct TSink : TObject {
    std::vector<std::string>* log;
    void Tick(TObject*) { log->push_back("tick"); }
  } sink;
  sink.log = &gEvents;
  t->SetInterval(1);
  t->SetOnTimer(Event<&TSink::Tick>(&sink));
  // Both the posted call and the timer are ready once the clock moves by 1 ms; the posted one must
  // run first.
  Headless().Post([] { gEvents.push_back("posted"); });
  Headless().AdvanceTime(1);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"posted", "tick"}));
  t->SetEnabled(false);
  // Ten intervals pass with the timer off, and the log must still hold just the two entries.
  Headless().AdvanceTime(10);
  EXPECT_EQ(gEvents.size(), 2u);
  delete t;
}

TEST_F(ControlsTest, WindowStateAndRestoreBounds) {
  THeadlessWindow& w = Show();
  Headless().SetScreenSize({1920, 1080});
  // These are the bounds that SC_RESTORE must bring back at the end, after the form has been
  // maximized, minimized and maximized again.
  Form->SetBounds(470, 130, 980, 820);
  Form->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(Form->Handle()));
  EXPECT_EQ(Form->BoundsRect(), Rect(0, 0, 1920, 1080));
  Form->Perform(WM_SYSCOMMAND, SC_MINIMIZE | 3, 0);  // flags in the low bits don't matter
  EXPECT_EQ(Form->WindowState(), wsMinimized);
  w.WmSetState(wsMaximized);  // back from the taskbar, as it was
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  Form->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_EQ(Form->BoundsRect(), Bounds(470, 130, 980, 820));
}

TEST_F(ControlsTest, TheWindowStateIsWhatTheWindowManagerReports) {
  // Owned by Application rather than by the fixture's form, so the test deletes it itself.
  auto* form = new TCommandProbe(Application);
  form->Show();
  auto& w = *static_cast<THeadlessWindow*>(form->NativeWindow());
  // The form asks for this change itself, so no WM_SYSCOMMAND may be logged when the window
  // reports it.
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(w.State(), wsMaximized);
  EXPECT_TRUE(gEvents.empty()) << "the answer to the form's own request is no command";
  w.WmSetState(wsNormal);
  EXPECT_EQ(form->WindowState(), wsNormal);
  EXPECT_EQ(gEvents, std::vector<std::string>{"command " + std::to_string(SC_RESTORE)})
      << "the window manager's own change comes as the command that would have asked for it";

  gEvents.clear();
  form->Keep = true;
  w.WmSetState(wsMaximized);
  EXPECT_EQ(form->WindowState(), wsMaximized) << "a form that keeps the command still follows the window";
  // Minimizing by the window manager leaves no entry in the log; of these two changes just the
  // return to normal does, as SC_RESTORE.
  w.WmSetState(wsMinimized);
  w.WmSetState(wsNormal);
  EXPECT_EQ(form->WindowState(), wsNormal);
  // Here the command comes before any change, so keeping it prevents the change. In the calls
  // above the window had already changed, and the form's state had to follow.
  form->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(w.State(), wsNormal) << "a kept command asks nothing of the window";
  EXPECT_EQ(form->WindowState(), wsNormal);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"command " + std::to_string(SC_MAXIMIZE),
                                               "command " + std::to_string(SC_RESTORE),
                                               "command " + std::to_string(SC_MAXIMIZE)}));
  delete form;
}

TEST_F(ControlsTest, DeletingAWindowedChildLeavesNoTraceInItsParent) {
  auto* w = new TKeyProbe(Form);
  w->SetParent(Form);
  w->SetTabStop(true);
  THeadlessWindow& win = Show();
  ASSERT_EQ(Form->ActiveControl(), w);
  delete w;
  EXPECT_EQ(Form->ControlCount(), 0);
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  // With the only child gone, a stale focus pointer would be used here; the tab search below must
  // likewise find nothing.
  win.Key('A');  // goes to the form, not to the freed child
  EXPECT_EQ(Form->FindNextControl(nullptr, true), nullptr);
}

TEST_F(ControlsTest, ThePageLoadLineTakesTheBrowsersColourAsRedGreenBlue) {
  auto* browser = new TWebBrowser(Form);
  browser->SetParent(Form);
  // The colour is set before Navigate creates the view, so the browser has to remember it and hand
  // it over then.
  browser->SetProgressColor(static_cast<TColor>(0x0000FF));  // red, before the page exists
  browser->Navigate(u"http://example.test/");
  THeadlessWebView* view = Headless().WebViews().back();
  EXPECT_EQ(view->ProgressColor(), 0xFF0000u);
  // A TColor holds blue, green, red from the high byte down, and the view wants red first: FF DF
  // 80 becomes 80 DF FF. Three different bytes show that the outer two are swapped and green
  // stays.
  browser->SetProgressColor(static_cast<TColor>(0xFFDF80));
  EXPECT_EQ(view->ProgressColor(), 0x80DFFFu);
}

TEST_F(ControlsTest, APageOpenedBeforeTheWindowShowsAppearsWithIt) {
  auto* browser = new TWebBrowser(Form);
  browser->SetParent(Form);
  browser->Navigate(u"http://example.test/");
  THeadlessWebView* view = Headless().WebViews().back();
  EXPECT_FALSE(view->Visible());
  Show();
  EXPECT_TRUE(view->Visible());
  // Hiding the form must hide the view as well, although nothing is called on the browser itself.
  Form->Hide();
  EXPECT_FALSE(view->Visible());
}
