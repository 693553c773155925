// Runs a test with the program's messages in Simplified Chinese, from the
// catalogue this build compiled, whatever the locales the machine has:
// glibc reads LANGUAGE under C.UTF-8, though not under plain C.
#pragma once

#include <gtest/gtest.h>
#include <libintl.h>
#include <stdlib.h>

#include <clocale>
#include <string>

#include "core/Translate.h"

class ChineseMessages : public testing::Test {
 protected:
  void SetUp() override {
    bindtextdomain(kTextDomain, TEST_CATALOGUE_DIR);
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    FSavedLocale = std::setlocale(LC_MESSAGES, nullptr);
    setenv("LANGUAGE", "zh_CN", 1);
    // Setting the locale also drops the translations gettext has cached.
    ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
  }
  void TearDown() override {
    unsetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, FSavedLocale.c_str());
  }

 private:
  std::string FSavedLocale;
};
