/*
 * Checks which key presses and mouse buttons become browser commands and which keys a text box
 * keeps for itself. The first tests run hand-written tables through the lookup functions. Two
 * others walk BrowserKeys(), the list of command keys, so a row added there is tested without a
 * new case here. The last test types into a focused TEdit, which compares what EditKeepsKey says
 * with what a real edit box does. Apart from the find strip's own keys, a command key must not be
 * one the box keeps, or the two would compete for the same press.
 */
#include <gtest/gtest.h>

#include "FormFixture.h"
#include "controls/StdCtrls.h"
#include "core/Utf16.h"
#include "web/BrowserKeys.h"

namespace {
using C = TBrowserCommand;

// Modifier sets are compared as a whole in the tables below: kCtrlShift is a different case from
// kCtrl, and kNone is the empty set.
constexpr TShiftState kNone, kShift{ssShift}, kCtrl{ssCtrl}, kAlt{ssAlt}, kCtrlShift{ssCtrl, ssShift};
// Function key codes run in sequence from VK_F1, so F3 is two further on and F11 ten.
constexpr Word VK_F3 = VK_F1 + 2, VK_F5 = VK_F1 + 4, VK_F10 = VK_F1 + 9, VK_F11 = VK_F1 + 10;

// The fields after the focus are, in order, find strip open, full screen and loading; those left
// out are false. kStrip sets the first because the focus can be in the strip only while it is
// open.
const TBrowserState kPage, kBox{TKeyFocus::InputBox}, kStrip{TKeyFocus::FindStrip, true};
const TBrowserState kLoading{TKeyFocus::Page, false, false, true};
const TBrowserState kBoxLoading{TKeyFocus::InputBox, false, false, true};
const TBrowserState kFullLoading{TKeyFocus::Page, false, true, true};
const TBrowserState kEverything{TKeyFocus::Page, true, true, true};
// The strip is open but the focus is on the page. This separates the two conditions: Enter gives
// FindNext with kStrip and nothing with this state.
const TBrowserState kFindOpenOnPage{TKeyFocus::Page, true};
}  // namespace

// The order of the Escape cases matters as a set: kEverything has the strip, full screen and
// loading at once and must give CloseFind, kFullLoading drops the strip and gives LeaveFullScreen,
// and kLoading drops full screen too and gives Stop. The near misses guard against matching too
// loosely, for example taking Ctrl+Alt+Left for Alt+Left.
TEST(BrowserKeys, EachKeyGivesItsCommandWhereverTheFocusIs) {
  struct Case {
    const char* name;
    Word key;
    TShiftState shift;
    TBrowserState state;
    TBrowserCommand command;
  } cases[] = {
      {"Alt+Left", VK_LEFT, kAlt, kPage, C::Back},
      {"Alt+Left in the box", VK_LEFT, kAlt, kBox, C::Back},
      {"Alt+Left in the find strip", VK_LEFT, kAlt, kStrip, C::Back},
      {"Alt+Left with a mouse button held", VK_LEFT, TShiftState{ssAlt, ssLeft}, kPage, C::Back},
      {"Alt+Right", VK_RIGHT, kAlt, kBox, C::Forward},
      {"F5", VK_F5, kNone, kPage, C::Reload},
      {"Ctrl+R in the box", 'R', kCtrl, kBox, C::Reload},
      {"Shift+F5", VK_F5, kShift, kBox, C::ReloadBypassingCache},
      {"Ctrl+Shift+R", 'R', kCtrlShift, kPage, C::ReloadBypassingCache},
      {"Ctrl+F", 'F', kCtrl, kBox, C::Find},
      {"Ctrl+F with the strip open", 'F', kCtrl, kStrip, C::Find},
      {"F3", VK_F3, kNone, kPage, C::FindNext},
      {"Shift+F3", VK_F3, kShift, kStrip, C::FindPrevious},
      {"Enter in the strip", VK_RETURN, kNone, kStrip, C::FindNext},
      {"Shift+Enter in the strip", VK_RETURN, kShift, kStrip, C::FindPrevious},
      {"Ctrl+=", VK_OEM_PLUS, kCtrl, kBox, C::ZoomIn},
      {"Ctrl++ (shifted =)", VK_OEM_PLUS, kCtrlShift, kPage, C::ZoomIn},
      {"Ctrl+keypad +", VK_ADD, kCtrl, kPage, C::ZoomIn},
      {"Ctrl+-", VK_OEM_MINUS, kCtrl, kBox, C::ZoomOut},
      {"Ctrl+keypad -", VK_SUBTRACT, kCtrl, kPage, C::ZoomOut},
      {"Ctrl+0", '0', kCtrl, kBox, C::ZoomReset},
      {"Ctrl+keypad 0", VK_NUMPAD0, kCtrl, kPage, C::ZoomReset},
      {"Ctrl+P", 'P', kCtrl, kStrip, C::Print},
      {"F11", VK_F11, kNone, kBox, C::FullScreen},
      {"F11 in full screen", VK_F11, kNone, kFullLoading, C::FullScreen},
      // Escape: the find strip first, then full screen, then loading.
      {"Escape with everything", VK_ESCAPE, kNone, kEverything, C::CloseFind},
      {"Escape in the strip", VK_ESCAPE, kNone, kStrip, C::CloseFind},
      {"Escape in full screen while loading", VK_ESCAPE, kNone, kFullLoading, C::LeaveFullScreen},
      {"Escape while loading", VK_ESCAPE, kNone, kLoading, C::Stop},
      {"Escape in the box while loading", VK_ESCAPE, kNone, kBoxLoading, C::Stop},
      {"Escape on a loaded page", VK_ESCAPE, kNone, kPage, C::None},
      {"Shift+Escape while loading", VK_ESCAPE, kShift, kLoading, C::None},
      // What the box or the page keeps, and near misses.
      {"Enter in the box looks up", VK_RETURN, kNone, kBox, C::None},
      {"Enter on the page with the strip open", VK_RETURN, kNone, kFindOpenOnPage, C::None},
      {"Left in the box", VK_LEFT, kNone, kBox, C::None},
      {"Ctrl+Left in the box", VK_LEFT, kCtrl, kBox, C::None},
      {"Ctrl+Alt+Left (the desktop's)", VK_LEFT, TShiftState{ssCtrl, ssAlt}, kPage, C::None},
      {"Ctrl+Alt+R", 'R', TShiftState{ssCtrl, ssAlt}, kPage, C::None},
      {"keypad + in the box types", VK_ADD, kNone, kBox, C::None},
      {"= on the page", VK_OEM_PLUS, kNone, kPage, C::None},
      {"R typed in the strip", 'R', kNone, kStrip, C::None},
      {"Ctrl+A in the strip", 'A', kCtrl, kStrip, C::None},
      {"Backspace on the page", VK_BACK, kNone, kPage, C::None},
  };
  // The name goes into the failure text because several cases share a key code and the code alone
  // would not tell them apart.
  for (const auto& c : cases) EXPECT_EQ(BrowserKeyCommand(c.key, c.shift, c.state), c.command) << c.name;
}

TEST(BrowserKeys, TheBoxKeepsWhatItEditsWith) {
  struct Case {
    const char* name;
    Word key;
    TShiftState shift;
    // The two answers differ for Enter: a plain edit box has no use for it, while the input box
    // keeps it for its lookup. Elsewhere in this table they agree.
    bool edit;  // an edit box keeps it
    bool box;   // the input box keeps it
  } cases[] = {
      {"Left", VK_LEFT, kNone, true, true},
      {"Ctrl+Shift+Right", VK_RIGHT, kCtrlShift, true, true},
      {"Home", VK_HOME, kShift, true, true},
      {"Ctrl+End", VK_END, kCtrl, true, true},
      {"Delete", VK_DELETE, kNone, true, true},
      {"Ctrl+Backspace", VK_BACK, kCtrl, true, true},
      {"a letter", 'Q', kNone, true, true},
      {"a capital", 'Q', kShift, true, true},
      {"a digit", '7', kNone, true, true},
      {"a keypad digit", VK_NUMPAD0 + 7, kNone, true, true},
      {"keypad +", VK_ADD, kNone, true, true},
      {"=", VK_OEM_PLUS, kNone, true, true},
      {"+", VK_OEM_PLUS, kShift, true, true},
      {"Space", VK_SPACE, kNone, true, true},
      {"Ctrl+Space types a space", VK_SPACE, kCtrl, true, true},
      {"an input method's key", VK_PROCESSKEY, kNone, true, true},
      {"a character without a code", 0, kNone, true, true},
      {"Ctrl+A", 'A', kCtrl, true, true},
      {"Ctrl+Shift+Z", 'Z', kCtrlShift, true, true},
      {"Tab", VK_TAB, kShift, true, true},
      {"the menu key", VK_APPS, kNone, true, true},
      {"Shift+F10", VK_F10, kShift, true, true},
      {"Enter", VK_RETURN, kNone, false, true},
      {"Ctrl+Enter", VK_RETURN, kCtrl, false, true},
      {"Escape", VK_ESCAPE, kNone, false, false},
      {"Up", VK_UP, kNone, false, false},
      {"Page Down", VK_NEXT, kNone, false, false},
      {"F10", VK_F10, kNone, false, false},
      {"Ctrl+Tab", VK_TAB, kCtrl, false, false},
      {"Ctrl+B", 'B', kCtrl, false, false},
      {"Ctrl+-", VK_OEM_MINUS, kCtrl, false, false},
      {"Alt+Left", VK_LEFT, kAlt, false, false},
      {"Alt+a letter", 'Q', kAlt, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditKeepsKey(c.key, c.shift), c.edit) << c.name;
    EXPECT_EQ(InputBoxKeepsKey(c.key, c.shift), c.box) << c.name;
  }
}

// Buttons 8 and 9 are the side buttons in X11 numbering. The ordinary buttons 1 to 3 and the next
// number up, 10, must give no command.
TEST(BrowserKeys, MouseSideButtonsGoBackAndForward) {
  struct Case {
    unsigned button;
    TBrowserCommand command;
  } cases[] = {{8, C::Back}, {9, C::Forward}, {1, C::None}, {2, C::None}, {3, C::None}, {10, C::None}};
  for (const auto& c : cases) EXPECT_EQ(BrowserButtonCommand(c.button), c.command) << c.button;
}

TEST(BrowserKeys, EveryCommandKeyReachesTheWindowFromTheBox) {
  for (const TBrowserKey& k : BrowserKeys()) {
    // Keys of the find strip are no commands while the focus is in the box, so they may overlap
    // with the box's own. Enter is such a key: FindNext in the strip, a lookup in the box.
    if (k.When == TBrowserKeyWhen::InFindStrip) continue;
    EXPECT_FALSE(InputBoxKeepsKey(k.Key, k.Shift)) << k.Key;
    EXPECT_FALSE(EditKeepsKey(k.Key, k.Shift)) << k.Key;
  }
}

// The box's own keys as a real edit box takes them: every command key
// leaves it as it was, and the keys it is said to keep change it.
class BrowserKeysEditTest : public FormFixture {
 protected:
  // The base SetUp comes first because the edit box needs Form as its owner and parent. Form then
  // frees the box, so there is no matching delete.
  void SetUp() override {
    FormFixture::SetUp();
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 240, 26);
  }
  // What a key can change in the box: the text, the caret and the selection. The defaulted
  // comparison covers all three, so a key that merely moves the caret counts as a change.
  struct TShown {
    std::string text;
    Integer start, length;
    bool operator==(const TShown&) const = default;
  };
  TShown Shown() const { return {ToUtf8(Edit->Text()), Edit->SelStart(), Edit->SelLength()}; }
  // Puts the caret after the "t" of "two", with text on both sides and nothing selected. Left,
  // Right, Home, End, Delete and Backspace thus all have something to do; at either end of the
  // text some of them would change nothing and the test would fail for the wrong reason.
  void Reset() {
    Edit->SetText(u"one two");
    Edit->SetSelStart(5);
    Edit->SetSelLength(0);
  }
  TEdit* Edit = nullptr;
};

TEST_F(BrowserKeysEditTest, CommandKeysLeaveTheBoxAndItsKeysChangeIt) {
  THeadlessWindow& w = Show();
  // Keys go to the focused control. Without this check the first loop would pass even if the box
  // never received a key.
  ASSERT_EQ(Form->ActiveControl(), Edit);
  for (const TBrowserKey& k : BrowserKeys()) {
    if (k.When == TBrowserKeyWhen::InFindStrip) continue;
    // Starting afresh for each key keeps one failure from spoiling the keys after it.
    Reset();
    const TShown before = Shown();
    w.Key(k.Key, k.Shift);
    EXPECT_TRUE(Shown() == before) << "key " << k.Key << " changed the box to " << Shown().text;
  }
  struct Case {
    const char* name;
    Word key;
    TShiftState shift;
  } kept[] = {
      {"Left", VK_LEFT, kNone},      {"Shift+Right", VK_RIGHT, kShift},
      {"Ctrl+Left", VK_LEFT, kCtrl}, {"Home", VK_HOME, kNone},
      {"End", VK_END, kNone},        {"Delete", VK_DELETE, kNone},
      {"Backspace", VK_BACK, kNone}, {"Ctrl+Backspace", VK_BACK, kCtrl},
      {"a letter", 'Q', kNone},      {"a capital", 'Q', kShift},
      {"a digit", '7', kNone},       {"Space", VK_SPACE, kNone},
      {"Ctrl+A", 'A', kCtrl},        {"Ctrl+X after Ctrl+A", 'X', kCtrl},
  };
  for (const auto& c : kept) {
    // Ties this list to EditKeepsKey: a key may stand here only if the function claims it for the
    // box.
    ASSERT_TRUE(EditKeepsKey(c.key, c.shift)) << c.name;
    Reset();
    // Ctrl+X needs a selection to cut, so Ctrl+A goes first. The snapshot is taken after it;
    // otherwise the selection made by Ctrl+A would already count as the change.
    if (c.key == 'X') w.Key('A', kCtrl);
    const TShown before = Shown();
    w.Key(c.key, c.shift);
    EXPECT_FALSE(Shown() == before) << c.name;
  }
}
