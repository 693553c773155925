#include <gtest/gtest.h>

#include <cairo.h>

#include "FormFixture.h"

namespace {
std::vector<std::string> gPaints;

// Paints a solid colour and logs each paint.
class TSwatch : public TGraphicControl {
  DECLARE_CLASS(TSwatch, TGraphicControl)
 public:
  TSwatch(TComponent* Owner, const char* N, TColor C) : TGraphicControl(Owner), FFill(C) { SetName(Str(N)); }

 protected:
  void Paint() override {
    gPaints.push_back(ToUtf8(Name()));
    Canvas()->Brush()->SetColor(FFill);
    Canvas()->FillRect(ClientRect());
  }

 private:
  TColor FFill;
};

// A windowed child with a one-pixel frame of its own.
class TFramed : public TWinControl {
  DECLARE_CLASS(TFramed, TWinControl)
 public:
  using TWinControl::TWinControl;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_NCCALCSIZE) {
      TWMNCCalcSize m(Message);
      TRect& r = m.FirstRect();
      r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
      return;
    }
    if (Message.Msg == WM_NCPAINT) gPaints.push_back("frame");
    inherited::Dispatch(Message);
  }

 protected:
  void PaintWindow(HDC DC) override {
    gPaints.push_back("window");
    TCanvas c;
    c.SetHandle(DC);
    c.Brush()->SetColor(clBlack);
    c.FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  }
};
}  // namespace

class PaintTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    gPaints.clear();
    Form->SetColor(static_cast<TColor>(0x00FFFDEE));
  }
};

TEST_F(PaintTest, FormColourThenWindowlessInCreationOrderThenWindowed) {
  auto* a = new TSwatch(Form, "a", clRed);
  a->SetParent(Form);
  a->SetBounds(10, 10, 50, 50);
  auto* b = new TSwatch(Form, "b", clBlue);
  b->SetParent(Form);
  b->SetBounds(40, 40, 50, 50);
  auto* w = new TFramed(Form);
  w->SetParent(Form);
  w->SetBounds(80, 80, 20, 20);
  THeadlessWindow& win = Show();
  EXPECT_EQ(win.Pixel(5, 5), 0xEEFDFFu) << "the form's colour";
  EXPECT_EQ(win.Pixel(45, 45), 0x0000FFu) << "b, created later, lies above a";
  EXPECT_EQ(win.Pixel(15, 15), 0xFF0000u);
  EXPECT_EQ(win.Pixel(85, 85), 0x000000u) << "the windowed child above both";
  EXPECT_EQ(gPaints, (std::vector<std::string>{"a", "b", "frame", "window"}));
}

TEST_F(PaintTest, RepaintsOnlyWhatWasInvalidated) {
  auto* a = new TSwatch(Form, "a", clRed);
  a->SetParent(Form);
  a->SetBounds(10, 10, 20, 20);
  auto* b = new TSwatch(Form, "b", clBlue);
  b->SetParent(Form);
  b->SetBounds(200, 200, 20, 20);
  THeadlessWindow& win = Show();
  win.Snapshot();
  gPaints.clear();
  b->Invalidate();
  win.Snapshot();
  EXPECT_EQ(gPaints, std::vector<std::string>{"b"});
  gPaints.clear();
  win.Snapshot();
  EXPECT_TRUE(gPaints.empty()) << "nothing invalid, nothing painted";
}

TEST_F(PaintTest, HiddenControlsAreNotPaintedAndHidingRepaintsTheirPlace) {
  auto* a = new TSwatch(Form, "a", clRed);
  a->SetParent(Form);
  a->SetBounds(10, 10, 20, 20);
  THeadlessWindow& win = Show();
  EXPECT_EQ(win.Pixel(15, 15), 0xFF0000u);
  a->Hide();
  EXPECT_EQ(win.Pixel(15, 15), 0xEEFDFFu);
}

TEST_F(PaintTest, AWindowResizedTwiceBeforeItPaintsIsPaintedOnceAndWholeAtItsLastSize) {
  auto* a = new TSwatch(Form, "a", clRed);
  a->SetParent(Form);
  a->SetBounds(10, 10, 20, 20);
  THeadlessWindow& win = Show();
  win.Snapshot();
  gPaints.clear();
  Form->SetBounds(100, 50, 300, 200);
  Form->SetBounds(100, 50, 500, 350);
  cairo_surface_t* s = win.Snapshot();
  EXPECT_EQ(cairo_image_surface_get_width(s), 500);
  EXPECT_EQ(cairo_image_surface_get_height(s), 350);
  EXPECT_EQ(gPaints, std::vector<std::string>{"a"});
  EXPECT_EQ(win.Pixel(15, 15), 0xFF0000u);
  EXPECT_EQ(win.Pixel(499, 349), 0xEEFDFFu) << "beyond the old size";
}

TEST_F(PaintTest, HiDpiBackBufferKeepsTheLayoutInLogicalPixels) {
  auto* a = new TSwatch(Form, "a", clRed);
  a->SetParent(Form);
  a->SetBounds(10, 10, 20, 20);
  Form->HandleNeeded();
  auto& win = *static_cast<THeadlessWindow*>(Form->NativeWindow());
  win.SetScaleFactor(2);
  Form->Show();
  cairo_surface_t* s = win.Snapshot();
  EXPECT_EQ(cairo_image_surface_get_width(s), 800);
  EXPECT_EQ(win.Pixel(29, 29), 0xFF0000u);
  EXPECT_EQ(win.Pixel(30, 30), 0xEEFDFFu);
}

TEST(ApplicationRun, ShowsTheMainFormAndFocusesTheFirstControlInTabOrder) {
  Headless().Reset();
  TApplication app(nullptr);
  TForm* form = nullptr;
  app.CreateForm(form);
  EXPECT_EQ(app.MainForm(), form);
  auto* second = new TWinControl(form);
  second->SetParent(form);
  second->SetTabStop(true);
  auto* first = new TWinControl(form);
  first->SetParent(form);
  first->SetTabStop(true);
  first->SetTabOrder(0);
  app.Run();  // returns once the in-memory backend has nothing left to do
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->ActiveControl(), first);
  EXPECT_TRUE(first->Focused());
  form->Close();
  EXPECT_TRUE(app.Terminated());
}
