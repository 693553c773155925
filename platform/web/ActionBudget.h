// What a page may do only because the user acted: hand an address to the
// desktop, start a download, open the print dialog. Each click or key the
// page receives allows one such thing, taken within a short time; and
// however many actions there are, no more than a few within a longer span,
// so that a page cannot turn a burst of input into a burst of programs or
// dialogs.
#pragma once

#include <chrono>
#include <optional>

#include "web/RestartBudget.h"

class TActionBudget {
 public:
  using TClock = std::chrono::steady_clock;

  // An action allows one thing for Fresh after it; at most Limit things
  // within any Span.
  TActionBudget(TClock::duration Fresh, int Limit, TClock::duration Span);

  // The user clicked or pressed a key in the page at Now.
  void Acted(TClock::time_point Now);
  // Whether the page may do its thing at Now. One that may takes the
  // action it answers; one that may not changes nothing.
  bool Take(TClock::time_point Now);

 private:
  TClock::duration FFresh;
  // The last action not yet taken.
  std::optional<TClock::time_point> FAction;
  TRestartBudget FRate;
};
