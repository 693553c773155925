// A shown form on the headless backend, and controls that log what
// happens to them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/headless/HeadlessBackend.h"
#include "controls/Forms.h"

class FormFixture : public testing::Test {
 protected:
  void SetUp() override {
    Headless().Reset();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 50, 400, 300);
  }
  void TearDown() override { delete Form; }
  // Shows the form and returns its window.
  THeadlessWindow& Show() {
    Form->Show();
    return *static_cast<THeadlessWindow*>(Form->NativeWindow());
  }
  TForm* Form = nullptr;
};
