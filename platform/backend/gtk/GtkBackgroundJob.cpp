/*
 * Runs a function once on its own thread and passes its completion back through an idle source, so
 * Over and Waiters are touched only on the main loop and need no lock.
 */
#include "backend/gtk/GtkBackgroundJob.h"

#include <glib.h>

#include "backend/gtk/GtkGuard.h"

TGtkBackgroundJob::TGtkBackgroundJob(const char* AWhere, std::function<void()> AWork)
    : Where(AWhere), Work(std::move(AWork)) {}

TGtkBackgroundJob::~TGtkBackgroundJob() {
  if (Thread.joinable()) Thread.join();
}

void TGtkBackgroundJob::WhenOver(std::weak_ptr<int> Alive, std::function<void()> Done) {
  Waiters.push_back({std::move(Alive), std::move(Done)});
  if (Over) {
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, TellWaiters, this, nullptr);
  } else if (!Thread.joinable()) {
    Thread = std::thread([this] {
      Work();
      g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, TellWaiters, this, nullptr);
    });
  }
}

int TGtkBackgroundJob::TellWaiters(void* Data) {
  auto* job = static_cast<TGtkBackgroundJob*>(Data);
  job->Over = true;
  std::vector<TWaiter> waiters;
  // Swapped out first, so a Done that calls WhenOver again adds to the emptied list, not to the
  // one being walked.
  waiters.swap(job->Waiters);
  for (TWaiter& w : waiters) {
    if (!w.Alive.expired()) GuardCallback(job->Where, w.Done);
  }
  return G_SOURCE_REMOVE;
}
