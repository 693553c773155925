/*
 * Checks an edit box that shows a grey tip in place of missing text. The tip is put into the edit
 * control itself, with its own font and no password character, while Text still answers empty. The
 * tests therefore compare two layers: what TFsEdit reports and what the TCustomEdit below it
 * holds. Most of them use the fixture's form, shown in a headless window when focus, keys, mouse
 * or pixels matter. The last ones cover the frame, digits-only input, storing in a form resource
 * and reference pictures.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FormFixture.h"
#include "GoldenImage.h"
#include "controls/WinApi.h"
#include "graphics/CairoHandles.h"
#include "kit/FSEdit.h"
#include "streaming/FormReader.h"
#include "streaming/FormWriter.h"

namespace {

// Six characters long, which the selection of 0+6 logged in the events test relies on.
const String kTip = u"输入旺旺名称";

class FsEditTest : public FormFixture {
 protected:
  // The form comes from the base fixture. The classes are registered because Load and the resource
  // test find them by name.
  void SetUp() override {
    FormFixture::SetUp();
    RegisterEditClasses();
    RegisterFsEditClasses();
  }

  // Owned by the form. With ShowTip on, the new box is empty and so starts out showing its tip. It
  // covers x 20 to 188 and y 20 to 43, the ranges the mouse and pixel positions below are chosen
  // from.
  TFsEdit* NewBox(bool ShowTip = true) {
    auto* e = new TFsEdit(Form);
    e->SetParent(Form);
    e->SetBounds(20, 20, 169, 24);
    e->SetTip(kTip);
    e->SetShowTip(ShowTip);
    return e;
  }
  // Reads a box with these property lines from a resource.
  TFsEdit* Load(const std::string& Name, const std::string& Lines) {
    // Lines goes in as it is, so its properties need four spaces in front and a line break at the
    // end. The box is added to the existing form, so a second call needs another name.
    ReadComponentFromText("object Form1: TForm\n  object " + Name + ": TFsEdit\n" + Lines + "  end\nend\n",
                          Form, u"test.txt");
    // Null if the box was not made or is of another class, so callers check it first.
    return dynamic_cast<TFsEdit*>(Form->FindComponent(FromUtf8(Name)));
  }

  // What the edit control itself holds and draws with.
  static String ControlText(TFsEdit* E) { return E->TCustomEdit::GetText(); }
  // The qualified call goes past TFsEdit's own PasswordChar, which keeps reporting the character
  // for the text while the tip shows.
  static Char LivePasswordChar(TFsEdit* E) { return E->TCustomEdit::PasswordChar(); }
  static TFont* LiveFont(TFsEdit* E) { return E->TCustomEdit::Font(); }
  // Compares by value, since the live font need not be the same object as Font or TipFont. Other
  // font properties are not looked at.
  static bool SameFont(TFont* A, TFont* B) {
    return A->Name() == B->Name() && A->Height() == B->Height() && A->Color() == B->Color() &&
           A->Style() == B->Style();
  }
  // The invariants of either state.
  static void ExpectTipState(TFsEdit* E, bool Showing) {
    EXPECT_EQ(E->ShowingTip(), Showing);
    if (Showing) {
      // The tip is in the control but must not pass for input, so the two layers differ here. A
      // password character left in place would turn the tip into a row of masks.
      EXPECT_EQ(E->Text(), u"");
      EXPECT_EQ(ControlText(E), E->Tip());
      EXPECT_TRUE(SameFont(LiveFont(E), E->TipFont()));
      EXPECT_EQ(LivePasswordChar(E), u'\0');
    } else {
      // Without the tip both layers must agree. The password character is left out because either
      // value can be right.
      EXPECT_EQ(E->Text(), ControlText(E));
      EXPECT_TRUE(SameFont(LiveFont(E), E->Font()));
    }
  }

  // The box and a few pixels of the form around it.
  TSurfacePtr Picture(THeadlessWindow& W, TFsEdit* E) {
    cairo_surface_t* all = W.Snapshot();
    TRect r = E->BoundsRect();
    TSurfacePtr out(cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.Width() + 6, r.Height() + 6));
    TCairoPtr cr(cairo_create(out.get()));
    // Shifts the snapshot so that a margin of 3 pixels is kept on each side: for a box at (20, 20)
    // window pixel (17, 17) lands on (0, 0), and 169 x 24 becomes 175 x 30.
    cairo_set_source_surface(cr.get(), all, -(r.Left - 3), -(r.Top - 3));
    cairo_paint(cr.get());
    return out;
  }
};

TEST_F(FsEditTest, ALoadedBoxSettlesItsTip) {
  // Properties arrive in the order of the lines, so ShowTip can be read before or after Text. The
  // box may settle its state only once loading is over, or the order would change the result.
  struct Case {
    const char* name;
    std::string lines;
    bool showing;
    String text;
  } cases[] = {
      {"tip on, no text: the tip shows", "    ShowTip = True\n    Tip = '输入旺旺名称'\n", true, u""},
      {"tip on, with text", "    ShowTip = True\n    Tip = 'tip'\n    Text = 'abc'\n", false, u"abc"},
      {"text before ShowTip", "    Text = 'abc'\n    ShowTip = True\n", false, u"abc"},
      {"tip off", "    ShowTip = False\n    Tip = 'tip'\n", false, u""},
  };
  // Keeps the names apart, since the boxes all stay on one form.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFsEdit* e = Load("box" + std::to_string(n++), c.lines);
    ASSERT_NE(e, nullptr);
    ExpectTipState(e, c.showing);
    EXPECT_EQ(e->Text(), c.text);
  }

  TFsEdit* e = Load("masked",
      "    ShowTip = True\n    Tip = 'tip'\n    PasswordChar = '*'\n    Font.Height = -14\n"
      "    TipFont.Name = '宋体'\n");
  ExpectTipState(e, true);
  // The property still answers '*' while the control itself has no password character.
  EXPECT_EQ(e->PasswordChar(), u'*') << "put aside, not lost";
  EXPECT_EQ(LiveFont(e)->Name(), u"宋体");
  // Real text brings back both things put aside, the mask and the font of the text.
  e->SetText(u"secret");
  EXPECT_EQ(LivePasswordChar(e), u'*');
  EXPECT_EQ(LiveFont(e)->Height(), -14);
}

TEST_F(FsEditTest, AssigningTextShowsOrHidesTheTip) {
  struct Case {
    const char* name;
    bool showTip;
    String before;  // assigned first
    bool focused;
    String value;
    bool showing;
    String text;
  } cases[] = {
      {"empty with the tip on shows it", true, u"typed", false, u"", true, u""},
      {"empty shows it also in the focused box", true, u"typed", true, u"", true, u""},
      {"empty keeps a showing tip", true, u"", false, u"", true, u""},
      {"a value replaces the tip", true, u"", false, u"name", false, u"name"},
      {"a value replaces typed text", true, u"typed", false, u"name", false, u"name"},
      {"empty with the tip off empties", false, u"typed", false, u"", false, u""},
      {"a value with the tip off", false, u"", false, u"name", false, u"name"},
  };
  // One box serves all cases, so each sets ShowTip and its starting text before anything else.
  TFsEdit* e = NewBox();
  Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e->SetShowTip(c.showTip);
    e->SetText(c.before);
    if (c.focused) {
      // Focus is given after the starting text, so that the value arrives in a box that already
      // has it.
      e->SetFocus();
    } else {
      Form->FocusControl(nullptr);
    }
    e->SetText(c.value);
    ExpectTipState(e, c.showing);
    EXPECT_EQ(e->Text(), c.text);
  }
}

TEST_F(FsEditTest, ShowTipAndShowingTip) {
  struct Case {
    const char* name;
    // Gets a box with its tip set and ShowTip off, and brings it into the state to check.
    std::function<void(TFsEdit*)> act;
    bool showing;
    String controlText;
  } cases[] = {
      {"ShowTip on an empty box shows the tip at once", [](auto* e) { e->SetShowTip(true); }, true, kTip},
      {"ShowTip on a box with text shows nothing",
       [](auto* e) {
         e->SetText(u"abc");
         e->SetShowTip(true);
       },
       false, u"abc"},
      {"ShowTip off while the tip shows empties the box",
       [](auto* e) {
         e->SetShowTip(true);
         e->SetShowTip(false);
       },
       false, u""},
      {"ShowTip on while loading waits for Loaded",
       [](auto* e) {
         // Between BeginLoading and Loaded the text may still be to come, so ShowTip is just
         // noted.
         e->BeginLoading();
         e->SetShowTip(true);
         EXPECT_FALSE(e->ShowingTip());
         e->Loaded();
       },
       true, kTip},
      {"with the tip off ShowingTip does nothing", [](auto* e) { e->SetShowingTip(true); }, false, u""},
      {"ShowingTip replaces typed text by the tip",
       [](auto* e) {
         e->SetShowTip(true);
         e->SetText(u"typed");
         // The typed text is dropped, not kept aside: the next case hides the tip again and finds
         // an empty box.
         e->SetShowingTip(true);
       },
       true, kTip},
      {"and hiding it again leaves the box empty",
       [](auto* e) {
         e->SetShowTip(true);
         e->SetText(u"typed");
         e->SetShowingTip(true);
         e->SetShowingTip(false);
       },
       false, u""},
      {"an empty tip still puts the box in tip state",
       [](auto* e) {
         // The state does not depend on the tip having characters. ShowingTip is true although the
         // control holds nothing.
         e->SetTip(u"");
         e->SetShowTip(true);
       },
       true, u""},
      {"a new tip shows at once while the tip shows",
       [](auto* e) {
         e->SetShowTip(true);
         e->SetTip(u"new");
       },
       true, u"new"},
      {"a new tip changes nothing while hidden",
       [](auto* e) {
         e->SetShowTip(true);
         e->SetText(u"abc");
         e->SetTip(u"new");
       },
       false, u"abc"},
      {"keys edit the tip text, yet Text stays empty",
       [](auto* e) {
         e->SetShowTip(true);
         // Sent straight to the control, without the focus or mouse steps that take the tip away
         // first. The caret is at 0, so the x lands before the tip.
         e->Perform(WM_CHAR, 'x', 0);
       },
       true, u"x" + kTip},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFsEdit* e = NewBox(false);
    c.act(e);
    EXPECT_EQ(e->ShowingTip(), c.showing);
    EXPECT_EQ(ControlText(e), c.controlText);
    // While the tip shows Text must be empty, whatever the control holds, even the edited tip of
    // the last case.
    EXPECT_EQ(e->Text(), c.showing ? u"" : c.controlText);
    EXPECT_TRUE(SameFont(LiveFont(e), c.showing ? e->TipFont() : e->Font()));
  }
}

TEST_F(FsEditTest, APasteGoesIntoAnEmptyBoxNeverIntoTheTip) {
  struct Case {
    const char* name;
    String clipboard;
    String text;
  } cases[] = {
      {"text", u"旺旺", u"旺旺"},
      {"only line breaks: nothing to paste, the box is still emptied", u"\r\n", u""},
  };
  TFsEdit* e = NewBox();
  Show();
  e->SetFocus();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Getting the focus has taken the tip away, so it is put back to have the paste meet it.
    e->SetShowingTip(true);
    Headless().SetClipboardText(c.clipboard);
    e->Perform(WM_PASTE, 0, 0);
    // The box must leave the tip state even when nothing could be inserted. It is then empty
    // without a tip, although ShowTip is on.
    ExpectTipState(e, false);
    EXPECT_EQ(ControlText(e), c.text);
  }
}

TEST_F(FsEditTest, APasswordCharacterNeverMasksTheTip) {
  TFsEdit* e = NewBox();
  e->SetPasswordChar(u'*');
  e->SetText(u"secret");
  EXPECT_EQ(LivePasswordChar(e), u'*');
  e->SetText(u"");
  ExpectTipState(e, true);
  EXPECT_EQ(e->PasswordChar(), u'*');
  // Assigned while the tip shows, it has to replace the character put aside without reaching the
  // control.
  e->SetPasswordChar(u'#');
  EXPECT_EQ(LivePasswordChar(e), u'\0') << "the tip stays readable";
  EXPECT_EQ(e->PasswordChar(), u'#');
  e->SetText(u"secret");
  EXPECT_EQ(LivePasswordChar(e), u'#') << "the character assigned meanwhile masks the text";
}

TEST_F(FsEditTest, FontsFollowTheirChangeNotifications) {
  TFsEdit* e = NewBox();
  ASSERT_TRUE(e->ShowingTip());
  EXPECT_EQ(e->TipFont()->Color(), clGrayText);
  // Changes the font object directly, with no setter of the box involved, so the box can learn of
  // it by the font's notification alone.
  e->TipFont()->SetHeight(-20);
  EXPECT_EQ(LiveFont(e)->Height(), -20) << "tip font, tip showing";
  e->Font()->SetColor(clRed);
  EXPECT_EQ(LiveFont(e)->Color(), clGrayText) << "text font, tip showing";
  e->SetText(u"abc");
  // The red set while the tip was showing was kept for the text and appears with it.
  EXPECT_EQ(LiveFont(e)->Color(), clRed);
  e->TipFont()->SetHeight(-30);
  // The text font has kept its -11, as the heights -20 and -30 both went to the tip font.
  EXPECT_EQ(LiveFont(e)->Height(), -11) << "tip font, tip hidden";
  TFont bold;
  bold.SetStyle({fsBold});
  e->SetFont(&bold);
  EXPECT_EQ(LiveFont(e)->Style(), TFontStyles{fsBold}) << "Font assigned, tip hidden";

  // With ParentFont the parent's font becomes the text font.
  e->SetParentFont(true);
  Form->Font()->SetHeight(-17);
  EXPECT_EQ(e->Font()->Height(), -17);
  EXPECT_EQ(LiveFont(e)->Height(), -17);
  // Taking over the parent's font must not count as giving the box a font of its own, or it would
  // stop following the parent after the first change.
  EXPECT_TRUE(e->ParentFont());
}

TEST_F(FsEditTest, OwnerEventsSeeTheTipStateTheRulesPromise) {
  // Each handler notes the state at the moment it runs, which shows whether the tip changes before
  // or after the event.
  struct TOwner : TObject {
    TFsEdit* box = nullptr;
    std::vector<std::string> log;
    void Note(const char* what) {
      // For example "enter tip '' sel 0+6": the tip still shows, Text is empty and all six
      // characters of the tip are selected.
      log.push_back(std::string(what) + (box->ShowingTip() ? " tip" : " no-tip") + " '" +
                    ToUtf8(box->Text()) + "' sel " + std::to_string(box->SelStart()) + "+" +
                    std::to_string(box->SelLength()));
    }
    void Enter(TObject*) { Note("enter"); }
    void Exit(TObject*) { Note("exit"); }
    void MouseEnter(TObject*) { Note("mouse-enter"); }
    void MouseLeave(TObject*) { Note("mouse-leave"); }
    void MouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) { Note("mouse-up"); }
  } owner;
  // Made before the box so that it comes first in tab order and takes the focus when the form is
  // shown.
  auto* first = new TEdit(Form);
  first->SetParent(Form);
  first->SetBounds(20, 100, 100, 24);
  TFsEdit* e = NewBox();
  owner.box = e;
  e->SetOnEnter(Event<&TOwner::Enter>(&owner));
  e->SetOnExit(Event<&TOwner::Exit>(&owner));
  e->SetOnMouseEnter(Event<&TOwner::MouseEnter>(&owner));
  e->SetOnMouseLeave(Event<&TOwner::MouseLeave>(&owner));
  e->SetOnMouseUp(Event<&TOwner::MouseUp>(&owner));
  THeadlessWindow& w = Show();
  ASSERT_EQ(Form->ActiveControl(), first);

  w.Key(VK_TAB);
  EXPECT_FALSE(e->ShowingTip()) << "the tip goes after OnEnter";
  w.Key(VK_TAB);
  EXPECT_TRUE(e->ShowingTip()) << "and comes back after OnExit";
  // (50, 30) is inside the box and (50, 80) is between the two edits. Unlike focus, the pointer
  // changes the tip before the owner's event: mouse-enter already logs no-tip, and mouse-leave
  // already logs tip.
  w.MouseMove(50, 30);
  EXPECT_FALSE(e->ShowingTip());
  w.MouseMove(50, 80);
  EXPECT_TRUE(e->ShowingTip());
  // The pointer enters before the button goes down, so mouse-enter has hidden the tip by the time
  // the enter event is logged.
  w.Click(50, 30);  // focus by the mouse
  w.Type(u"ab");
  // With "ab" typed, leaving brings no tip. The click that follows is to the right of the text and
  // leaves the caret at 2.
  w.MouseMove(50, 80);
  w.MouseMove(50, 30);
  w.Click(50, 30);
  w.Key('A', TShiftState{ssCtrl});
  w.Key(VK_BACK);  // empty, without the tip
  // The text has been deleted, so this time leaving shows the tip, although the box keeps the
  // focus.
  w.MouseMove(50, 80);
  EXPECT_TRUE(e->ShowingTip()) << "in the focused box too";
  EXPECT_EQ(Form->ActiveControl(), e);
  EXPECT_EQ(owner.log, (std::vector<std::string>{
                           "enter tip '' sel 0+6",
                           "exit no-tip '' sel 0+0",
                           "mouse-enter no-tip '' sel 0+0",
                           "mouse-leave tip '' sel 0+0",
                           "mouse-enter no-tip '' sel 0+0",
                           "enter no-tip '' sel 0+0",
                           "mouse-up no-tip '' sel 0+0",
                           "mouse-leave no-tip 'ab' sel 2+0",
                           "mouse-enter no-tip 'ab' sel 2+0",
                           "mouse-up no-tip 'ab' sel 2+0",
                           "mouse-leave tip '' sel 0+0",
                       }));
}

TEST_F(FsEditTest, FrameIsOnePixelInTheColourOfTheHoverState) {
  TFsEdit* e = NewBox();
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(20, 100, 100, 24);
  THeadlessWindow& w = Show();
  // One pixel of frame on each side takes 2 from 169 x 24.
  EXPECT_EQ(e->ClientRect(), Rect(0, 0, 167, 22));
  EXPECT_EQ(e->ClientOrigin(), Point(Form->Left() + 21, Form->Top() + 21));
  // A TColor holds blue, green, red from the high byte down, while Pixel gives red first:
  // 0x00D1A04E is expected as 0x4EA0D1.
  const auto border = static_cast<TColor>(0x00D1A04E), hover = static_cast<TColor>(0x00FFE47B);
  struct Case {
    const char* name;
    bool focused, hovered;
    TColor color, hover;
    std::uint32_t expected;  // 0xRRGGBB
  } cases[] = {
      {"pointer elsewhere", false, false, border, hover, 0x4EA0D1},
      {"pointer over", false, true, border, hover, 0x7BE4FF},
      {"focused, pointer elsewhere", true, false, border, hover, 0x4EA0D1},
      {"focused, pointer over", true, true, border, hover, 0x7BE4FF},
      {"a system colour", false, false, clHighlight, clWhite, 0x0078D7},
      {"a new hover colour repaints at once", false, true, clBlack, clRed, 0xFF0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // (60, 30) is over the box, (300, 250) is clear of both edits.
    w.MouseMove(c.hovered ? 60 : 300, c.hovered ? 30 : 250);
    if (c.focused) {
      e->SetFocus();
    } else {
      other->SetFocus();
    }
    e->SetBorderColor(c.color);
    // In the last case the pointer is already over the box and does not move again, so the setter
    // itself has to bring about the repaint.
    e->SetBorderColorHover(c.hover);
    // The top left and bottom right corners, then a point on the top edge and one on the left. The
    // far corner is (20 + 169 - 1, 20 + 24 - 1).
    for (TPoint p : {Point(20, 20), Point(188, 43), Point(100, 20), Point(20, 30)}) {
      EXPECT_EQ(w.Pixel(p.X, p.Y), c.expected) << p.X << "," << p.Y;
    }
    EXPECT_NE(w.Pixel(21, 21), c.expected) << "one pixel only";
  }
}

TEST_F(FsEditTest, NumberOnlyBeforeAndAfterTheWindowExists) {
  TFsEdit* e = NewBox(false);
  e->SetNumberOnly(true);
  // Setting the property must not create the window. The style is put in when the form is shown.
  EXPECT_FALSE(e->HandleAllocated());
  THeadlessWindow& w = Show();
  HWND wnd = e->Handle();
  EXPECT_NE(GetWindowLongW(wnd, GWL_STYLE) & static_cast<Integer>(ES_NUMBER), 0);
  // The a is refused, which leaves 12.
  w.Type(u"1a2");
  EXPECT_EQ(e->Text(), u"12");
  e->SetNumberOnly(false);
  EXPECT_EQ(GetWindowLongW(wnd, GWL_STYLE) & static_cast<Integer>(ES_NUMBER), 0);
  // The same handle means the style was changed on the living window, not by making a new one,
  // which could lose the text and caret.
  EXPECT_EQ(e->Handle(), wnd);
  w.Type(u"b");
  e->SetNumberOnly(true);
  w.Type(u"c3");
  // The b was typed while letters were allowed and stays after the switch back on; the c is
  // refused and the 3 accepted.
  EXPECT_EQ(e->Text(), u"12b3") << "the window, its text and caret stay";
  // The other style bits must survive when ES_NUMBER is switched.
  EXPECT_EQ(GetWindowLongW(wnd, GWL_STYLE) & static_cast<Integer>(WS_CHILD), static_cast<Integer>(WS_CHILD));
}

TEST_F(FsEditTest, FormResourceStoresTextOnlyWithoutTheTip) {
  Form->SetName(u"Form1");
  TFsEdit* e = NewBox();
  e->SetName(u"box");
  e->SetBorderColor(static_cast<TColor>(0x00D1A04E));
  std::string withTip = WriteComponentToText(Form);
  // The control does hold the tip at this point. If that were stored as Text, reading the form
  // would turn the tip into real input.
  EXPECT_EQ(withTip.find("Text ="), std::string::npos) << withTip;
  // Plain colours are written in decimal: 13738062 is 0x00D1A04E and 16770171 is 0x00FFE47B. The
  // hover colour and the tip font's grey were not set here, so they are the box's initial values.
  for (const char* line : {"ShowTip = True", "Tip = '输入旺旺名称'", "BorderColor = 13738062",
                           "BorderColorHover = 16770171", "NumberOnly = False", "TipFont.Color = clGrayText"}) {
    EXPECT_NE(withTip.find(line), std::string::npos) << line << "\n" << withTip;
  }
  e->SetText(u"abc");
  e->SetPasswordChar(u'*');
  std::string withText = WriteComponentToText(Form);
  EXPECT_NE(withText.find("Text = 'abc'"), std::string::npos) << withText;

  // Has no owner, so the test frees it itself at the end.
  auto* copy = new TForm(nullptr);
  ReadComponentFromText(withText, copy, u"written.txt");
  auto* back = dynamic_cast<TFsEdit*>(copy->FindComponent(u"box"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Text(), u"abc");
  EXPECT_EQ(back->PasswordChar(), u'*');
  EXPECT_TRUE(back->ShowTip());
  EXPECT_EQ(back->Tip(), kTip);
  RegisterFsEditClasses();  // again: nothing changes
  // The copy must give the same text again, which also covers the properties not compared one by
  // one above.
  EXPECT_EQ(WriteComponentToText(copy), withText);
  delete copy;
}

TEST_F(FsEditTest, GoldenPictures) {
  TFsEdit* e = NewBox();
  e->SetAutoSize(false);  // the pictures are of a 24-pixel box, whatever its fonts
  e->TipFont()->SetName(u"宋体");
  e->TipFont()->SetHeight(-12);
  e->Font()->SetHeight(-13);
  e->Font()->SetColor(clNavy);
  THeadlessWindow& w = Show();
  w.SetActive(false);  // no caret in the pictures
  // Asked for explicitly, since being shown on the form may have given the box the focus and taken
  // the tip away.
  e->SetShowingTip(true);
  EXPECT_TRUE(MatchesGolden(Picture(w, e).get(), "fsedit_tip"));
  e->SetText(u"user 用户名");
  EXPECT_TRUE(MatchesGolden(Picture(w, e).get(), "fsedit_text"));
  // The box has text, so the pointer changes the frame colour and leaves the text in place.
  w.MouseMove(60, 30);
  EXPECT_TRUE(MatchesGolden(Picture(w, e).get(), "fsedit_hover"));
}

}  // namespace
