// The guarded thunks of the desktop backend: GTK signals and main-loop
// sources reach member functions with their arguments, and an exception
// that escapes one stops there, reported by the signal's or source's name.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "backend/gtk/GtkGuard.h"

namespace {
// The members log before they throw, so the log shows that a call arrived even when it ended in an
// exception.
struct TListener {
  std::vector<std::string> Log;
  bool Throw = false;

  void ItemsChanged(guint Position, guint Removed, guint Added) {
    Log.push_back(std::to_string(Position) + " " + std::to_string(Removed) + " " + std::to_string(Added));
    if (Throw) throw std::runtime_error("listener failed");
  }
  gboolean Ask(gint Value) {
    Log.push_back("ask " + std::to_string(Value));
    if (Throw) throw std::runtime_error("listener failed");
    return Value > 0;
  }
  void Heard(gint Value) {
    Log.push_back("heard " + std::to_string(Value));
    if (Throw) throw std::runtime_error("listener failed");
  }
  void Once() {
    Log.push_back("once");
    if (Throw) throw std::runtime_error("listener failed");
  }
};

// An object with a signal "ask" (int) -> boolean, as GTK's event signals are.
GType AskerType() {
  // GObject takes a type name once per process. The static runs the registration at the first
  // call, and later calls return the same type.
  static const GType type = [] {
    GType t = g_type_register_static_simple(G_TYPE_OBJECT, "VantropeTestAsker", sizeof(GObjectClass), nullptr,
                                            sizeof(GObject), nullptr, GTypeFlags(0));
    // With no accumulator given, the emission's result is the value returned by the handler that
    // ran last.
    g_signal_new("ask", t, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr, G_TYPE_BOOLEAN, 1, G_TYPE_INT);
    return t;
  }();
  return type;
}

gboolean Ask(gpointer Asker, gint Value) {
  // Neither TRUE nor FALSE, so a result that was never written cannot pass for an answer.
  gboolean answer = 7;
  g_signal_emit_by_name(Asker, "ask", Value, &answer);
  return answer;
}

// Iterates without blocking until nothing is pending. An idle source that stayed installed would
// always be ready and keep this loop from ending.
void RunPending() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}
}  // namespace

TEST(GtkGuard, SignalArgumentsReachTheMemberInOrder) {
  GListStore* store = g_list_store_new(G_TYPE_OBJECT);
  TListener listener;
  ConnectSignal<&TListener::ItemsChanged>(store, "items-changed", &listener);
  for (int i = 0; i < 2; ++i) {
    GObject* item = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    g_list_store_append(store, item);
    // The store holds its own reference to the item, so the one from g_object_new is given back
    // here.
    g_object_unref(item);
  }
  g_list_store_remove_all(store);
  // The numbers are position, removed, added: one item added at 0, one at 1, then two removed from
  // 0.
  EXPECT_EQ(listener.Log, (std::vector<std::string>{"0 0 1", "1 0 1", "0 2 0"}));
  g_object_unref(store);
}

TEST(GtkGuard, AnExceptionStopsAtTheThunkAndTheSignalGivesItsAnswer) {
  gpointer asker = g_object_new(AskerType(), nullptr);
  TListener computes, answers, after;
  // The second template argument is the answer given in place of the result when the member
  // throws. In the third case below, -5 alone would give FALSE, so TRUE can come only from here.
  ConnectSignal<&TListener::Ask, TRUE>(asker, "ask", &computes);
  struct {
    const char* Name;
    bool Throw;
    gint Value;
    gboolean Expected;
  } cases[] = {
      {"the member's own result, true", false, 5, TRUE},
      {"the member's own result, false", false, -5, FALSE},
      {"the answer in place of a result that threw", true, -5, TRUE},
  };
  for (const auto& c : cases) {
    computes.Throw = c.Throw;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Ask(asker, c.Value), c.Expected) << c.Name;
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report, c.Throw ? "vantrope: ask: listener failed\n" : "") << c.Name;
  }

  // A member that returns nothing: the signal returns the answer, and the
  // emission goes on to the next handler after one that threw.
  g_signal_handlers_disconnect_by_data(asker, &computes);
  answers.Throw = true;
  // The two handlers give different answers: TRUE shows that the second one ran and decided the
  // result, although the first had thrown.
  ConnectSignal<&TListener::Heard, FALSE>(asker, "ask", &answers);
  ConnectSignal<&TListener::Heard, TRUE>(asker, "ask", &after);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Ask(asker, 3), TRUE) << "the last handler's answer";
  // Taken and dropped: the capture keeps the reports out of the test's own output.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(answers.Log, std::vector<std::string>{"heard 3"});
  EXPECT_EQ(after.Log, std::vector<std::string>{"heard 3"});
  g_object_unref(asker);
}

TEST(GtkGuard, AnIdleSourceRunsItsMemberOnceAndStopsItsException) {
  TListener listener;
  listener.Throw = true;
  // Zero is never the id of a GLib source, so a nonzero id shows that one was attached.
  const guint id = IdleOnce<&TListener::Once>(G_PRIORITY_DEFAULT, &listener, "test source");
  EXPECT_NE(id, 0u);
  testing::internal::CaptureStderr();
  RunPending();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vantrope: test source: listener failed\n");
  EXPECT_EQ(listener.Log, std::vector<std::string>{"once"});
  // The source must go even though its member threw; the log above, with a single entry, shows
  // that it did not run again.
  EXPECT_EQ(g_main_context_find_source_by_id(nullptr, id), nullptr) << "the source is gone";
}
