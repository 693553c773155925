#include <gtest/gtest.h>

#include "app/SiteConfig.h"

namespace {
// The option is asked first, so what it gives is what the rules make of
// the text, with the message the program prints.
TSiteChoice FromOption(const std::string& Text) { return ChooseLookupSite({Text, "/nonexistent", {}}); }
}  // namespace

TEST(LookupSite, GoodSites) {
  struct Case {
    const char* text;
    const char* url;
    const char* authority;
  } cases[] = {
      {"http://vantrope.test", "http://vantrope.test", "vantrope.test"},
      {"https://lookup.example.net:8443", "https://lookup.example.net:8443", "lookup.example.net:8443"},
      {"HTTPS://Lookup.Example.NET/", "https://Lookup.Example.NET", "Lookup.Example.NET"},
      {"http://127.0.0.1:18765", "http://127.0.0.1:18765", "127.0.0.1:18765"},
      {"http://[::1]:8080", "http://[::1]:8080", "[::1]:8080"},
      {"http://a-b.c1:0080", "http://a-b.c1:80", "a-b.c1:80"},
      {"http://localhost:65535", "http://localhost:65535", "localhost:65535"},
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
      {"http://[x]:80", "The site \"http://[x]:80\" given with --site has an invalid host name (\"[x]\")."},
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

TEST(LookupSite, TheBuildDefaultIsHttpAtLookupHost) {
  EXPECT_EQ(BuildDefaultSite(), (TLookupSite{"http", "vantrope.test", ""}));
}
