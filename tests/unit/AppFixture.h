// The lookup window, loaded from its resource on the in-memory backend and
// shown as the program shows it.
#pragma once

#include <gtest/gtest.h>

#include "app/uFmNoBorderCustom.h"
#include "backend/headless/HeadlessBackend.h"

class AppFixture : public testing::Test {
 protected:
  void SetUp() override {
    Headless().Reset();
    Headless().SetScreenSize({1920, 1080});
    RegisterAppClasses();
    Application->SetTitle(u"DorimelVantrope");
    Fm = new TFmNoBorderCustom(Application);
  }
  void TearDown() override {
    delete Fm;
    Fm = nullptr;
  }
  // Shows the window, focusing the box, and lets the start-up timer tick.
  THeadlessWindow& Start() {
    Fm->Show();
    Headless().AdvanceTime(1);
    return Window();
  }
  THeadlessWindow& Window() { return *static_cast<THeadlessWindow*>(Fm->NativeWindow()); }
  // Looks Name up with the Query button and paints the grown window: where
  // the page lies.
  TRect LookUp(const String& Name) {
    Fm->etwanwan->SetText(Name);
    Fm->btQueryClick(Fm->btQuery);
    Fm->UpdateWindow();
    return WebView() ? WebView()->Bounds() : TRect{};
  }
  THeadlessWebView* WebView() {
    auto& views = Headless().WebViews();
    return views.empty() ? nullptr : views.back();
  }
  TFmNoBorderCustom* Fm = nullptr;
};
