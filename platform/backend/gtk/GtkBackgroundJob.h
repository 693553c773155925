// Work the main loop must never wait for (loading a library, trying a
// program), run once on a thread of its own; those waiting for it are
// told on the main loop once it is over.
#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TGtkBackgroundJob {
 public:
  // Where names the job in the exception guard's reports.
  TGtkBackgroundJob(const char* AWhere, std::function<void()> AWork);
  // Joined, so that the thread never runs on while the process is torn down.
  ~TGtkBackgroundJob();
  TGtkBackgroundJob(const TGtkBackgroundJob&) = delete;
  TGtkBackgroundJob& operator=(const TGtkBackgroundJob&) = delete;

  // Main loop only. Starts the work unless it is under way or over, and
  // calls Done on the main loop once it is over. Done is not called when
  // Alive has expired by then.
  void WhenOver(std::weak_ptr<int> Alive, std::function<void()> Done);

 private:
  struct TWaiter {
    std::weak_ptr<int> Alive;
    std::function<void()> Done;
  };
  static int TellWaiters(void* Job);

  const char* const Where;
  const std::function<void()> Work;
  std::thread Thread;
  // Main loop only.
  std::vector<TWaiter> Waiters;
  bool Over = false;
};
