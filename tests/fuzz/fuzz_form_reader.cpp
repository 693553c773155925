// Reads arbitrary bytes as a form resource. Only Exception may escape the
// reader; after a failure the root must be as clean as before; after a
// success, writing the form and reading that back must give the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../unit/FormTestClasses.h"
#include "backend/headless/HeadlessBackend.h"
#include "streaming/FormReader.h"
#include "streaming/FormWriter.h"

namespace {

[[noreturn]] void Fault(const char* What, const std::string& Detail = {}) {
  std::fprintf(stderr, "fuzz_form_reader: %s\n%s\n", What, Detail.c_str());
  std::abort();
}

bool IsClean(const TSampleForm& Form) {
  return Form.ComponentCount() == 0 && !Form.lbTitle && !Form.pnl && !Form.img && !Form.WrongType &&
         !Form.ComponentState().Contains(csLoading) && !Form.ComponentState().Contains(csReading);
}

void CheckWrittenFormReadsBack(TSampleForm& Form) {
  std::string text;
  try {
    text = WriteComponentToText(&Form);
  } catch (const Exception& e) {
    Fault("a form that was read cannot be written", e.what());
  }
  TSampleForm again(nullptr);
  try {
    ReadComponentFromText(text, &again, u"written");
  } catch (const Exception& e) {
    Fault("written form does not read back", text + "\n" + e.what());
  }
  if (WriteComponentToText(&again) != text) Fault("written form reads back differently", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
  static const bool registered = [] {
    Headless();
    RegisterFormTestClasses();
    RegisterTestPictures();
    return true;
  }();
  (void)registered;

  std::string_view text(reinterpret_cast<const char*>(Data), Size);
  TSampleForm form(nullptr);
  try {
    ReadComponentFromText(text, &form, u"fuzz");
  } catch (const Exception&) {
    if (!IsClean(form)) Fault("a failed read left components, fields or the loading state behind");
    return 0;
  }
  CheckWrittenFormReadsBack(form);
  return 0;
}
