// Actions: a command with a caption, enabled and visible states and a hint,
// which linked controls show and a click executes, and which updates
// itself (OnUpdate) when the application goes idle; and the list that
// holds a form's actions.
#pragma once

#include <vector>

#include "core/Classes.h"

class TBasicAction;
class TActionList;

// The client side of an action. The link is told when the action is
// assigned and when it is freed; the action keeps no pointer to a link
// that is gone.
class TBasicActionLink {
 public:
  TBasicActionLink() = default;
  virtual ~TBasicActionLink();
  TBasicActionLink(const TBasicActionLink&) = delete;
  TBasicActionLink& operator=(const TBasicActionLink&) = delete;

  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  // The action's Execute; false when there is no action or it did nothing.
  bool Execute();
  // The action's Update (its OnUpdate).
  bool Update();

 protected:
  // A new action: the client takes what the action says.
  virtual void Change() {}

 private:
  friend class TBasicAction;
  TBasicAction* FAction = nullptr;
};

class TBasicAction : public TComponent {
  DECLARE_CLASS(TBasicAction, TComponent)
 public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;

  // Runs OnExecute; false when there is none.
  virtual bool Execute();
  // Runs OnUpdate; false when there is none.
  virtual bool Update();

  TNotifyEvent OnExecute() const { return FOnExecute; }
  void SetOnExecute(TNotifyEvent Value) { FOnExecute = Value; }
  TNotifyEvent OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TNotifyEvent Value) { FOnUpdate = Value; }

 protected:
  const std::vector<TBasicActionLink*>& Clients() const { return FClients; }

 private:
  friend class TBasicActionLink;
  std::vector<TBasicActionLink*> FClients;
  TNotifyEvent FOnExecute, FOnUpdate;
};

// A link that follows the action's caption, enabled, visible and hint:
// each setter is called before the action takes the new value, and a
// client still showing the old value takes the new one.
class TActionLink : public TBasicActionLink {
 public:
  virtual void SetCaption(const String& Value) {}
  virtual void SetEnabled(bool Value) {}
  virtual void SetHint(const String& Value) {}
  virtual void SetVisible(bool Value) {}
};

class TCustomAction : public TBasicAction {
  DECLARE_CLASS(TCustomAction, TBasicAction)
 public:
  explicit TCustomAction(TComponent* AOwner);
  ~TCustomAction() override;

  // Updates first; a disabled action does not run.
  bool Execute() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TActionList* ActionList() const { return FActionList; }
  void SetActionList(TActionList* Value);
  // In a form resource an action nests inside its list.
  void SetParentComponent(TComponent* Value) override;
  TComponent* GetParentComponent() const override;

 private:
  friend class TActionList;
  template <class F>
  void ForEachLink(F Tell);

  String FCaption;
  bool FEnabled = true;
  String FHint;
  bool FVisible = true;
  TActionList* FActionList = nullptr;
};

class TAction : public TCustomAction {
  DECLARE_CLASS(TAction, TCustomAction)
 public:
  using TCustomAction::TCustomAction;
};

class TActionList : public TComponent {
  DECLARE_CLASS(TActionList, TComponent)
 public:
  explicit TActionList(TComponent* AOwner);
  ~TActionList() override;

  Integer ActionCount() const { return static_cast<Integer>(FActions.size()); }
  TCustomAction* Actions(Integer Index) const { return FActions.at(static_cast<size_t>(Index)); }
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const override;

 private:
  friend class TCustomAction;
  std::vector<TCustomAction*> FActions;
};

void RegisterActnListClasses();
