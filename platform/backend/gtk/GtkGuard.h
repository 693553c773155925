// GTK calls into this backend from C. No C++ exception may unwind through
// its frames, so every callback body runs inside GuardCallback.
#pragma once

#include <cstdio>
#include <exception>
#include <utility>

// Runs Body and stops any exception it throws here, reporting it on
// stderr with Where (the callback's name). Returns Body's result, or
// Fallback when it threw.
template <class R, class F>
R GuardCallback(const char* Where, R Fallback, F&& Body) noexcept {
  try {
    return std::forward<F>(Body)();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantrope: %s: %s\n", Where, e.what());
  } catch (...) {
    std::fprintf(stderr, "vantrope: %s: unknown exception\n", Where);
  }
  return Fallback;
}

template <class F>
void GuardCallback(const char* Where, F&& Body) noexcept {
  GuardCallback(Where, 0, [&] {
    std::forward<F>(Body)();
    return 0;
  });
}
