#include "controls/ActnList.h"

#include <algorithm>
#include <unordered_set>

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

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

void TCustomAction::SetActionList(TActionList* Value) {
  if (FActionList == Value) return;
  if (FActionList) std::erase(FActionList->FActions, this);
  FActionList = Value;
  if (Value) Value->FActions.push_back(this);
}

void TCustomAction::SetParentComponent(TComponent* Value) {
  if (auto* list = dynamic_cast<TActionList*>(Value)) SetActionList(list);
}

TComponent* TCustomAction::GetParentComponent() const { return FActionList; }

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

TActionList::~TActionList() {
  for (TCustomAction* action : FActions) action->FActionList = nullptr;
}

void TActionList::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  for (TCustomAction* action : FActions) {
    if (action->Owner() == Root) Proc(action);
  }
}

TCustomAction* TControlActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

bool TControlActionLink::IsCaptionLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient->Caption() == a->Caption();
}

bool TControlActionLink::IsEnabledLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient->Enabled() == a->Enabled();
}

bool TControlActionLink::IsHintLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient->Hint() == a->Hint();
}

bool TControlActionLink::IsVisibleLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient->Visible() == a->Visible();
}

void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

void TControlActionLink::Change() {
  TCustomAction* a = CustomAction();
  if (!a) return;
  // While a form resource is read, what it stored for the control wins:
  // only values still at their defaults come from the action.
  const bool defaultsOnly = FClient->ComponentState().Contains(csLoading);
  if (!defaultsOnly || FClient->Caption().empty()) FClient->SetCaption(a->Caption());
  if (!defaultsOnly || FClient->Enabled()) FClient->SetEnabled(a->Enabled());
  if (!defaultsOnly || FClient->Hint().empty()) FClient->SetHint(a->Hint());
  if (!defaultsOnly || FClient->Visible()) FClient->SetVisible(a->Visible());
}

void UpdateActions(TComponent* Form) {
  if (!Form) return;
  std::unordered_set<TBasicAction*> updated;
  TComponentTracker alive(Form);
  // OnUpdate may create or free components: walk by index and re-check.
  for (Integer i = 0; alive.Alive() && i < Form->ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(Form->Components(i));
    if (!control) continue;
    TBasicAction* action = control->Action();
    if (!action || !updated.insert(action).second) continue;
    control->InitiateAction();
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
