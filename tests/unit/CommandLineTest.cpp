/*
 * Checks how the command line is parsed: a valid site option is returned and removed from argv,
 * and a mistake gives status 2 with a one-line error instead of normal output.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"

namespace {
// Parses Args (the program name first) as main would, without the
// toolkit's options; Left gets what stays in argv.
TCommandLine Parse(std::vector<std::string> Args, std::vector<std::string>* Left = nullptr) {
  // The pointers refer to the strings in Args, which is a by-value parameter and so outlives the
  // parsing. The closing null is not counted in argc, as in a real main.
  std::vector<char*> argv;
  for (auto& a : Args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(Args.size());
  char** args = argv.data();
  TCommandLine line = ParseCommandLine(&argc, &args, nullptr);
  // The parser receives the addresses of argc and args and may change both, so the remainder is
  // read through them and copied before Args goes away.
  if (Left) Left->assign(args, args + argc);
  return line;
}
}  // namespace

TEST(CommandLine, SiteOptionInBothForms) {
  for (const auto& args : {std::vector<std::string>{"vantrope", "--site=https://a.example:8443"},
                           std::vector<std::string>{"vantrope", "--site", "https://a.example:8443"}}) {
    std::vector<std::string> left;
    TCommandLine line = Parse(args, &left);
    EXPECT_FALSE(line.ExitStatus) << args[1];
    EXPECT_EQ(line.Site, "https://a.example:8443") << args[1];
    EXPECT_EQ(left, std::vector<std::string>{"vantrope"}) << "the option is taken out";
  }
  // Without the option Site is unset, which is distinct from an empty string, and parsing does not
  // ask the program to exit.
  TCommandLine none = Parse({"vantrope"});
  EXPECT_FALSE(none.ExitStatus);
  EXPECT_FALSE(none.Site);
}

TEST(CommandLine, MistakesEndWithStatus2AndOneLineNamingThem) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // what the line must name
  } cases[] = {
      {{"vantrope", "--bogus"}, "--bogus"},
      {{"vantrope", "--site"}, "--site"},
      {{"vantrope", "--site=http://a.example", "-x"}, "-x"},
      {{"vantrope", "lookup.example.net"}, "unexpected argument \"lookup.example.net\""},
  };
  for (const auto& c : cases) {
    TCommandLine line = Parse(c.args);
    EXPECT_EQ(line.ExitStatus, 2) << c.named;
    EXPECT_TRUE(line.Output.empty()) << c.named;
    EXPECT_NE(line.Error.find(c.named), std::string::npos) << line.Error;
    EXPECT_EQ(line.Error.find('\n'), std::string::npos) << line.Error;
    const std::string hint = " (see vantrope --help)";
    // The hint must be the very end of the line, so just its tail is compared.
    EXPECT_EQ(line.Error.substr(line.Error.size() - hint.size()), hint) << line.Error;
  }
}
