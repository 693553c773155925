// GTK calls into this backend from C. No C++ exception may unwind through
// its frames, so every callback body runs inside a guard that stops it
// there and reports it on stderr. Signals and idle sources reach member
// functions through the thunks below, which apply the guard once.
#pragma once

#include <glib-object.h>

#include <cstdio>
#include <exception>
#include <type_traits>
#include <utility>

// Runs Body and stops any exception it throws here, reporting it on
// stderr with the callback's name, which Where gives (called only then).
// Returns Body's result, or Fallback when it threw.
template <class R, class W, class F>
R GuardCallbackAt(W&& Where, R Fallback, F&& Body) noexcept {
  try {
    return std::forward<F>(Body)();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantrope: %s: %s\n", Where(), e.what());
  } catch (...) {
    std::fprintf(stderr, "vantrope: %s: unknown exception\n", Where());
  }
  return Fallback;
}

template <class R, class F>
R GuardCallback(const char* Where, R Fallback, F&& Body) noexcept {
  return GuardCallbackAt([Where] { return Where; }, Fallback, std::forward<F>(Body));
}

template <class F>
void GuardCallback(const char* Where, F&& Body) noexcept {
  GuardCallback(Where, 0, [&] {
    std::forward<F>(Body)();
    return 0;
  });
}

namespace gtk_guard {
// A signal's C return type: GTK's booleans are gboolean (an int), while
// TRUE and FALSE, and a member's bool, are bool in C++.
template <class R>
using TCType = std::conditional_t<std::is_same_v<R, bool>, gboolean, R>;

// What a signal returns: the handler's own result, or the answer given.
template <class R, auto... Answer>
struct TAnswer {
  using Type = TCType<R>;
  static Type Fallback() { return Type{}; }
};
template <class R, auto Answer>
struct TAnswer<R, Answer> {
  using Type = TCType<decltype(Answer)>;
  static Type Fallback() { return Answer; }
};

template <auto Method, auto... Answer>
struct TSignalThunk;

// GTK calls Call with the emitting instance, the signal's arguments and
// the object as user data; Call runs Method with the arguments. The signal
// returns Method's result, or Answer when one is given: always, for a
// Method that returns nothing, and in place of the result when it threw.
template <class T, class R, class... A, R (T::*Method)(A...), auto... Answer>
struct TSignalThunk<Method, Answer...> {
  using TResult = typename TAnswer<R, Answer...>::Type;

  static TResult Call(gpointer Instance, A... Args, gpointer Object) noexcept {
    auto* self = static_cast<T*>(Object);
    auto where = [Instance] {
      GSignalInvocationHint* hint = g_signal_get_invocation_hint(Instance);
      return hint ? g_signal_name(hint->signal_id) : "signal";
    };
    if constexpr (std::is_void_v<R>) {
      GuardCallbackAt(where, 0, [&] {
        (self->*Method)(Args...);
        return 0;
      });
      if constexpr (!std::is_void_v<TResult>) return TAnswer<R, Answer...>::Fallback();
    } else {
      return GuardCallbackAt(where, TAnswer<R, Answer...>::Fallback(),
                             [&] { return TResult((self->*Method)(Args...)); });
    }
  }
};

template <auto Method>
struct TIdleThunk;

// A source that runs once: the object's Method, then the source goes.
template <class T, void (T::*Method)()>
struct TIdleThunk<Method> {
  static gboolean Call(gpointer Object) noexcept {
    GuardCallbackAt([] { return g_source_get_name(g_main_current_source()); }, 0,
                    [&] {
                      (static_cast<T*>(Object)->*Method)();
                      return 0;
                    });
    return G_SOURCE_REMOVE;
  }
};

template <auto Method>
struct TClassOf;
template <class T, class R, class... A, R (T::*Method)(A...)>
struct TClassOf<Method> {
  using Type = T;
};
}  // namespace gtk_guard

// Connects Signal of Instance to Object's Method, which takes the signal's
// arguments after the instance. Answer, if given, is what the signal
// returns when Method returns nothing or throws. Disconnect by Object.
template <auto Method, auto... Answer>
gulong ConnectSignal(gpointer Instance, const char* Signal,
                     typename gtk_guard::TClassOf<Method>::Type* Object,
                     GConnectFlags Flags = GConnectFlags(0)) {
  return g_signal_connect_data(Instance, Signal,
                               G_CALLBACK((&gtk_guard::TSignalThunk<Method, Answer...>::Call)), Object,
                               nullptr, Flags);
}

// Runs Object's Method once, on the main loop at Priority; Name names the
// source in a report of an exception it stopped. Returns the source id.
template <auto Method>
guint IdleOnce(gint Priority, typename gtk_guard::TClassOf<Method>::Type* Object, const char* Name) {
  guint id = g_idle_add_full(Priority, &gtk_guard::TIdleThunk<Method>::Call, Object, nullptr);
  g_source_set_name_by_id(id, Name);
  return id;
}
