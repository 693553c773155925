/*
 * Checks what the application's main form tells assistive technologies: how its controls are
 * described, which clicks and text edits they accept from outside, and which events report a
 * change. The fixture starts the application, and the tests then work through the form Fm, the
 * headless window and the headless backend. A control's accessible id is its address cast to
 * TAccessibleId; an event about the window's own children carries 0. Tests of events first run an
 * update and take what is queued, so that what they compare comes from their own steps.
 */
#include <algorithm>
#include <map>

#include "AppFixture.h"
#include "controls/Accessibility.h"
#include "core/Messages.h"

class AppAccessibilityTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Start();
  }
  // One expected control. Role, states and actions are kept as words, so a failed comparison can
  // be read without looking up enumerators.
  struct Row {
    TControl* control;
    std::string role, name, states, actions;
  };
  static std::string RoleName(TAccessibleRole Role) {
    // Indexed by the enumerator's value: the names must stand in the order of TAccessibleRole, and
    // a new role needs its name at the same place.
    static const char* names[] = {"frame", "label", "entry", "push button", "link", "document"};
    return names[Role];
  }
  static std::string States(TAccessibleStates States) {
    // In the order of TAccessibleStateItem up to asPassword, the last one tried. The words are
    // joined in this order, so a row must list its states the same way: "visible enabled", not
    // "enabled visible".
    static const char* names[] = {"visible", "showing", "enabled", "focusable", "focused", "editable", "password"};
    std::string s;
    for (int i = 0; i <= asPassword; ++i)
      if (States.Contains(static_cast<TAccessibleStateItem>(i))) s += s.empty() ? names[i] : std::string(" ") + names[i];
    return s;
  }
  // Every exposed control of the window against Rows: nothing more,
  // nothing less, and each described as its row says.
  void ExpectDescription(const std::vector<Row>& Rows) {
    // The nodes are indexed by id, and each row takes its match out; whatever is left at the end
    // was exposed without being expected. It follows that a control may have one row only, as a
    // second would find nothing.
    std::map<TAccessibleId, TAccessibleNode> seen;
    for (TAccessibleNode& node : Window().AccessibleNodes()) seen[node.Id] = node;
    for (const Row& row : Rows) {
      TAccessibleNode node;
      // The form is described directly, because its row is not looked up among the window's nodes.
      if (row.control == Fm) {
        ASSERT_TRUE(DescribeControl(*Fm, node));
      } else {
        auto it = seen.find(reinterpret_cast<TAccessibleId>(row.control));
        // A failed ASSERT leaves this helper, not the test that called it: the remaining rows and
        // the leftovers then go unchecked, while the test runs on.
        ASSERT_NE(it, seen.end()) << ToUtf8(row.control->Name()) << " not exposed";
        node = it->second;
        seen.erase(it);
      }
      std::string actions;
      for (const String& a : node.Actions) actions += ToUtf8(a);
      EXPECT_EQ(RoleName(node.Role), row.role) << ToUtf8(row.control->Name());
      EXPECT_EQ(ToUtf8(node.Name), row.name) << ToUtf8(row.control->Name());
      EXPECT_EQ(States(node.States), row.states) << ToUtf8(row.control->Name());
      EXPECT_EQ(actions, row.actions) << ToUtf8(row.control->Name());
    }
    for (auto& [id, node] : seen) ADD_FAILURE() << "exposed too: " << ToUtf8(node.Name);
  }
  std::string Host() { return ToUtf8(Fm->lbUrl->Caption()); }
};

TEST_F(AppAccessibilityTest, LookupWindowInBothModes) {
  const std::string on = "visible showing enabled";
  // Minimise, maximise and restore are hidden in this mode but still exposed: enabled, yet neither
  // visible nor showing.
  std::vector<Row> lookup = {
      {Fm, "frame", "Vantrope 增强版", on, ""},
      {Fm->etwanwan, "entry", "输入旺旺名称", on + " focusable focused editable", ""},
      {Fm->btQuery, "push button", "查询", on, "click"},
      {Fm->btnMinimize, "push button", "最小化", "enabled", "click"},
      {Fm->btnMaximize, "push button", "最大化", "enabled", "click"},
      {Fm->btnRestore, "push button", "还原", "enabled", "click"},
      {Fm->btnClose, "push button", "关闭", on, "click"},
      {Fm->lbTitle, "label", "Vantrope 增强版", on, ""},
      {Fm->lbUrl, "link", Host(), on, "click"},
      {Fm->imgBottomLogo, "link", "点击使用 更多工具", on, "click"},
  };
  ExpectDescription(lookup);

  Fm->showWeb(u"http://vantrope.test/g/#username=x");
  Headless().ProcessMessages();
  ASSERT_EQ(Fm->WindowState(), wsMaximized);
  // Starts from the lookup rows and changes what differs. Maximise keeps its hidden row, since a
  // maximised window offers Restore instead.
  std::vector<Row> browsing = lookup;
  for (Row& row : browsing) {
    if (row.control == Fm->btnMinimize || row.control == Fm->btnRestore) row.states = on;
    // The page covers the box and the Query button: there, but not showing.
    if (row.control == Fm->etwanwan) row.states = "visible enabled focusable focused editable";
    if (row.control == Fm->btQuery) row.states = "visible enabled";
  }
  browsing.push_back({Fm->wb1, "document", "http://vantrope.test/g/#username=x", on, ""});
  ExpectDescription(browsing);
}

TEST_F(AppAccessibilityTest, ClickActionDoesWhatAPointerClickDoes) {
  auto id = [](TControl* Control) { return reinterpret_cast<TAccessibleId>(Control); };
  THeadlessWindow& w = Window();

  // The box is still empty, so the click on Query must end in the message and must not create a
  // web view.
  ASSERT_TRUE(w.AccessibleAction(id(Fm->btQuery), 0));
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].Text, u"请先输入要查询的旺旺名");
  EXPECT_EQ(WebView(), nullptr);

  for (TControl* link : {static_cast<TControl*>(Fm->lbUrl), static_cast<TControl*>(Fm->imgBottomLogo)})
    ASSERT_TRUE(w.AccessibleAction(id(link), 0)) << ToUtf8(link->Name());
  // Both links lead to the same address, so the two clicks leave it twice in the list.
  EXPECT_EQ(Headless().ShellOpens(), std::vector<String>(2, Fm->VendorHomeAddress()));

  EXPECT_FALSE(w.AccessibleAction(id(Fm->btnMaximize), 0)) << "a hidden button takes no click";
  EXPECT_FALSE(w.AccessibleAction(id(Fm->btQuery), 1)) << "a button has one action";

  // The two numbers are the start and end of the range replaced; equal ones insert. "ab" goes in
  // at 0 and the next character at 1, between the two letters.
  ASSERT_TRUE(w.AccessibleReplaceText(id(Fm->etwanwan), 0, 0, u"ab"));
  ASSERT_TRUE(w.AccessibleReplaceText(id(Fm->etwanwan), 1, 1, u"名"));
  EXPECT_EQ(Fm->etwanwan->Text(), u"a名b");
  ASSERT_TRUE(w.AccessibleAction(id(Fm->btQuery), 0));
  ASSERT_NE(WebView(), nullptr);
  EXPECT_EQ(WebView()->Navigations().back(), Fm->LookupAddress(u"a名b"));
  EXPECT_EQ(Fm->WindowState(), wsMaximized);

  // The order matters, as a hidden button takes no click. The lookup left the window maximised, so
  // Restore is there first; restoring brings back Maximise, which was refused above.
  ASSERT_TRUE(w.AccessibleAction(id(Fm->btnRestore), 0));
  EXPECT_EQ(Fm->WindowState(), wsNormal);
  ASSERT_TRUE(w.AccessibleAction(id(Fm->btnMaximize), 0));
  EXPECT_EQ(Fm->WindowState(), wsMaximized);
  ASSERT_TRUE(w.AccessibleAction(id(Fm->btnMinimize), 0));
  EXPECT_EQ(Fm->WindowState(), wsMinimized);
}

TEST_F(AppAccessibilityTest, EntryTextCaretAndPasswordAsAScreenReaderReadsThem) {
  auto id = reinterpret_cast<TAccessibleId>(Fm->etwanwan);
  // Reads the nodes afresh at each call, so a check after a change sees the new state and not an
  // old copy.
  auto entry = [&] {
    for (TAccessibleNode& node : Window().AccessibleNodes())
      if (node.Id == id) return node;
    return TAccessibleNode{};
  };
  EXPECT_EQ(entry().Text, u"") << "the tip is not text";
  Window().Type(u"abc");
  TAccessibleNode node = entry();
  EXPECT_EQ(node.Text, u"abc");
  EXPECT_EQ(node.Caret, 3);
  // Shift+Left from 3 moves the caret to 2 and selects 2 to 3: the start stays the smaller number
  // even though the selection was made backwards.
  Window().Key(VK_LEFT, {ssShift});
  node = entry();
  EXPECT_EQ(node.Caret, 2);
  EXPECT_EQ(std::make_pair(node.SelStart, node.SelEnd), std::make_pair(2, 3));
  // The text has three characters, so an end of 9 must be refused as a whole and not cut down to
  // 3.
  EXPECT_FALSE(Window().AccessibleReplaceText(id, 2, 9, u"x")) << "past the end";

  Fm->etwanwan->SetPasswordChar(u'*');
  node = entry();
  // One mask character for each typed one: the length can be read, the text cannot.
  EXPECT_EQ(node.Text, u"***");
  EXPECT_TRUE(node.States.Contains(asPassword));
  Fm->etwanwan->SetReadOnly(true);
  EXPECT_FALSE(entry().States.Contains(asEditable));
  EXPECT_FALSE(Window().AccessibleReplaceText(id, 0, 0, u"x")) << "read-only";
}

// An event of Kind for Control, with Fields set on it.
template <class F>
TAccessibleEvent Event(TAccessibleEventKind Kind, TControl* Control, F Fields) {
  // Fields left alone keep the defaults of TAccessibleEvent, so an expected event has to name just
  // what differs from them.
  TAccessibleEvent e;
  e.Kind = Kind;
  e.Id = Control ? reinterpret_cast<TAccessibleId>(Control) : 0;
  Fields(e);
  return e;
}
TAccessibleEvent Showing(TControl* Control, bool Value) {
  return Event(aeStateChanged, Control, [&](TAccessibleEvent& e) {
    e.State = asShowing;
    e.Value = Value;
  });
}

TEST_F(AppAccessibilityTest, ChangesReachTheWindowAsEvents) {
  Window().RunUpdate();
  Window().TakeAccessibleEvents();
  Window().Type(u"a");
  std::vector<TAccessibleEvent> events = Window().TakeAccessibleEvents();
  // Holds events by reference, so assigning a new batch to it below changes what is searched.
  // Order and further events do not matter to this check.
  auto has = [&](TAccessibleEvent e) { return std::find(events.begin(), events.end(), e) != events.end(); };
  EXPECT_TRUE(has(Event(aeTextChanged, Fm->etwanwan, [](TAccessibleEvent& e) {
    e.Inserted = 1;
    e.NewText = u"a";
  })));
  EXPECT_TRUE(has(Event(aeCaretMoved, Fm->etwanwan, [](TAccessibleEvent& e) { e.Start = 1; })));

  Fm->showWeb(u"http://vantrope.test/g/#username=ab");
  Headless().ProcessMessages();
  Window().RunUpdate();
  events = Window().TakeAccessibleEvents();
  EXPECT_TRUE(has(Event(aeChildrenChanged, nullptr, [](TAccessibleEvent&) {}))) << "the page came";
  EXPECT_TRUE(has(Showing(Fm->btnMinimize, true)));
  EXPECT_TRUE(has(Showing(Fm->btnRestore, true)));
  // The entry is still visible in itself, but the page now covers it, so it must be told as no
  // longer showing.
  EXPECT_TRUE(has(Showing(Fm->etwanwan, false)));
}

// What a screen reader reads of the entry is told as it changes, when the
// mask comes or goes and when the tip takes the text's place; a caret move
// tells of the caret alone.
TEST_F(AppAccessibilityTest, EntryTextEventsFollowWhatIsRead) {
  TControl* entry = Fm->etwanwan;
  // Taking the events empties the queue, so each call returns the text changes since the one
  // before; other kinds are dropped.
  auto textEvents = [&] {
    std::vector<TAccessibleEvent> texts;
    for (const TAccessibleEvent& e : Window().TakeAccessibleEvents())
      if (e.Kind == aeTextChanged) texts.push_back(e);
    return texts;
  };
  // A list of exactly one event, so a change told twice or in pieces fails. From "a" to "*" it
  // expects one character deleted and one inserted, with both texts.
  auto changed = [&](const String& Old, const String& New) {
    return std::vector{Event(aeTextChanged, entry, [&](TAccessibleEvent& e) {
      e.Deleted = static_cast<Integer>(Old.size());
      e.Inserted = static_cast<Integer>(New.size());
      e.OldText = Old;
      e.NewText = New;
    })};
  };
  Window().RunUpdate();
  Window().TakeAccessibleEvents();
  Window().Type(u"a");
  EXPECT_EQ(textEvents(), changed(u"", u"a"));
  Fm->etwanwan->SetPasswordChar(u'*');
  // A change made from code is looked for after an update; the typing and the key press in this
  // test need none.
  Window().RunUpdate();
  EXPECT_EQ(textEvents(), changed(u"a", u"*")) << "the mask hides what was typed";
  Window().Key(VK_LEFT, {ssCtrl});
  EXPECT_EQ(textEvents(), std::vector<TAccessibleEvent>{}) << "a caret move changes no text";
  Fm->etwanwan->SetPasswordChar(0);
  Window().RunUpdate();
  EXPECT_EQ(textEvents(), changed(u"*", u"a"));
  Fm->etwanwan->SetText(u"");
  Window().RunUpdate();
  EXPECT_EQ(textEvents(), changed(u"a", u"")) << "the tip is not text";
}

// Nothing is worked out for assistive technologies before one looks at the
// window; from its first look on, it hears what changed since what it saw.
TEST_F(AppAccessibilityTest, ChangesAreToldFromTheFirstLook) {
  Window().RunUpdate();
  Window().TakeAccessibleEvents();
  // Puts the window back to the state in which nobody has looked, so the "a" typed next must leave
  // no event.
  Window().SetAccessibleWatched(false);
  Window().Type(u"a");
  EXPECT_EQ(Window().TakeAccessibleEvents(), std::vector<TAccessibleEvent>{}) << "nobody has looked";
  // This first look sees "a" and becomes what later changes are measured from: typing "b" must be
  // told as one character inserted at 1, not as "ab" inserted at 0.
  Window().AccessibleNodes();
  Window().Type(u"b");
  std::vector<TAccessibleEvent> events = Window().TakeAccessibleEvents();
  auto has = [&](TAccessibleEvent e) { return std::find(events.begin(), events.end(), e) != events.end(); };
  EXPECT_TRUE(has(Event(aeTextChanged, Fm->etwanwan, [](TAccessibleEvent& e) {
    e.Start = 1;
    e.Inserted = 1;
    e.NewText = u"b";
  })));
  EXPECT_FALSE(has(Event(aeChildrenChanged, nullptr, [](TAccessibleEvent&) {}))) << "the same controls as seen";
}

// A text read before is taken again only for the same text: a control made
// where a freed one was has the freed one's id, never its text.
TEST_F(AppAccessibilityTest, ATextReadBeforeIsTakenOnlyForTheSameText) {
  auto* first = new TEdit(Fm);
  auto* second = new TEdit(Fm);
  first->SetText(u"first");
  second->SetText(u"second");
  TAccessibleNode before, node;
  ASSERT_TRUE(DescribeControl(*first, before));
  // Stands in for a reused id: the node read from one control is offered while another is
  // described, and its text must not be taken over.
  ASSERT_TRUE(DescribeControl(*second, node, &before));
  EXPECT_EQ(node.Text, u"second") << "described as if it held the text read before";
  // Here the earlier node does belong to the control, and the text must come out the same.
  ASSERT_TRUE(DescribeControl(*first, node, &before));
  EXPECT_EQ(node.Text, u"first");
  delete first;
  delete second;
}
