// Costs of the lookup window on the in-memory backend: loading it from its
// form resource, repainting it whole in both of its modes, and, as the
// floor that a repaint of a full-screen window is measured against, one
// plain copy of a 1920 x 1080 frame of 32-bit pixels. And what typing
// costs in an edit box as its text grows: a keystroke until the box is
// repainted, and a move of the caret by a word.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/uFmNoBorderCustom.h"
#include "backend/headless/HeadlessBackend.h"
#include "controls/Platform.h"
#include "controls/StdCtrls.h"

namespace {
constexpr TSize kScreen{1920, 1080};

void Prepare() {
  Headless().Reset();
  Headless().SetScreenSize(kScreen);
  RegisterPlatformClasses();
  RegisterAppClasses();
}

// The window shown as the program shows it; with a name looked up, in its
// maximised browsing mode.
TFmNoBorderCustom* ShownWindow(bool Browsing) {
  auto* form = new TFmNoBorderCustom(Application);
  form->Show();
  Headless().AdvanceTime(1);
  if (Browsing) {
    form->etwanwan->SetText(u"abc");
    form->btQueryClick(form->btQuery);
  }
  form->UpdateWindow();
  return form;
}

void RepaintWhole(benchmark::State& State, bool Browsing) {
  Prepare();
  TFmNoBorderCustom* form = ShownWindow(Browsing);
  if (form->ClientWidth() != (Browsing ? kScreen.cx : 381)) {
    State.SkipWithError("the window is not at the size this case measures");
  }
  for (auto _ : State) {
    form->Invalidate();
    form->UpdateWindow();
    benchmark::ClobberMemory();
  }
  State.counters["width"] = form->ClientWidth();
  State.counters["height"] = form->ClientHeight();
  delete form;
}
// Words and CJK runs, as a long name or a pasted paragraph has them.
String LongText(Integer Length) {
  const String words = u"Vantrope lookup 增强版 name_42, more text; ";
  String text;
  text.reserve(static_cast<std::size_t>(Length));
  while (static_cast<Integer>(text.size()) < Length) text += words;
  text.resize(static_cast<std::size_t>(Length));
  return text;
}

// A focused edit box in a shown form holding Length characters, the caret
// in their middle.
struct TTypingBox {
  explicit TTypingBox(Integer Length) {
    Prepare();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 50, 400, 120);
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 300, 26);
    Form->Show();
    Window = static_cast<THeadlessWindow*>(Form->NativeWindow());
    Edit->SetFocus();
    Edit->SetText(LongText(Length));
    Edit->SetSelStart(Length / 2);
    Window->RunUpdate();
  }
  ~TTypingBox() { delete Form; }
  TForm* Form;
  TEdit* Edit;
  THeadlessWindow* Window;
};
}  // namespace

// A character typed and then taken back by Backspace, each repainted:
// two keystrokes an iteration, the text's length unchanged. The empty box
// draws one glyph at most; 50 characters fill the box's width, so that case
// draws as many glyphs as the long ones do with none scrolled away, and is
// the floor the long cases are fairly compared with. An assistive
// technology watches the window, as in the tests.
static void TypeAndTakeBack(benchmark::State& State, bool Watched) {
  TTypingBox box(static_cast<Integer>(State.range(0)));
  box.Window->SetAccessibleWatched(Watched);
  for (auto _ : State) {
    box.Window->Char(u'x');
    box.Window->RunUpdate();
    box.Window->Char(u'\b');
    box.Window->RunUpdate();
    benchmark::ClobberMemory();
  }
  if (box.Edit->Text().size() != static_cast<std::size_t>(State.range(0))) {
    State.SkipWithError("the keystrokes did not leave the text as it was");
  }
}
static void BM_TypeInEdit(benchmark::State& State) { TypeAndTakeBack(State, true); }
BENCHMARK(BM_TypeInEdit)->Arg(0)->Arg(50)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same in a window that no assistive technology has looked at, as on
// most desktops: nothing is described for one.
static void BM_TypeInEditUnwatched(benchmark::State& State) { TypeAndTakeBack(State, false); }
BENCHMARK(BM_TypeInEditUnwatched)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Ctrl+Right then Ctrl+Left, each repainted.
static void BM_MoveCaretByWord(benchmark::State& State) {
  TTypingBox box(static_cast<Integer>(State.range(0)));
  for (auto _ : State) {
    box.Window->Key(VK_RIGHT, TShiftState{ssCtrl});
    box.Window->RunUpdate();
    box.Window->Key(VK_LEFT, TShiftState{ssCtrl});
    box.Window->RunUpdate();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MoveCaretByWord)->Arg(0)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Parse the resource, create the fourteen children, decode the pictures.
static void BM_LoadWindow(benchmark::State& State) {
  Prepare();
  for (auto _ : State) {
    auto* form = new TFmNoBorderCustom(Application);
    benchmark::DoNotOptimize(form);
    delete form;
  }
}
BENCHMARK(BM_LoadWindow)->Unit(benchmark::kMicrosecond);

static void BM_RepaintLookupWindow(benchmark::State& State) { RepaintWhole(State, false); }
BENCHMARK(BM_RepaintLookupWindow)->Unit(benchmark::kMicrosecond);

// Strips, frame, buttons and footer of the maximised window; the page
// lies over the rest.
static void BM_RepaintBrowsingWindow(benchmark::State& State) { RepaintWhole(State, true); }
BENCHMARK(BM_RepaintBrowsingWindow)->Unit(benchmark::kMicrosecond);

static void BM_CopyFullFrame(benchmark::State& State) {
  const size_t bytes = static_cast<size_t>(kScreen.cx) * kScreen.cy * sizeof(std::uint32_t);
  std::vector<std::uint8_t> from(bytes, 0x5a), to(bytes, 0);
  for (auto _ : State) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CopyFullFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
