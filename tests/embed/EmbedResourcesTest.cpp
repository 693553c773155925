#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/Resources.h"

// The build embedded these files (see tests/CMakeLists.txt); no resource
// directory is set, so only the embedded copies can be found.
TEST(EmbeddedResources, HoldEachFilesBytesUnderItsName) {
  struct Case {
    const char* name;
    size_t size;
  } cases[] = {{"hello.txt", 14}, {"empty.bin", 0}, {"bytes.bin", 256}, {"图片.pic", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream in(std::string(TEST_DATA_DIR) + "/embed/" + c.name, std::ios::binary);
    std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(expected.size(), c.size);
    auto found = FindResource(FromUtf8(c.name));
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(found->begin(), found->end()), expected);
  }
}
