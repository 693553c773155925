#include <gtest/gtest.h>

#include "web/WebAddress.h"

TEST(WebAddress, OnlyWebAddressesLeaveOrShow) {
  struct Case {
    const char* uri;
    const char* scheme;
    bool outside;
    bool page;
  } cases[] = {
      {"http://127.0.0.1:8080/g/#username=a", "http", true, true},
      {"https://lookup.example.net/", "https", true, true},
      {"HTTPS://EXAMPLE.NET/", "https", true, true},
      {"mailto:someone@example.net", "mailto", true, false},
      {"foo://evil/x", "foo", false, false},
      {"file:///etc/passwd", "file", false, false},
      {"javascript:alert(1)", "javascript", false, false},
      {"data:text/html,<p>x</p>", "data", false, false},
      {"ssh+git://host/x", "ssh+git", false, false},
      {"about:blank", "about", false, true},
      {"about:config", "about", false, false},
      // Not a scheme at all: nothing is opened or shown.
      {"", "", false, false},
      {"//example.net/x", "", false, false},
      {":http", "", false, false},
      {"1http://x", "", false, false},
      {"ht tp://x", "", false, false},
      {" http://x", "", false, false},
      {"http", "", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WebAddressScheme(c.uri), c.scheme) << c.uri;
    EXPECT_EQ(MayOpenOutside(c.uri), c.outside) << c.uri;
    EXPECT_EQ(MayShowInPage(c.uri), c.page) << c.uri;
  }
}
