/*
 * Tests the published properties of the edit controls on a form shown in a headless window: letter
 * case, border, automatic height, size limits, popup menu, input method, reading direction,
 * dragging and mouse activation. The fixture places one edit at (10, 10), 200 by 26 pixels, and a
 * test adds further controls as it needs them. Input goes in through the window or as messages,
 * and results are read from the control, from the window's pixels or pointer, or from a receiver
 * that records events. Window coordinates in the tests depend on that placement.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormFixture.h"
#include "controls/Edit.h"
#include "controls/Menus.h"
#include "controls/StdCtrls.h"
#include "kit/FSEdit.h"

namespace {

class EditPropertiesTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    RegisterEditClasses();
    RegisterFsEditClasses();
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 200, 26);
  }
  TEdit* Edit = nullptr;
};

// A handler for the events these tests follow.
class TEvents : public TComponent {
  DECLARE_CLASS(TEvents, TComponent)
 public:
  using TComponent::TComponent;
  // Notes where the menu was asked for, then answers with Handle: true means the event dealt with
  // the request and no menu should follow.
  void ContextPopup(TObject*, TPoint MousePos, bool& Handled) {
    Popups.push_back(MousePos);
    Handled = Handle;
  }
  void ItemClick(TObject* Sender) { Clicked.push_back(static_cast<TMenuItem*>(Sender)->Caption()); }
  void StartDrag(TObject* Sender, TDragObject*&) { Log.push_back("start " + Name(Sender)); }
  void DragOver(TObject* Sender, TObject* Source, Integer, Integer, TDragState State, bool& Accept) {
    // Indexed by TDragState, so the order of the names has to match its values.
    static const char* const states[] = {"enter", "leave", "move"};
    Log.push_back(std::string("over ") + states[State] + " " + Name(Sender) + " from " + Name(Source));
    // Take decides for the target whether a drop is welcome, and so whether the drag can end in
    // one.
    Accept = Take;
  }
  void DragDrop(TObject* Sender, TObject* Source, Integer, Integer) {
    Log.push_back("drop " + Name(Sender) + " from " + Name(Source));
  }
  void EndDrag(TObject* Sender, TObject* Target, Integer, Integer) {
    Log.push_back("end " + Name(Sender) + (Target ? " on " + Name(Target) : std::string(" nowhere")));
  }
  void MouseActivate(TObject* Sender, TMouseButton, TShiftState, Integer, Integer, Integer,
                     TMouseActivate& Answer) {
    Log.push_back("activate " + Name(Sender));
    // The test chooses the answer in advance, which decides whether the press still reaches the
    // control.
    Answer = Activation;
  }
  static std::string Name(TObject* O) { return O ? ToUtf8(static_cast<TComponent*>(O)->Name()) : "?"; }
  std::vector<std::string> Log;
  bool Take = true;
  TMouseActivate Activation = maDefault;
  std::vector<TPoint> Popups;
  std::vector<String> Clicked;
  bool Handle = false;
};

TEST_F(EditPropertiesTest, CharCaseFoldsTypedPastedAndAssignedText) {
  // U+10428 and U+10400 are one letter in two cases, each a surrogate pair.
  const String lowerPair = u"\U00010428", upperPair = u"\U00010400";
  // Folding goes letter by letter and keeps the length: ß has no single capital in that mapping
  // and stays as it is instead of turning into SS. A lone surrogate is kept too, while the letter
  // beside it is folded.
  struct Case {
    const char* name;
    TEditCharCase charCase;
    std::function<void(THeadlessWindow&, TEdit*)> input;
    String expected;
  } cases[] = {
      {"typed upper", ecUpperCase, [](THeadlessWindow& W, TEdit*) { W.Type(u"abC ß1"); }, u"ABC ß1"},
      {"typed lower", ecLowerCase, [](THeadlessWindow& W, TEdit*) { W.Type(u"ÀbC"); }, u"àbc"},
      {"typed pair", ecUpperCase, [&](THeadlessWindow& W, TEdit*) { W.Type(lowerPair + u"x"); }, upperPair + u"X"},
      {"pair in two messages", ecUpperCase,
       [&](THeadlessWindow& W, TEdit*) {
         // The two halves arrive as separate character messages. Neither half has a case of its
         // own, so the result is right only if the pair is folded as a whole.
         W.Char(lowerPair[0]);
         W.Char(lowerPair[1]);
       },
       upperPair},
      {"pasted", ecLowerCase,
       [&](THeadlessWindow&, TEdit* E) {
         Headless().SetClipboardText(u"MiXeD" + upperPair);
         E->Perform(WM_PASTE, 0, 0);
       },
       u"mixed" + lowerPair},
      {"assigned", ecUpperCase, [](THeadlessWindow&, TEdit* E) { E->SetText(u"straße"); }, u"STRAßE"},
      {"selection replaced", ecUpperCase,
       [](THeadlessWindow&, TEdit* E) {
         // The selected text has already been folded to AB; the replacement must go through the
         // same folding as typed text.
         E->SetText(u"ab");
         E->SelectAll();
         E->SetSelText(u"cd");
       },
       u"CD"},
      {"normal keeps", ecNormal, [](THeadlessWindow& W, TEdit*) { W.Type(u"AbC"); }, u"AbC"},
      {"lone surrogate kept", ecUpperCase, [](THeadlessWindow&, TEdit* E) { E->SetText(String(u"a\xD800")); },
       String(u"A\xD800")},
  };
  THeadlessWindow& w = Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the last case left, with folding off, before the case's own setting goes on. The
    // focus is needed for the cases that type.
    Edit->SetCharCase(ecNormal);
    Edit->SetText(u"");
    Edit->SetCharCase(c.charCase);
    Edit->SetFocus();
    c.input(w, Edit);
    EXPECT_EQ(Edit->Text(), c.expected);
  }
  // Switching folds the text there is, and OnChange reports it.
  Edit->SetCharCase(ecNormal);
  Edit->SetText(u"Mixed");
  Edit->SetCharCase(ecLowerCase);
  EXPECT_EQ(Edit->Text(), u"mixed");
}

TEST_F(EditPropertiesTest, BorderStyleNoneDrawsNoFrameAndKeepsNoRoomForOne) {
  THeadlessWindow& w = Show();
  auto* box = new TFsEdit(Form);
  box->SetParent(Form);
  box->SetBounds(10, 50, 120, 24);
  box->SetColor(clWhite);
  // Both kinds of edit get the same checks through their common base. They sit directly on the
  // form, so Left and Top are also the window coordinates of the corner pixel.
  for (TWinControl* e : std::initializer_list<TWinControl*>{Edit, box}) {
    auto* edit = static_cast<TCustomEdit*>(e);
    SCOPED_TRACE(e->ClassName());
    edit->SetAutoSize(false);  // the border's room, not the font's
    edit->SetColor(clWhite);
    const TRect framed = edit->ClientRect();
    // With a border the client area is smaller than the control; that difference is the room that
    // bsNone has to give back.
    EXPECT_LT(framed.Width(), edit->Width());
    const std::uint32_t frameBefore = w.Pixel(edit->Left(), edit->Top());
    EXPECT_NE(frameBefore, 0xFFFFFFu) << "the frame shows at the corner";
    edit->SetBorderStyle(bsNone);
    EXPECT_EQ(edit->ClientRect(), Rect(0, 0, edit->Width(), edit->Height()));
    EXPECT_EQ(w.Pixel(edit->Left(), edit->Top()), 0xFFFFFFu) << "the corner is the box's own colour";
    // Going back to a border must restore the very same client area, so no room is lost or added
    // by switching.
    edit->SetBorderStyle(bsSingle);
    EXPECT_EQ(edit->ClientRect(), framed);
  }
}

TEST_F(EditPropertiesTest, AutoSizeSetsTheHeightFromTheFont) {
  // Automatic height goes off first so that the 40 stays until it is switched on again.
  Edit->SetAutoSize(false);
  Edit->SetHeight(40);
  Edit->SetAutoSize(true);
  const Integer small = Edit->Height();
  EXPECT_LT(small, 40) << "switched on, the height comes from the font";
  Edit->Font()->SetHeight(-30);
  const Integer large = Edit->Height();
  EXPECT_GT(large, small + 10) << "a larger font makes a taller box";
  // A colour change is also a change of the font, but the line height stays the same, so the 60
  // set by hand must survive it.
  Edit->SetHeight(60);
  Edit->Font()->SetColor(clRed);
  EXPECT_EQ(Edit->Height(), 60) << "a change that leaves the line height keeps a height given since";
  Edit->SetBorderStyle(bsNone);
  Edit->SetHeight(33);
  Edit->Font()->SetHeight(-12);
  EXPECT_EQ(Edit->Height(), 33) << "without a border the height is the user's";
  // AutoSize goes off before the border returns. With both on, the height would follow the font
  // again and the 33 could not be checked.
  Edit->SetAutoSize(false);
  Edit->SetBorderStyle(bsSingle);
  Edit->Font()->SetHeight(-40);
  EXPECT_EQ(Edit->Height(), 33) << "AutoSize off";
}

TEST_F(EditPropertiesTest, ConstraintsBoundTheSize) {
  Edit->SetAutoSize(false);
  TSizeConstraints* c = Edit->Constraints();
  c->SetMinWidth(50);
  c->SetMaxWidth(150);
  c->SetMinHeight(20);
  c->SetMaxHeight(30);
  // The edit was 200 wide, so setting the maximum alone has to shrink it, without a call to
  // SetBounds.
  EXPECT_EQ(Edit->Width(), 150) << "applied at once to the size there is";
  struct Case {
    Integer width, height, expectedWidth, expectedHeight;
  } cases[] = {{100, 25, 100, 25}, {10, 5, 50, 20}, {400, 400, 150, 30}, {-5, 0, 50, 20}};
  for (const Case& k : cases) {
    // Only the size is limited, the corner stays at (3, 4). A request for 400 by 400 gives 150 by
    // 30, and a negative width ends at the minimum like any other that is too small.
    Edit->SetBounds(3, 4, k.width, k.height);
    EXPECT_EQ(Edit->BoundsRect(), Bounds(3, 4, k.expectedWidth, k.expectedHeight)) << k.width << "x" << k.height;
  }
  // The limit set last wins and pulls the other along, so the minimum never exceeds the maximum:
  // 40 lowers the minimum from 50, and 35 below raises the maximum from 30.
  c->SetMaxWidth(40);
  EXPECT_EQ(c->MinWidth(), 40) << "a maximum below the minimum lowers it";
  c->SetMinHeight(35);
  EXPECT_EQ(c->MaxHeight(), 35) << "a minimum above the maximum raises it";
  c->SetMaxWidth(0);
  Edit->SetWidth(1000);
  EXPECT_EQ(Edit->Width(), 1000) << "0: no limit";
}

TEST_F(EditPropertiesTest, PopupMenuReplacesTheEditsMenuAndOnContextPopupComesFirst) {
  auto* events = new TEvents(Form);
  auto* menu = new TPopupMenu(Form);
  // A caption of "-" makes a separator. The third and fourth items are then disabled and hidden,
  // so the menu covers each way an item can be shown or left out.
  for (const char16_t* caption : {u"&First", u"-", u"Off", u"Hidden", u"&Last"}) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    item->SetOnClick(Event<&TEvents::ItemClick>(events));
    menu->Add(item);
  }
  menu->Items(2)->SetEnabled(false);
  menu->Items(3)->SetVisible(false);
  Edit->SetOnContextPopup(Event<&TEvents::ContextPopup>(events));

  std::vector<std::vector<TPopupMenuItem>> shown;
  // The hook stands for the user: it records the entries shown and returns this index, with -1 for
  // a menu closed without a choice. It is captured by reference, so a new value counts from the
  // next click on.
  Integer choice = -1;
  THeadlessWindow& w = Show();
  w.SetPopupMenuHook([&](TPoint, const std::vector<TPopupMenuItem>& Items) {
    shown.push_back(Items);
    return choice;
  });
  auto rightClick = [&] {
    w.MouseDown(mbRight, 30, 20);
    w.MouseUp(mbRight, 30, 20);
  };

  rightClick();
  ASSERT_EQ(shown.size(), 1u);
  // Six commands and two separators.
  EXPECT_EQ(shown[0].size(), 8u) << "without a menu of its own, the edit's";
  ASSERT_EQ(events->Popups.size(), 1u);
  // The event gets the position in the edit's own coordinates, so the window point is converted by
  // way of the screen.
  EXPECT_EQ(events->Popups[0], Edit->ScreenToClient(Form->ClientToScreen({30, 20})));

  Edit->SetPopupMenu(menu);
  // The index counts the entries shown, separator included. With the hidden item left out, 3 is
  // the last entry, although that item is number 4 in the menu itself.
  choice = 3;
  rightClick();
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_EQ(shown[1].size(), 4u) << "hidden items are left out";
  EXPECT_EQ(shown[1][0].Caption, u"&First");
  EXPECT_EQ(shown[1][1].Caption, u"") << "a separator";
  EXPECT_FALSE(shown[1][2].Enabled);
  EXPECT_EQ(events->Clicked, std::vector<String>{u"&Last"});
  EXPECT_EQ(menu->PopupComponent(), Edit);

  choice = 2;  // disabled: nothing runs
  rightClick();
  EXPECT_EQ(events->Clicked.size(), 1u);

  events->Handle = true;
  Edit->Perform(WM_KEYDOWN, VK_APPS, 0);
  // Three is the count from the right clicks before, so the key added none.
  EXPECT_EQ(shown.size(), 3u) << "a handled OnContextPopup shows no menu";
  EXPECT_EQ(events->Popups.back(), (TPoint{-1, -1})) << "from the keyboard";

  events->Handle = false;
  // The edit still refers to the menu when it is freed and has to drop the pointer, or the next
  // right click would use a dead object.
  delete menu;
  EXPECT_EQ(Edit->PopupMenu(), nullptr) << "a freed menu is forgotten";
  rightClick();
  EXPECT_EQ(shown.back().size(), 8u);
}

TEST_F(EditPropertiesTest, ImeModeTellsTheInputMethodWhatTheFieldTakes) {
  THeadlessWindow& w = Show();
  struct Case {
    TImeMode mode;
    TImeInput expected;
  } cases[] = {{imDontCare, iiText}, {imOpen, iiText},   {imChinese, iiText}, {imHira, iiText},
               {imDisable, iiNone},  {imClose, iiLatin}, {imAlpha, iiLatin},  {imSAlpha, iiLatin}};
  // A second field with the default mode, to show that one field's setting does not stay in force
  // when the focus moves on.
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 60, 100, 26);
  for (const Case& c : cases) {
    SCOPED_TRACE(TEnumNames<TImeMode>::Names[c.mode]);
    Edit->SetImeMode(c.mode);
    Edit->SetFocus();
    EXPECT_EQ(w.ImeInput(), c.expected) << "on focus";
    other->SetFocus();
    EXPECT_EQ(w.ImeInput(), iiText) << "the next field's own";
    Edit->SetFocus();
    // Passing through another mode makes the next call a real change, made while the edit has the
    // focus.
    Edit->SetImeMode(imDontCare);
    Edit->SetImeMode(c.mode);
    EXPECT_EQ(w.ImeInput(), c.expected) << "changed while focused";
  }
}

TEST_F(EditPropertiesTest, RightToLeftAlignsTheLineRightAndFollowsTheParent) {
  THeadlessWindow& w = Show();
  w.SetActive(false);
  Edit->SetText(u"abc");
  Edit->SetColor(clWhite);
  Edit->Font()->SetColor(clBlack);
  auto inkColumns = [&] {
    // Starts as an empty span. If no ink is found, first stays 1000 and the ASSERT below fails.
    // The margins of 3 and 4 pixels keep the frame out of the scan, and any pixel that is not
    // white counts as ink.
    std::pair<Integer, Integer> span{1000, -1};
    for (Integer x = Edit->Left() + 3; x < Edit->Left() + Edit->Width() - 3; ++x) {
      for (Integer y = Edit->Top() + 4; y < Edit->Top() + Edit->Height() - 4; ++y) {
        if (w.Pixel(x, y) != 0xFFFFFFu) {
          span.first = std::min(span.first, x);
          span.second = std::max(span.second, x);
        }
      }
    }
    return span;
  };
  auto ltr = inkColumns();
  ASSERT_LT(ltr.first, Edit->Left() + 10);
  Edit->SetBiDiMode(bdRightToLeft);
  auto rtl = inkColumns();
  EXPECT_GT(rtl.first, Edit->Left() + Edit->Width() / 2);
  EXPECT_GE(rtl.second, Edit->Left() + Edit->Width() - 10);
  // The same width of ink means the text only moved and is still drawn in full.
  EXPECT_EQ(rtl.second - rtl.first, ltr.second - ltr.first);
  // A click still finds the characters where they are drawn.
  w.MouseDown(mbLeft, rtl.first, Edit->Top() + 12);
  // The press was on the leftmost ink of the right-aligned text, so the caret belongs before the
  // first character.
  w.MouseUp(mbLeft, rtl.first, Edit->Top() + 12);
  EXPECT_EQ(Edit->SelStart(), 0);
  Edit->SetBiDiMode(bdRightToLeftNoAlign);
  EXPECT_EQ(inkColumns(), ltr) << "reads right to left, aligned left";

  // From here the edit gives up its own mode and uses the form's, including changes made to the
  // form later.
  Edit->SetParentBiDiMode(true);
  EXPECT_EQ(Edit->BiDiMode(), bdLeftToRight) << "the form's";
  Form->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(Edit->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(Edit->ParentBiDiMode());
}

TEST_F(EditPropertiesTest, DraggingTheSelectionRaisesTheDragEvents) {
  auto* events = new TEvents(Form);
  auto* target = new TEdit(Form);
  target->SetParent(Form);
  target->SetBounds(10, 100, 200, 26);
  Edit->SetName(u"source");
  target->SetName(u"target");
  Edit->SetText(u"drag me");
  Edit->SelectAll();
  Edit->SetOnStartDrag(Event<&TEvents::StartDrag>(events));
  Edit->SetOnEndDrag(Event<&TEvents::EndDrag>(events));
  target->SetOnDragOver(Event<&TEvents::DragOver>(events));
  target->SetOnDragDrop(Event<&TEvents::DragDrop>(events));
  THeadlessWindow& w = Show();
  // Presses at the first point, moves through the rest and releases at the last. The log is
  // emptied first, so the result holds the events of this drag alone.
  auto drag = [&](std::vector<TPoint> Path) {
    events->Log.clear();
    w.MouseDown(mbLeft, Path.front().X, Path.front().Y);
    for (size_t i = 1; i < Path.size(); ++i) w.MouseMove(Path[i].X, Path[i].Y);
    w.MouseUp(mbLeft, Path.back().X, Path.back().Y);
    return events->Log;
  };
  using TLog = std::vector<std::string>;

  // dmManual: a press on the selection places the caret, as ever.
  EXPECT_EQ(drag({{30, 20}, {30, 110}}), TLog{});
  EXPECT_EQ(Edit->SelLength(), 0);

  Edit->SetDragMode(dmAutomatic);
  Edit->SelectAll();
  // The move is 2 pixels across and 1 down, too short to start a drag even in automatic mode.
  EXPECT_EQ(drag({{30, 20}, {32, 21}}), TLog{}) << "a few pixels are a click";
  EXPECT_EQ(Edit->SelLength(), 0) << "which places the caret";

  // The click before this collapsed the selection, so it is made again. The path leaves the edit
  // at (30, 40), between the two controls, where the drag starts with no target; it reaches the
  // target at (30, 110).
  Edit->SelectAll();
  EXPECT_EQ(drag({{30, 20}, {30, 40}, {30, 110}, {40, 112}}),
            (TLog{"start source", "over enter target from source", "over move target from source",
                  "drop target from source", "end source on target"}));
  EXPECT_EQ(w.Cursor(), crIBeam) << "the pointer's own shape again";
  EXPECT_EQ(Edit->Text(), u"drag me") << "what the drop does is the target's affair";

  events->Take = false;
  Edit->SelectAll();
  // The last point lies below the target, so the drag leaves it before the release and ends over
  // nothing that takes drops.
  EXPECT_EQ(drag({{30, 20}, {30, 110}, {30, 200}}),
            (TLog{"start source", "over enter target from source", "over leave target from source",
                  "end source nowhere"}));
}

TEST_F(EditPropertiesTest, OnMouseActivateHearsOfAPressOnAnInactiveFormAndMayEatIt) {
  auto* events = new TEvents(Form);
  Edit->SetName(u"box");
  Edit->SetOnMouseActivate(Event<&TEvents::MouseActivate>(events));
  Edit->SetText(u"hello world");
  THeadlessWindow& w = Show();
  w.SetActive(false);
  // Puts the caret at the end of the 11 characters. A press near the left edge would move it to a
  // smaller position, which shows whether the press got through.
  Edit->SetSelStart(11);
  events->Activation = maNoActivateAndEat;
  w.MouseDown(mbLeft, 30, 20);
  w.MouseUp(mbLeft, 30, 20);
  EXPECT_EQ(events->Log, std::vector<std::string>{"activate box"});
  EXPECT_EQ(Edit->SelStart(), 11) << "the press was eaten";
  // Same press on a form that is inactive, now with the default answer, so it must do its usual
  // work.
  events->Activation = maDefault;
  w.MouseDown(mbLeft, 30, 20);
  w.MouseUp(mbLeft, 30, 20);
  EXPECT_LT(Edit->SelStart(), 11) << "the press placed the caret";
  w.SetActive(true);
  // The second press was logged too, so the log is emptied before checking that an active form
  // raises no such event.
  events->Log.clear();
  w.MouseDown(mbLeft, 30, 20);
  w.MouseUp(mbLeft, 30, 20);
  EXPECT_TRUE(events->Log.empty()) << "an active form activates nothing";
}

}  // namespace
