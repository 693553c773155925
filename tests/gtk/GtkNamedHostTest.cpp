// Which host's name the engine is asked to resolve ahead of a lookup: only
// a name, never an address already, nor anything from an address without
// a host.
#include <gtest/gtest.h>

#include <string>

#include "backend/gtk/GtkWebSession.h"

namespace {
struct THostCase {
  const char* Url;
  const char* Host;
};

const THostCase kCases[] = {
    {"https://dict.example.com/g/#username=x", "dict.example.com"},
    {"http://localhost:8080/", "localhost"},
    {"http://user:pw@site.example:81/path?q", "site.example"},
    {"http://127.0.0.1:36639/g/", ""},
    {"http://[::1]:8080/", ""},
    {"about:blank", ""},
    {"mailto:someone@example.com", ""},
    {"", ""},
    {"not an address", ""},
};

TEST(GtkNamedHostTest, OnlyNamesAreLookedUp) {
  for (const THostCase& c : kCases) EXPECT_EQ(NamedHost(c.Url), c.Host) << c.Url;
}
}  // namespace
