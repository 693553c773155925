/*
 * Checks the lifetime rules of components: who frees whom, who is told, and in what order.
 * TWatcher and TLogged both write to gLog, so one list shows how destructors and notices
 * interleave. Tests that read the log clear it first, because it outlives each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Classes.h"

namespace {
std::vector<std::string> gLog;

// Remembers another component and forgets it when told it is freed.
class TWatcher : public TComponent {
  DECLARE_CLASS(TWatcher, TComponent)
 public:
  using TComponent::TComponent;
  TComponent* Watched = nullptr;
  void Watch(TComponent* C) {
    Watched = C;
    C->FreeNotification(this);
  }
  // Notices can concern other components and operations, so both are checked before the reference
  // is dropped. Reading the name here relies on the notice arriving while the component's base
  // part is still alive.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Watched) {
      gLog.push_back("forgot " + ToUtf8(AComponent->Name()));
      Watched = nullptr;
    }
  }
};

class TLogged : public TComponent {
  DECLARE_CLASS(TLogged, TComponent)
 public:
  TLogged(TComponent* Owner, const char* N) : TComponent(Owner) { SetName(Str(N)); }
  // Records whether csDestroying is already set when the derived destructor body runs, which is
  // before the TComponent destructor starts.
  ~TLogged() override {
    gLog.push_back(ToUtf8(Name()) + (ComponentState().Contains(csDestroying) ? " destroying" : " NOT destroying"));
  }
};
}  // namespace

TEST(Component, FreeNotificationClearsReferenceBeforeTheObjectIsGone) {
  gLog.clear();
  auto* watcher = new TWatcher(nullptr);
  auto* target = new TLogged(nullptr, "target");
  watcher->Watch(target);
  delete target;
  EXPECT_EQ(watcher->Watched, nullptr);
  // The target's own destructor body logs first; the watcher is told afterwards, from the base
  // part of the destruction.
  EXPECT_EQ(gLog, (std::vector<std::string>{"target destroying", "forgot target"}));
  delete watcher;
}

TEST(Component, RemoveFreeNotificationStopsTheNotice) {
  gLog.clear();
  auto* watcher = new TWatcher(nullptr);
  auto* target = new TLogged(nullptr, "t");
  watcher->Watch(target);
  target->RemoveFreeNotification(watcher);
  delete target;
  // Watched still holds the old address here, so it is compared with null and must not be
  // followed.
  EXPECT_NE(watcher->Watched, nullptr);  // was told nothing
  delete watcher;
}

TEST(Component, OwnerFreesWhatItOwnsAndEveryoneSeesDestroying) {
  gLog.clear();
  auto* owner = new TLogged(nullptr, "owner");
  new TLogged(owner, "a");
  auto* b = new TLogged(owner, "b");
  new TLogged(b, "b1");
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->FindComponent(u"B"), b);  // names are not case-sensitive
  // Owned components go last-created first, and a component's own children go before its older
  // siblings: b, then b1 inside it, then a.
  delete owner;
  // Derived destructor bodies already see csDestroying, owned ones too.
  EXPECT_EQ(gLog, (std::vector<std::string>{"owner destroying", "b destroying", "b1 destroying", "a destroying"}));
}

TEST(Component, FreeingAnOwnedComponentRemovesItFromItsOwner) {
  auto* owner = new TComponent(nullptr);
  auto* child = new TComponent(owner);
  delete child;
  EXPECT_EQ(owner->ComponentCount(), 0);
  delete owner;
}

TEST(Component, DuplicateNameAmongSiblingsIsRefused) {
  // The owner is on the stack and frees both children at the end of the test, even though the
  // second one never gets a name.
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName(u"x");
  auto* b = new TComponent(&owner);
  // Names are compared without regard to case, so "X" clashes with the sibling "x".
  EXPECT_THROW(b->SetName(u"X"), Exception);
}

TEST(Persistent, AssignFallsBackToTheAssignmentError) {
  TPersistent a, b;
  // Caught by hand rather than with EXPECT_THROW because the message, which names both classes, is
  // checked too.
  try {
    a.Assign(&b);
    FAIL() << "expected the assignment error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TPersistent to a TPersistent");
  }
  EXPECT_THROW(a.Assign(nullptr), EConvertError);
}
