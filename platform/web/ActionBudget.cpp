/*
 * Combines a single-use, expiring user action with a rate limit, which is asked only once the
 * action proves fresh.
 */
#include "web/ActionBudget.h"

TActionBudget::TActionBudget(TClock::duration Fresh, int Limit, TClock::duration Span)
    : FFresh(Fresh), FRate(Limit, Span) {}

void TActionBudget::Acted(TClock::time_point Now) { FAction = Now; }

bool TActionBudget::Take(TClock::time_point Now) {
  if (!FAction || Now < *FAction || Now - *FAction > FFresh) return false;
  if (!FRate.Take(Now)) return false;
  FAction.reset();
  return true;
}
