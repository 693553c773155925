/*
 * Checks two lookups behind an edit box's commands: which command a Ctrl key stands for, and which
 * menu entries are enabled for a given state of the box. Both are plain function calls on tables
 * of cases, so no form or window is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/EditCommands.h"
#include "core/Messages.h"

namespace {

TEST(EditCommandsTest, CtrlKeysRunTheirCommands) {
  using C = TEditCommand;
  // Command and message are compared only in rows where found is true. Select All is found but has
  // 0 as its message.
  const struct {
    Word key;
    bool found;
    TEditCommand command;
    Cardinal message;
  } cases[] = {
      {'Z', true, C::Undo, WM_UNDO},   {'X', true, C::Cut, WM_CUT},  {'C', true, C::Copy, WM_COPY},
      {'V', true, C::Paste, WM_PASTE}, {'A', true, C::SelectAll, 0}, {'D', false, C::Delete, 0},
      {0, false, C::Delete, 0},  // Delete has a key of its own, without Ctrl
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const TEditCommandInfo* info = EditCommandForKey(c.key);
    // A mismatch ends the test here, so the null check below only skips keys that are meant to
    // have no command.
    ASSERT_EQ(info != nullptr, c.found);
    if (!info) continue;
    EXPECT_EQ(info->Command, c.command);
    EXPECT_EQ(info->Message, c.message);
  }
}

// The menu as "caption+" for an offered command, "caption-" for one shown
// greyed and "|" for a separator.
std::vector<std::string> Menu(const TEditCommandState& State) {
  std::vector<std::string> out;
  for (const TEditMenuEntry& e : EditMenu(State)) {
    if (!e.Info) {
      out.push_back("|");
      continue;
    }
    std::string caption;
    // Narrowing each unit to a char keeps the text intact only while captions are ASCII. The
    // ampersand of the access key stays in.
    for (const char16_t* c = e.Info->Caption; *c; ++c) caption += static_cast<char>(*c);
    out.push_back(caption + (e.Enabled ? "+" : "-"));
  }
  return out;
}

TEST(EditCommandsTest, TheMenuOffersWhatTheBoxAllows) {
  using TMenu = std::vector<std::string>;
  // The second and third rows differ only in the first flag of the state. Clearing it greys Undo,
  // Cut, Paste and Delete, while Copy and Select All stay enabled.
  struct Case {
    const char* name;
    TEditCommandState state;
    TMenu expected;
  } cases[] = {
      {"empty box",
       {true, false, false, false, false, true},
       {"&Undo-", "|", "Cu&t-", "&Copy-", "&Paste-", "&Delete-", "|", "Select &All-"}},
      {"a selection, a clipboard and something to undo",
       {true, true, true, true, true, false},
       {"&Undo+", "|", "Cu&t+", "&Copy+", "&Paste+", "&Delete+", "|", "Select &All+"}},
      {"read-only copies and selects only",
       {false, true, true, true, true, false},
       {"&Undo-", "|", "Cu&t-", "&Copy+", "&Paste-", "&Delete-", "|", "Select &All+"}},
      {"a password is never copied",
       {true, false, true, false, true, true},
       {"&Undo-", "|", "Cu&t-", "&Copy-", "&Paste+", "&Delete+", "|", "Select &All-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Menu(c.state), c.expected);
  }
}

}  // namespace
