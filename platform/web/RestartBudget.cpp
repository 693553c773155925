/*
 * Keeps the times of granted restarts, oldest first; a refused one is not recorded.
 */
#include "web/RestartBudget.h"

bool TRestartBudget::Take(TClock::time_point Now) {
  while (!FTaken.empty() && Now - FTaken.front() >= FSpan) FTaken.pop_front();
  if (static_cast<int>(FTaken.size()) >= FLimit) return false;
  FTaken.push_back(Now);
  return true;
}
