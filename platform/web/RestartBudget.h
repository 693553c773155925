// How often something may be restarted: at most a number of times within
// a sliding span of time, so that one that keeps failing is given up on.
#pragma once

#include <chrono>
#include <deque>

class TRestartBudget {
 public:
  using TClock = std::chrono::steady_clock;

  TRestartBudget(int Limit, TClock::duration Span) : FLimit(Limit), FSpan(Span) {}

  // Whether a restart at Now is within the budget; one that is counts.
  bool Take(TClock::time_point Now);

 private:
  int FLimit;
  TClock::duration FSpan;
  std::deque<TClock::time_point> FTaken;
};
