// The lookup window under a long run of seeded random input: pointer,
// buttons, keys, characters, pastes, time, window commands and screen
// changes. After every event the window must still be in a state its rules
// allow. A failure names the seed and the event, and lists the events that
// led to it.
//
//   STORM_SEED=n|random   the seed (fixed by default)
//   STORM_EVENTS=n        how many events (100000 by default)
#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>

#include "AppFixture.h"
#include "controls/WinApi.h"

namespace {

constexpr std::uint64_t kDefaultSeed = 20261217;
constexpr long kDefaultEvents = 100000;
// The hooks compare with these two: the one message box that is allowed, and the start of the
// address a lookup loads. The trimmed name follows the prefix as it is, without escaping.
const String kAskForName = u"请先输入要查询的旺旺名";
const String kLookupPrefix = u"http://vantrope.test/g/#username=";

// Unset and empty both mean the default. A word other than "random" that does not start with a
// number gives seed 0, as strtoull does.
std::uint64_t SeedFromEnvironment() {
  const char* s = std::getenv("STORM_SEED");
  if (!s || !*s) return kDefaultSeed;
  // The factor copies the first 32-bit draw into both halves, and the second draw then changes the
  // low one: draws 1 and 2 give 0x100000003.
  if (std::string(s) == "random") return std::random_device{}() * 0x100000001ull ^ std::random_device{}();
  return std::strtoull(s, nullptr, 10);
}

long EventsFromEnvironment() {
  const char* s = std::getenv("STORM_EVENTS");
  // strtol gives 0 for text without a number, so that, zero and negative counts all end at the
  // default below.
  long n = s && *s ? std::strtol(s, nullptr, 10) : kDefaultEvents;
  return n > 0 ? n : kDefaultEvents;
}

// A readable form of a string for the event log: printable ASCII as is,
// everything else as \uXXXX; long strings are cut.
std::string Show(const String& s) {
  std::ostringstream out;
  out << '"';
  size_t shown = 0;
  for (Char c : s) {
    // The count passes 40 only when a 41st unit exists. A string of 41 units shows 40 of them,
    // then "...(41 units)" without a closing quote; one of exactly 40 is shown whole.
    if (++shown > 40) {
      out << "...(" << s.size() << " units)";
      break;
    }
    // The quote and the backslash are escaped too, so that neither can be mistaken for the end of
    // the string or for an escape.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out << static_cast<char>(c);
    } else {
      static const char* hex = "0123456789abcdef";
      out << "\\u" << hex[(c >> 12) & 15] << hex[(c >> 8) & 15] << hex[(c >> 4) & 15] << hex[c & 15];
    }
  }
  if (shown <= 40) out << '"';
  return out.str();
}

// Every virtual key the window or its box reacts to, and a few it does not.
const Word kKeys[] = {VK_RETURN, VK_BACK,  VK_DELETE, VK_CONTROL, VK_MENU, VK_INSERT, VK_ESCAPE, VK_LWIN,
                      VK_RWIN,   VK_LEFT,  VK_RIGHT,  VK_UP,      VK_DOWN, VK_HOME,   VK_END,    VK_SHIFT,
                      VK_TAB,    VK_APPS,  VK_F1 + 9, VK_SPACE,   'A',     'C',       'V',       'X',
                      'Z',       'Q',      '0',       '7',        VK_PROCESSKEY};

// Pieces that typed, pasted and composed text is made of.
const String kPieces[] = {
    u"a",      u"Z",       u"9",      u" ",       u"\t",       u"\u3000",      u"\u00a0",     u"旺",
    u"测试",   u"名称",    u"#",      u"?",       u"/",        u"&",           u"%",          u"\\",
    u"\u05e9\u05dc\u05d5\u05dd",      u"\u0645\u0631\u062d\u0628\u0627",     u"\u202e",     u"\u200f",
    u"\U0001F600",                    u"\U0001F469\u200D\U0001F4BB",         u"\U00020BB7", u"\xD83D",
    u"\xDE00", u"\x01",    u"\x1b",   u"\x7f",    u"\u0085",   u"\r",          u"\n",         u"\r\n",
    u"\u2028", u"\uFEFF",  u"\uFFFF", u"\u0301",  u"e\u0301",  u"http://x.y/", u"@",          u"\"'<>"};

// Holds the random source, the log and the counters of one run. Hooks that NewLife installs fire
// inside an event and put what they find into Faults; CheckInvariants adds its own findings, and
// the test's loop stops at the first event that left some. Choices are drawn from Rng, so one more
// or one less draw changes what a seed does from there on. A seed repeats its run with the same
// build only, since distributions and the order of evaluating arguments differ between libraries
// and compilers.
class AppStorm : public AppFixture {
 protected:
  void TearDown() override {
    Headless().Reset();
    AppFixture::TearDown();
  }

  // A fresh window on a screen of some size: lookup mode gets its share of
  // the storm, not only its first few events.
  THeadlessWindow& NewLife() {
    // The fixture already made a form, so the first life replaces one as well. Screen, clipboard
    // and hooks are set before the new form is constructed, so that it meets them from the start.
    delete Fm;
    Headless().Reset();
    const TSize sizes[] = {{1920, 1080}, {1366, 768}, {800, 600}, {1024, 768}};
    Headless().SetScreenSize(Any(sizes));
    if (Chance(50)) Headless().SetClipboardText(AnyText(3));  // copied before the program started
    // Both hooks read the box through Fm, so no box or page may be asked for until the new form is
    // assigned below.
    Headless().SetMessageBoxHook([this](const THeadlessBackend::TMessageBoxCall& Box) { MessageBoxShown(Box); });
    Headless().SetNavigationHook([this](const String& Url) { Navigated(Url); });
    Fm = new TFmNoBorderCustom(Application);
    // A new form starts in lookup mode. A true left over from the last one would make
    // CheckInvariants report that resizing was switched off.
    WasBrowsing = false;
    THeadlessWindow& w = Start();
    // Context menus mostly choose an entry that is on, sometimes any entry
    // or nothing.
    w.SetPopupMenuHook([this](TPoint, const std::vector<TPopupMenuItem>& Items) {
      std::vector<Integer> on;
      for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Enabled) on.push_back(static_cast<Integer>(i));
      // The wide draw starts at -1, which stands for no entry: three entries give -1 to 2. It also
      // serves when no entry is on.
      Integer chosen = !on.empty() && Chance(80) ? on[Pick(static_cast<int>(on.size()))]
                                                 : Pick(static_cast<int>(Items.size()) + 1) - 1;
      Note("  the context menu answers " + std::to_string(chosen));
      return chosen;
    });
    Note("a new window");
    return w;
  }

  std::mt19937_64 Rng;
  std::deque<std::string> Log;  // the latest events
  // Runs on across windows, so the number in a log line tells how many events a repeat needs.
  long Index = 0;
  std::uint64_t Seed = 0;
  std::vector<std::string> Faults;  // found by the hooks while an event runs
  bool WasBrowsing = false;
  // Totals of the whole run, not of one window; CheckInvariants looks at how much Lookups grew
  // during one event.
  size_t Lookups = 0, Refusals = 0;

  // Gives 0 to n - 1 and needs n of at least 1, which is why callers wrap widths and heights in
  // std::max(1, ...).
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Rng); }
  bool Chance(int percent) { return Pick(100) < percent; }
  // Entries have equal chances, so listing one twice doubles its share.
  template <class T, size_t N>
  const T& Any(const T (&items)[N]) {
    return items[Pick(static_cast<int>(N))];
  }

  // Called before the event acts, so an event that throws is already in the log. Extra lines, such
  // as the context menu's answer, count towards the 12 as well, so the log may reach back fewer
  // than 12 events.
  void Note(std::string What) {
    Log.push_back(std::to_string(Index) + ": " + std::move(What));
    if (Log.size() > 12) Log.pop_front();
  }

  // The box's Text at the moment a box or a page is asked for.
  String Name() const { return Trim(Fm->etwanwan->Text()); }

  // Runs in the middle of an event, so it records faults for the loop to report instead of ending
  // the test here.
  void MessageBoxShown(const THeadlessBackend::TMessageBoxCall& Box) {
    ++Refusals;
    if (Box.Text != kAskForName) Faults.push_back("a message box other than the empty-name one: " + Show(Box.Text));
    if (!Name().empty()) Faults.push_back("the empty-name message with a name in the box: " + Show(Name()));
  }

  // Counts the load even when it is wrong, so that the comparison with the view's navigations
  // still adds up. With " a " in the box the address must end in "username=a".
  void Navigated(const String& Url) {
    ++Lookups;
    if (Name().empty()) Faults.push_back("a page was loaded for an empty name: " + Show(Url));
    if (Url != kLookupPrefix + Name()) Faults.push_back("loaded " + Show(Url) + " for the name " + Show(Name()));
  }

  // A point worth aiming at: the edges of a control or of the window, a
  // little inside or outside them, or somewhere else entirely.
  TPoint AnyPoint() {
    const Integer w = Fm->ClientWidth(), h = Fm->ClientHeight();
    switch (Pick(4)) {
      case 0: {  // in or around one of the window's children, mostly those that take input
        TControl* active[] = {Fm->etwanwan,   Fm->btQuery, Fm->btnClose, Fm->btnMinimize,
                              Fm->btnMaximize, Fm->btnRestore, Fm->lbUrl, Fm->imgBottomLogo};
        TControl* c = Chance(60) ? Any(active) : Fm->Controls(Pick(Fm->ControlCount()));
        const TRect r = c->BoundsRect();
        // The right and bottom edges lie outside the control, so they are not drawn here; an empty
        // control yields its top left corner.
        if (Chance(50)) return {r.Left + Pick(std::max(1, r.Width())), r.Top + Pick(std::max(1, r.Height()))};
        // A control from 10 to 20 gives 9, 10, 11, 15, 19 and 20, the first and last of them just
        // outside.
        const Integer xs[] = {r.Left - 1, r.Left, r.Left + 1, (r.Left + r.Right) / 2, r.Right - 1, r.Right};
        const Integer ys[] = {r.Top - 1, r.Top, r.Top + 1, (r.Top + r.Bottom) / 2, r.Bottom - 1, r.Bottom};
        return {Any(xs), Any(ys)};
      }
      case 1: {  // along the window's edges, in and out of the sizing bands
        // Distances from an edge, counted inwards; negative ones lie outside. At a width of 381
        // the right edge turns 0 into 380, the last column, and -1 into 381.
        const Integer near[] = {-6, -5, -1, 0, 1, 4, 5, 6};
        // A third of the draws each go near the left edge, near the right edge and anywhere
        // between. The height is drawn on its own, so corners come up too.
        Integer x = Pick(3) == 0 ? Any(near) : Pick(2) ? w - 1 - Any(near) : Pick(std::max(1, w));
        Integer y = Pick(3) == 0 ? Any(near) : Pick(2) ? h - 1 - Any(near) : Pick(std::max(1, h));
        return {x, y};
      }
      case 2:  // anywhere inside
        return {Pick(std::max(1, w)), Pick(std::max(1, h))};
      default: {  // outside, some of it far away
        // The first and fourth are the ends of the signed 16-bit range.
        const Integer far[] = {-32768, -2000, -1, 32767, 5000};
        if (Chance(20)) return {Any(far), Any(far)};
        // Reaches 200 beyond each side, -200 to 580 for a width of 381, so some of these points
        // still fall inside.
        return {Pick(std::max(1, w) + 400) - 200, Pick(std::max(1, h) + 400) - 200};
      }
    }
  }

  TShiftState AnyShift() {
    TShiftState s;
    if (Chance(20)) s.Include(ssCtrl);
    if (Chance(20)) s.Include(ssShift);
    if (Chance(3)) s.Include(ssAlt);
    return s;
  }

  static std::string ShiftName(TShiftState s) {
    std::string n;
    if (s.Contains(ssCtrl)) n += "Ctrl+";
    if (s.Contains(ssShift)) n += "Shift+";
    if (s.Contains(ssAlt)) n += "Alt+";
    return n;
  }

  String AnyText(int MaxPieces) {
    String s;
    // Adds at least one piece, so the text is not empty. Pieces join blindly: the two lone
    // surrogates in a row make one whole character.
    for (int k = 1 + Pick(MaxPieces); k > 0; --k) s += Any(kPieces);
    return s;
  }

  // Characters as the desktop backend delivers an input method's text:
  // one key-down, then each UTF-16 unit.
  void Commit(THeadlessWindow& W, const String& Text) {
    W.KeyDown(VK_PROCESSKEY);
    for (Char c : Text) W.Char(c);
  }

  void AnyEvent(THeadlessWindow& W) {
    // Steps of 0.1 from 0 to 99.9. A branch's share is its bound less the one before: moves get 18
    // in 100, and the last branch, reached by 99.9 alone, 1 in 1000.
    const double roll = Pick(1000) / 10.0;
    if (roll < 18) {
      TPoint p = AnyPoint();
      TShiftState s = Chance(10) ? TShiftState{ssLeft} : TShiftState{};
      Note("move " + std::to_string(p.X) + "," + std::to_string(p.Y) + (s.Contains(ssLeft) ? " with left held" : ""));
      W.MouseMove(p.X, p.Y, s);
    } else if (roll < 36) {
      const TMouseButton buttons[] = {mbLeft, mbLeft, mbLeft, mbRight, mbRight, mbMiddle};
      TMouseButton b = Any(buttons);
      TPoint p = AnyPoint();
      bool dbl = Chance(15);
      TShiftState s = Chance(10) ? TShiftState{ssShift} : TShiftState{};
      // Indexed by the button's value, so the order must follow TMouseButton: left, right, middle.
      const char* names[] = {"left", "right", "middle"};
      // A quarter each are a lone press and a lone release, which leave a button down or let go of
      // one that was not pressed; the other half are whole clicks.
      switch (Pick(4)) {
        case 0:
          Note(std::string("press ") + names[b] + (dbl ? " (double)" : "") + " at " + std::to_string(p.X) + "," +
               std::to_string(p.Y));
          W.MouseDown(b, p.X, p.Y, s, dbl);
          break;
        case 1:
          Note(std::string("release ") + names[b] + " at " + std::to_string(p.X) + "," + std::to_string(p.Y));
          W.MouseUp(b, p.X, p.Y, s);
          break;
        default: {
          // A second point turns the click into a drag that is released elsewhere.
          TPoint q = Chance(30) ? AnyPoint() : p;
          Note(std::string("click ") + names[b] + (dbl ? " (double)" : "") + " " + std::to_string(p.X) + "," +
               std::to_string(p.Y) + " to " + std::to_string(q.X) + "," + std::to_string(q.Y));
          W.MouseMove(p.X, p.Y);
          W.MouseDown(b, p.X, p.Y, s, false);
          // A double click is a plain press and release, then a press flagged as double; the
          // release below ends it.
          if (dbl) {
            W.MouseUp(b, p.X, p.Y, s);
            W.MouseDown(b, p.X, p.Y, s, true);
          }
          if (q.X != p.X || q.Y != p.Y) W.MouseMove(q.X, q.Y, {b == mbLeft ? ssLeft : b == mbRight ? ssRight : ssMiddle});
          W.MouseUp(b, q.X, q.Y, s);
        }
      }
    } else if (roll < 60) {
      Word key = Any(kKeys);
      TShiftState s = Chance(60) ? TShiftState{} : AnyShift();
      // A modifier's own key event carries that modifier in its state, whatever AnyShift drew.
      if (key == VK_CONTROL) s.Include(ssCtrl);
      if (key == VK_SHIFT) s.Include(ssShift);
      switch (Pick(5)) {
        case 0:
          Note("key-down " + ShiftName(s) + std::to_string(key));
          W.KeyDown(key, s, Chance(10));
          break;
        case 1:
          Note("key-up " + ShiftName(s) + std::to_string(key));
          W.KeyUp(key, s);
          break;
        default:
          Note("key " + ShiftName(s) + std::to_string(key));
          W.Key(key, s);
      }
    } else if (roll < 70) {
      String text = AnyText(4);
      Note("type " + Show(text));
      Commit(W, text);
    } else if (roll < 74) {
      // One paste in five starts with a run of 1 to 3000 units, far longer than typing produces.
      String text = Chance(20) ? String(1 + Pick(3000), u'名') + AnyText(3) : AnyText(6);
      Note("paste " + Show(text));
      Headless().SetClipboardText(text);
      W.KeyDown(VK_CONTROL, {ssCtrl});
      W.Key('V', {ssCtrl});
      W.KeyUp(VK_CONTROL);
    } else if (roll < 79) {
      const Cardinal times[] = {0, 1, 1, 2, 499, 500, 501, 1000, 2500};
      Cardinal ms = Any(times);
      Note("time +" + std::to_string(ms) + " ms");
      Headless().AdvanceTime(ms);
    } else if (roll < 83) {
      // Windows keeps the low four bits of this parameter for itself, so SC_MINIMIZE + 1 and + 15
      // still name SC_MINIMIZE.
      const WPARAM commands[] = {SC_MAXIMIZE, SC_RESTORE, SC_MINIMIZE, SC_MINIMIZE + 1, SC_MINIMIZE + 15,
                                 SC_MAXIMIZE + 2, SC_RESTORE + 2, SC_MOVE, SC_SIZE, SC_CLOSE};
      WPARAM c = Any(commands);
      Note("system command " + std::to_string(c));
      Fm->Perform(WM_SYSCOMMAND, c, 0);
    } else if (roll < 86) {
      TFsImageButton* buttons[] = {Fm->btnMinimize, Fm->btnMaximize, Fm->btnRestore, Fm->btQuery};
      TFsImageButton* b = Any(buttons);
      Note("click the button " + ToUtf8(b->Name()));
      const TRect r = b->BoundsRect();
      const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
      // Clicks a place, not a control, so with a hidden button the window decides what is hit
      // there.
      W.Click(p.X, p.Y);
    } else if (roll < 89) {
      const TWindowState states[] = {wsNormal, wsMinimized, wsMaximized};
      TWindowState s = Any(states);
      Note("window manager sets state " + std::to_string(s));
      W.WmSetState(s);
    } else if (roll < 91) {
      TRect r = W.Bounds();
      // Moves by up to 20 and resizes by up to 200 either way, but not below 1: a width of 381
      // becomes 181 to 581.
      TRect to = Bounds(r.Left + Pick(41) - 20, r.Top + Pick(41) - 20, std::max(1, r.Width() + Pick(401) - 200),
                        std::max(1, r.Height() + Pick(401) - 200));
      Note("window manager places the window at " + std::to_string(to.Left) + "," + std::to_string(to.Top) + " " +
           std::to_string(to.Width()) + "x" + std::to_string(to.Height()));
      W.WmConfigure(to);
    } else if (roll < 92) {
      const TSize sizes[] = {{1920, 1080}, {1366, 768}, {800, 600}, {979, 700}, {640, 480}, {3840, 2160}, {300, 200}};
      TSize size = Any(sizes);
      Note("screen becomes " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
      Headless().SetScreenSize(size);
      // A window manager keeps a maximised window filling the screen.
      if (W.State() == wsMaximized) W.WmConfigure(Rect(0, 0, size.cx, size.cy));
    } else if (roll < 96) {
      String text = Chance(15) ? String() : AnyText(3);
      // From one before the text to one past its end: two units give -1 to 3.
      Integer cursor = Pick(static_cast<int>(text.size()) + 3) - 1;
      Note("composition " + Show(text) + " cursor " + std::to_string(cursor));
      W.KeyDown(VK_PROCESSKEY);
      W.ImePreedit(text, cursor);
    } else if (roll < 97) {
      bool active = Chance(50);
      Note(active ? "window activated" : "window deactivated");
      W.SetActive(active);
    } else if (roll < 98) {
      Note("pointer leaves the window");
      W.MouseLeave();
    } else if (roll < 98.7) {
      // Back to the box, a name in one go, and Enter: lookups stay frequent.
      String text = AnyText(5);
      Note("Tab to the box, name " + Show(text) + " and Enter");
      // Gives up after three Tabs, so a focus that does not reach the box cannot hang the run; the
      // name is set regardless, and Enter goes to whatever has the focus.
      for (int tabs = 0; tabs < 3 && Fm->ActiveControl() != Fm->etwanwan; ++tabs) W.Key(VK_TAB);
      Fm->etwanwan->SetText(text);
      W.Key(VK_RETURN);
    } else if (roll < 99.9) {
      Word key = Chance(50) ? VK_BACK : VK_DELETE;
      bool enter = Chance(50);
      Note("Tab to the box, select all, key " + std::to_string(key) + (enter ? " and Enter" : ""));
      for (int tabs = 0; tabs < 3 && Fm->ActiveControl() != Fm->etwanwan; ++tabs) W.Key(VK_TAB);
      W.Key('A', {ssCtrl});
      W.Key(key);
      // Enter on the box just emptied is what brings up the empty-name message that Refusals
      // counts.
      if (enter) W.Key(VK_RETURN);
    } else {
      Note("window manager closes the window");
      W.WmClose();
    }
  }

  // What must hold between any two events.
  void CheckInvariants(size_t NavigationsBefore, size_t LookupsBefore) {
    TFsEdit* box = Fm->etwanwan;
    if (box->ShowingTip()) {
      if (!box->Text().empty()) Faults.push_back("the tip shows over the text " + Show(box->Text()));
      // The qualified call goes past the box's own Text, which reads empty under a tip, to what
      // the edit really holds: the tip itself.
      if (box->TCustomEdit::GetText() != box->Tip())
        Faults.push_back("the tip shows, yet the box holds " + Show(box->TCustomEdit::GetText()));
    }
    // canSize stands for browsing here. It may go from off to on within a window's life, but not
    // back.
    if (WasBrowsing && !Fm->canSize()) Faults.push_back("edge resizing was switched off again");
    WasBrowsing = Fm->canSize();
    if (Fm->canSize()) {
      // Equal means both or neither; while browsing exactly one of the two must show.
      if (Fm->btnMaximize->Visible() == Fm->btnRestore->Visible())
        Faults.push_back(std::string("browsing with maximise ") + (Fm->btnMaximize->Visible() ? "and" : "nor") +
                         " restore button");
      if (!Fm->btnMinimize->Visible()) Faults.push_back("browsing without the minimise button");
    } else if (Fm->btnMinimize->Visible() || Fm->btnMaximize->Visible() || Fm->btnRestore->Visible()) {
      Faults.push_back("a caption button other than Close shows in lookup mode");
    }
    if (Fm->lpRect() != Fm->ClientRect()) Faults.push_back("lpRect differs from the client rectangle");
    THeadlessWebView* view = WebView();
    // No view counts as no navigations, so the first lookup takes this from 0 to 1.
    const size_t navigations = view ? view->Navigations().size() : 0;
    // Four navigations before and one lookup during the event must make five; a sixth would have
    // come past the hook.
    if (navigations != NavigationsBefore + (Lookups - LookupsBefore))
      Faults.push_back("the page was loaded past the window's lookup action");
    // Holds just for the event with the lookup; later ones may restore or minimise the window.
    if (Lookups != LookupsBefore && Fm->WindowState() != wsMaximized)
      Faults.push_back("a lookup left the window not maximised");
  }

  void Fail() {
    std::ostringstream out;
    out << "seed " << Seed << ", event " << Index << ":\n";
    for (const auto& f : Faults) out << "  " << f << "\n";
    out << "the latest events:\n";
    for (const auto& e : Log) out << "  " << e << "\n";
    // Index counts from 0, so a fault at event 41 takes 42 events to reach again.
    out << "again: STORM_SEED=" << Seed << " STORM_EVENTS=" << Index + 1 << " unit_tests --gtest_filter=AppStorm*";
    // FAIL returns from this method alone, so the loop has to return as well.
    FAIL() << out.str();
  }
};

}  // namespace

// Each round may replace the window, then runs one random event and checks the rules, and the
// first round with a fault ends the test with its report.
TEST_F(AppStorm, RandomInputKeepsTheWindowInAStateItsRulesAllow) {
  Seed = SeedFromEnvironment();
  const long events = EventsFromEnvironment();
  Rng.seed(Seed);
  std::cout << "[ storm    ] seed " << Seed << ", " << events << " events" << std::endl;
  THeadlessWindow* w = nullptr;
  // Zero makes the very first round create a window, so w is set before an event uses it.
  long lifeEnds = 0;
  for (Index = 0; Index < events; ++Index) {
    if (Index == lifeEnds) {
      w = &NewLife();
      // Four lives in five last 20 to 169 events, the others up to 5019, long enough to go far
      // into browsing.
      lifeEnds = Index + 20 + Pick(Chance(80) ? 150 : 5000);
    }
    // An event can leave the form hidden, for instance by closing it; the same window then carries
    // on.
    if (!Fm->Visible()) {
      Note("the window is shown again");
      Fm->Show();
    }
    // Taken after a new window or a Show, so that the comparison covers the event alone.
    THeadlessWebView* view = WebView();
    const size_t navigations = view ? view->Navigations().size() : 0;
    const size_t lookups = Lookups;
    // An exception becomes a fault, so that it too is reported with the seed and the log.
    try {
      AnyEvent(*w);
    } catch (const std::exception& e) {
      Faults.push_back(std::string("an exception escaped: ") + e.what());
    } catch (...) {
      Faults.push_back("an exception escaped");
    }
    CheckInvariants(navigations, lookups);
    if (!Faults.empty()) return Fail();
  }
  std::cout << "[ storm    ] " << Lookups << " lookups, " << Refusals << " empty-name messages" << std::endl;
  // A shorter run, such as a repeat up to a failing event, may end before either count passes 100.
  if (events >= kDefaultEvents) {  // the storm reaches both outcomes of a lookup
    EXPECT_GT(Lookups, 100u);
    EXPECT_GT(Refusals, 100u);
  }
}
