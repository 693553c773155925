/*
 * Ties actions to the links that show them and to the list that holds them. Both ties are kept as
 * plain pointers on both sides, so whichever side is destroyed first clears the other's pointer. A
 * changed property goes out to the links before the action stores it, while running an action goes
 * the other way, from link to action to handler.
 */
#include "controls/ActnList.h"

#include <algorithm>

#include "core/TypInfo.h"

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

// Setting the same action again returns early, so a link is registered once at most. Change runs
// last, when the link is already registered, and not at all for null.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  if (FAction) std::erase(FAction->FClients, this);
  FAction = Value;
  if (!Value) return;
  Value->FClients.push_back(this);
  Change();
}

bool TBasicActionLink::Execute() { return FAction && FAction->Execute(); }

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

// Clears the field directly, since SetAction would erase from FClients during this loop.
TBasicAction::~TBasicAction() {
  for (TBasicActionLink* link : FClients) link->FAction = nullptr;
}

bool TBasicAction::Execute() {
  if (!FOnExecute) return false;
  FOnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!FOnUpdate) return false;
  FOnUpdate(this);
  return true;
}

TCustomAction::TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}

TCustomAction::~TCustomAction() { SetActionList(nullptr); }

// The OnUpdate handler may disable or even free this action, so FEnabled is read only after
// Update, and only if the action is still alive.
bool TCustomAction::Execute() {
  TComponentTracker alive(this);
  Update();
  return alive.Alive() && FEnabled && inherited::Execute();
}

template <class F>
void TCustomAction::ForEachLink(F Tell) {
  // A client may drop its link while it is told: tell a copy.
  std::vector<TBasicActionLink*> links = Clients();
  for (TBasicActionLink* link : links) {
    // A link dropped by an earlier client may already be freed, so it is looked up by address
    // before the cast touches it.
    if (std::find(Clients().begin(), Clients().end(), link) == Clients().end()) continue;
    if (auto* l = dynamic_cast<TActionLink*>(link)) Tell(*l);
  }
}

void TCustomAction::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  ForEachLink([&](TActionLink& l) { l.SetCaption(Value); });
  FCaption = Value;
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  ForEachLink([&](TActionLink& l) { l.SetEnabled(Value); });
  FEnabled = Value;
}

void TCustomAction::SetHint(const String& Value) {
  if (FHint == Value) return;
  ForEachLink([&](TActionLink& l) { l.SetHint(Value); });
  FHint = Value;
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  ForEachLink([&](TActionLink& l) { l.SetVisible(Value); });
  FVisible = Value;
}

// Moving to another list puts the action at its end; null just takes it out.
void TCustomAction::SetActionList(TActionList* Value) {
  if (FActionList == Value) return;
  if (FActionList) std::erase(FActionList->FActions, this);
  FActionList = Value;
  if (Value) Value->FActions.push_back(this);
}

// A parent that is not an action list, or null, leaves the action where it is.
void TCustomAction::SetParentComponent(TComponent* Value) {
  if (auto* list = dynamic_cast<TActionList*>(Value)) SetActionList(list);
}

TComponent* TCustomAction::GetParentComponent() const { return FActionList; }

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

// The actions are not freed here, they only lose their list.
TActionList::~TActionList() {
  for (TCustomAction* action : FActions) action->FActionList = nullptr;
}

void TActionList::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  for (TCustomAction* action : FActions) {
    if (action->Owner() == Root) Proc(action);
  }
}

void RegisterActnListClasses() {
  RegisterClass<TBasicAction>();
  RegisterClass<TCustomAction>();
  RegisterClass<TAction>()
      .Property("Caption", &TAction::Caption, &TAction::SetCaption)
      .Property("Enabled", &TAction::Enabled, &TAction::SetEnabled, true)
      .Property("Hint", &TAction::Hint, &TAction::SetHint)
      .Property("Visible", &TAction::Visible, &TAction::SetVisible, true)
      .Property("OnExecute", &TAction::OnExecute, &TAction::SetOnExecute)
      .Property("OnUpdate", &TAction::OnUpdate, &TAction::SetOnUpdate);
  RegisterClass<TActionList>();
}
