#include <gtest/gtest.h>

#include <string>

#include "app/SiteConfig.h"

namespace {
// The option is asked first, so what it gives is what the rules make of
// the text, with the message the program prints.
TSiteChoice FromOption(const std::string& Text) { return ChooseLookupSite({Text, "/nonexistent", {}}); }

// Count labels "a." : a name of 2 * Count characters.
std::string Labels(int Count) {
  std::string name;
  for (int i = 0; i < Count; ++i) name += "a.";
  return name;
}
}  // namespace

TEST(LookupSite, GoodSites) {
  struct Case {
    std::string text;
    std::string url;
    std::string authority;
  } cases[] = {
      {"http://vantrope.test", "http://vantrope.test", "vantrope.test"},
      {"https://lookup.example.net:8443", "https://lookup.example.net:8443", "lookup.example.net:8443"},
      {"HTTPS://Lookup.Example.NET/", "https://Lookup.Example.NET", "Lookup.Example.NET"},
      {"http://127.0.0.1:18765", "http://127.0.0.1:18765", "127.0.0.1:18765"},
      {"http://[::1]:8080", "http://[::1]:8080", "[::1]:8080"},
      {"http://a-b.c1:0080", "http://a-b.c1:80", "a-b.c1:80"},
      {"http://localhost:65535", "http://localhost:65535", "localhost:65535"},
      {"http://255.255.255.255", "http://255.255.255.255", "255.255.255.255"},
      {"http://0.0.0.0:8080", "http://0.0.0.0:8080", "0.0.0.0:8080"},
      {"http://1.2.3.example", "http://1.2.3.example", "1.2.3.example"},
      {"http://0x.example", "http://0x.example", "0x.example"},
      {"http://[::]", "http://[::]", "[::]"},
      {"http://[1:2:3:4:5:6:7:8]", "http://[1:2:3:4:5:6:7:8]", "[1:2:3:4:5:6:7:8]"},
      {"http://[fe80::1:2]:80", "http://[fe80::1:2]:80", "[fe80::1:2]:80"},
      {"http://[::FFFF:192.0.2.1]", "http://[::FFFF:192.0.2.1]", "[::FFFF:192.0.2.1]"},
      {"http://[1:2:3:4:5:6:1.2.3.4]", "http://[1:2:3:4:5:6:1.2.3.4]", "[1:2:3:4:5:6:1.2.3.4]"},
      {"http://[1::]", "http://[1::]", "[1::]"},
      {"http://" + std::string(63, 'a') + ".test", "http://" + std::string(63, 'a') + ".test",
       std::string(63, 'a') + ".test"},
      {"http://" + Labels(126) + "a", "http://" + Labels(126) + "a", Labels(126) + "a"},
      {"http://vantrope.test:8", "http://vantrope.test:8", "vantrope.test:8"},
      {"http://vantrope.test:10081", "http://vantrope.test:10081", "vantrope.test:10081"},
  };
  for (const auto& c : cases) {
    TSiteChoice choice = FromOption(c.text);
    ASSERT_TRUE(choice.Site) << c.text << ": " << choice.Error;
    EXPECT_EQ(choice.Origin, TSiteOrigin::Option) << c.text;
    EXPECT_EQ(choice.Site->Url(), c.url) << c.text;
    EXPECT_EQ(choice.Site->Authority(), c.authority) << c.text;
  }
}

TEST(LookupSite, BadSitesAndTheirMessages) {
  const std::string only = "; give only the scheme, host and port.";
  const std::string port = "; a port is a number from 1 to 65535.";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "The site \"\" given with --site is empty."},
      {"vantrope.test",
       "The site \"vantrope.test\" given with --site is not an address of the form http://host[:port] or "
       "https://host[:port]."},
      {"://vantrope.test",
       "The site \"://vantrope.test\" given with --site is not an address of the form http://host[:port] or "
       "https://host[:port]."},
      {"ftp://vantrope.test",
       "The site \"ftp://vantrope.test\" given with --site has the scheme \"ftp\"; only http and https are "
       "allowed."},
      {"file:///etc/passwd",
       "The site \"file:///etc/passwd\" given with --site has the scheme \"file\"; only http and https are "
       "allowed."},
      {"http://vantrope.test/g",
       "The site \"http://vantrope.test/g\" given with --site has a path (\"/g\")" + only},
      {"http://vantrope.test//",
       "The site \"http://vantrope.test//\" given with --site has a path (\"//\")" + only},
      {"http://vantrope.test?a=1#b",
       "The site \"http://vantrope.test?a=1#b\" given with --site has a query (\"?a=1\")" + only},
      {"http://vantrope.test/?a=1",
       "The site \"http://vantrope.test/?a=1\" given with --site has a query (\"?a=1\")" + only},
      {"http://vantrope.test#top",
       "The site \"http://vantrope.test#top\" given with --site has a fragment (\"#top\")" + only},
      {"http://user:secret@vantrope.test",
       "The site \"http://user:secret@vantrope.test\" given with --site has user information before the "
       "host; "
       "give only the host."},
      {"http://", "The site \"http://\" given with --site has no host."},
      {"https://:8080", "The site \"https://:8080\" given with --site has no host."},
      {"http://vantrope test",
       "The site \"http://vantrope test\" given with --site has an invalid host name "
       "(\"vantrope test\")."},
      {"http://vantrope..test",
       "The site \"http://vantrope..test\" given with --site has an invalid host name "
       "(\"vantrope..test\")."},
      {"http://-vantrope.test",
       "The site \"http://-vantrope.test\" given with --site has an invalid host name "
       "(\"-vantrope.test\")."},
      {"http://vantrope_test",
       "The site \"http://vantrope_test\" given with --site has an invalid host name "
       "(\"vantrope_test\")."},
      {"http://旺旺.test",
       "The site \"http://旺旺.test\" given with --site has an invalid host name (\"旺旺.test\")."},
      {"http://[::1", "The site \"http://[::1\" given with --site has an invalid host name (\"[::1\")."},
      {"http://[x]:80", "The site \"http://[x]:80\" given with --site has an invalid IPv6 address (\"[x]\")."},
      {"http://vantrope.test:",
       "The site \"http://vantrope.test:\" given with --site has an invalid port (\"\")" + port},
      {"http://vantrope.test:0",
       "The site \"http://vantrope.test:0\" given with --site has an invalid port (\"0\")" + port},
      {"http://vantrope.test:65536",
       "The site \"http://vantrope.test:65536\" given with --site has an invalid port (\"65536\")" + port},
      {"http://vantrope.test:000080",
       "The site \"http://vantrope.test:000080\" given with --site has an invalid port (\"000080\")" + port},
      {"http://vantrope.test:http",
       "The site \"http://vantrope.test:http\" given with --site has an invalid port (\"http\")" + port},
      {"http://vantrope.test:-1",
       "The site \"http://vantrope.test:-1\" given with --site has an invalid port (\"-1\")" + port},
      {"http://vantrope\n.test",
       "The site \"http://vantrope\\x0A.test\" given with --site contains a control character."},
      {"http://vantrope.test\x7f",
       "The site \"http://vantrope.test\\x7F\" given with --site contains a control character."},
      {std::string("http://vantrope.test\0", 21),
       "The site \"http://vantrope.test\\x00\" given with --site contains a "
       "control character."},
  };
  for (const auto& c : cases) {
    TSiteChoice choice = FromOption(c.text);
    EXPECT_FALSE(choice.Site) << c.text;
    EXPECT_EQ(choice.Origin, TSiteOrigin::Option) << c.text;
    EXPECT_EQ(choice.Error, c.message) << c.text;
  }
}

// Hosts and ports the web engine would refuse, or would not connect to,
// are refused at start rather than met with a blank page.
TEST(LookupSite, WhatTheEngineWouldRefuse) {
  const std::string ipv4 = "; write it as four numbers from 0 to 255";
  const std::string bad = ", which web browsers refuse to connect to as it belongs to another protocol";
  struct Case {
    std::string text;
    std::string problem;  // after "given with --site "
  } cases[] = {
      {"http://1.2.3.4.5", "has an invalid IPv4 address (\"1.2.3.4.5\")" + ipv4},
      {"http://256.0.0.1", "has an invalid IPv4 address (\"256.0.0.1\")" + ipv4},
      {"http://1.2.3", "has an invalid IPv4 address (\"1.2.3\")" + ipv4},
      {"http://127.1:8080", "has an invalid IPv4 address (\"127.1\")" + ipv4},
      {"http://010.0.0.1", "has an invalid IPv4 address (\"010.0.0.1\")" + ipv4},
      {"http://0x7f.0.0.1", "has an invalid IPv4 address (\"0x7f.0.0.1\")" + ipv4},
      {"http://example.0x1F", "has an invalid IPv4 address (\"example.0x1F\")" + ipv4},
      {"http://vantrope.123", "has an invalid IPv4 address (\"vantrope.123\")" + ipv4},
      {"http://4294967296", "has an invalid IPv4 address (\"4294967296\")" + ipv4},
      {"http://1..2.3", "has an invalid host name (\"1..2.3\")"},
      {"http://[:]", "has an invalid IPv6 address (\"[:]\")"},
      {"http://[]", "has an invalid host name (\"[]\")"},
      {"http://[1:2:3:4:5:6:7:8:9]", "has an invalid IPv6 address (\"[1:2:3:4:5:6:7:8:9]\")"},
      {"http://[1:2:3:4:5:6:7]", "has an invalid IPv6 address (\"[1:2:3:4:5:6:7]\")"},
      {"http://[::1::]", "has an invalid IPv6 address (\"[::1::]\")"},
      {"http://[1::2::3]", "has an invalid IPv6 address (\"[1::2::3]\")"},
      {"http://[:::1]", "has an invalid IPv6 address (\"[:::1]\")"},
      {"http://[:1::2]", "has an invalid IPv6 address (\"[:1::2]\")"},
      {"http://[1::2:]", "has an invalid IPv6 address (\"[1::2:]\")"},
      {"http://[12345::1]", "has an invalid IPv6 address (\"[12345::1]\")"},
      {"http://[1::2:3:4:5:6:7:8]", "has an invalid IPv6 address (\"[1::2:3:4:5:6:7:8]\")"},
      {"http://[::1.2.3]", "has an invalid IPv6 address (\"[::1.2.3]\")"},
      {"http://[::256.1.1.1]", "has an invalid IPv6 address (\"[::256.1.1.1]\")"},
      {"http://[1.2.3.4::]", "has an invalid IPv6 address (\"[1.2.3.4::]\")"},
      {"http://[1:2:3:4:5:6:7:1.2.3.4]", "has an invalid IPv6 address (\"[1:2:3:4:5:6:7:1.2.3.4]\")"},
      {"http://[fe80::1%25eth0]", "has an invalid IPv6 address (\"[fe80::1%25eth0]\")"},
      {"http://[fe80::1%eth0]", "has an invalid IPv6 address (\"[fe80::1%eth0]\")"},
      {"http://" + std::string(64, 'a') + ".test",
       "has a label of 64 characters in its host name; at most 63 are allowed"},
      {"http://" + Labels(126) + "ab", "has a host name of 254 characters; at most 253 are allowed"},
      {"http://" + std::string(100000, 'a'), "has a host name of 100000 characters; at most 253 are allowed"},
      {"http://vantrope.test:1", "has the port 1" + bad},
      {"http://vantrope.test:25", "has the port 25" + bad},
      {"http://vantrope.test:06000", "has the port 6000" + bad},
      {"https://vantrope.test:10080", "has the port 10080" + bad},
  };
  for (const auto& c : cases) {
    TSiteChoice choice = FromOption(c.text);
    EXPECT_FALSE(choice.Site) << c.text;
    EXPECT_EQ(choice.Error, "The site " + QuoteForMessage(c.text) + " given with --site " + c.problem + ".")
        << c.text;
  }
}

TEST(LookupSite, TheBuildDefaultIsHttpAtLookupHost) {
  EXPECT_EQ(BuildDefaultSite().Site, (TLookupSite{"http", "vantrope.test", ""}));
}

TEST(LookupSite, ABuildDefaultTheRulesRefuseIsAnError) {
  // CMake checks only the plain shape of LOOKUP_HOST.
  TSiteSources sources{std::nullopt, "/nonexistent", {}, "http://256.0.0.1:25"};
  TSiteChoice choice = ChooseLookupSite(sources);
  EXPECT_FALSE(choice.Site);
  EXPECT_EQ(choice.Origin, TSiteOrigin::BuildDefault);
  EXPECT_EQ(choice.Error,
            "The site \"http://256.0.0.1:25\" given as this build's default (LOOKUP_HOST) has an invalid IPv4 "
            "address (\"256.0.0.1\"); write it as four numbers from 0 to 255.");
}
