/*
 * Gives components their owners, names and loading states, and lets them learn of each other's
 * end. An owner deletes what it owns, and a component that leaves its owner is announced with
 * opRemove to that owner and, through Notification, to all below it. FreeNotification links two
 * components that need not share an owner, and whichever is destroyed first notifies the other.
 * TComponentTracker uses such a link to tell its holder, after a call that may destroy things,
 * whether the watched component still exists.
 */
#include "core/Classes.h"

#include <algorithm>

namespace {
bool SameText(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    Char x = a[i], y = b[i];
    // Only the letters a to z are folded, so names that differ in the case of an accented letter
    // count as different.
    if (x >= u'a' && x <= u'z') x = static_cast<Char>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<Char>(y - 32);
    if (x != y) return false;
  }
  return true;
}
}  // namespace

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    // The source gets to do the copying. Its AssignTo, unless overridden, ends in an EConvertError
    // raised by the destination, so a pair with no known conversion fails loudly.
    Source->AssignTo(this);
  } else {
    AssignError(nullptr);
  }
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  String sourceName = Source ? Str(Source->ClassName()) : String(u"nil");
  throw EConvertError(u"Cannot assign a " + sourceName + u" to a " + Str(ClassName()));
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Tell everyone who asked; each may drop its reference to us.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    // Both halves of the link go before the call, so the other side no longer lists this object,
    // and the loop ends however Notification changes the list.
    FFreeNotifies.pop_back();
    auto& back = other->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    other->Notification(this, opRemove);
  }
  // Owned components go last-created first.
  while (!FComponents.empty()) delete FComponents.back();
  // This takes the object out of its owner's list, which is also what lets an owner's deleting
  // loop above come to its end.
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::operator delete(TComponent* p, std::destroying_delete_t) {
  // Runs before any destructor, so the object and all it owns are marked while the derived parts
  // are still whole.
  p->Destroying();
  p->~TComponent();
  ::operator delete(p);
}

void TComponent::SetName(const String& Value) {
  if (Value == FName) return;
  if (FOwner && !Value.empty()) {
    TComponent* other = FOwner->FindComponent(Value);
    // Siblings' names must differ in more than case. Finding the component itself is fine, so "ok"
    // can be renamed to "OK", and empty names may repeat.
    if (other && other != this) {
      throw Exception(u"A component named " + Value + u" already exists");
    }
  }
  FName = Value;
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents) {
    if (SameText(c->FName, AName)) return c;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // A component has one owner at most, so it leaves the old one first.
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it == FComponents.end()) return;
  // Announced while the component is still in the list and still has its owner.
  Notification(AComponent, opRemove);
  // Notification may have changed the list; search again.
  it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
}

void TComponent::Destroying() {
  // Stops repeated walks: deletion calls this once before the destructor and again inside it.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetDesigning(bool Value) {
  if (Value) {
    FComponentState.Include(csDesigning);
  } else {
    FComponentState.Exclude(csDesigning);
  }
  for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
  }
  // The link is kept on both sides, once each, because either one may be destroyed first and must
  // then find the other.
  auto& other = AComponent->FFreeNotifies;
  if (std::find(other.begin(), other.end(), this) == other.end()) other.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent),
                      FFreeNotifies.end());
}

void TComponent::BeginLoading() {
  FComponentState.Include(csLoading);
  FComponentState.Include(csReading);
}

void TComponent::Loaded() {
  FComponentState.Exclude(csLoading);
  FComponentState.Exclude(csReading);
}

void TComponent::EndLoading() {
  // Clears the same flags as Loaded but does not run Loaded's overrides, such as the layout in
  // TWinControl.
  FComponentState.Exclude(csLoading);
  FComponentState.Exclude(csReading);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // The link to a component that is going away is dropped before the news is passed on.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Owned components hear of it too, newest first, as they may hold
  // references to their siblings.
  for (size_t i = FComponents.size(); i-- > 0;) {
    // A notified component may shorten the list, so the index is checked again before each use.
    if (i < FComponents.size()) FComponents[i]->Notification(AComponent, Operation);
  }
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  if (Root != this) return;
  for (TComponent* c : FComponents) {
    // Components with a parent are left out here, as the parent reports them itself.
    if (!c->GetParentComponent()) Proc(c);
  }
}

TComponentTracker::TComponentTracker(TComponent* Watched) : TComponent(nullptr), FWatched(Watched) {
  if (FWatched) FWatched->FreeNotification(this);
}

TComponentTracker::~TComponentTracker() {
  // FWatched is null once the component is gone, so a destroyed one is not touched here.
  if (FWatched) FWatched->RemoveFreeNotification(this);
}

void TComponentTracker::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
}
