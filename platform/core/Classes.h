// The component model: persistent objects, components with owners, free
// notification and the loading state.
#pragma once

#include <functional>
#include <new>
#include <vector>

#include "core/System.h"
#include "core/Types.h"

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateItem>;

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csUpdating,
};
using TComponentState = Set<TComponentStateItem>;

class TPersistent : public TObject {
  DECLARE_CLASS(TPersistent, TObject)
 public:
  // Copies Source into this object; by default asks Source to assign
  // itself here, and fails with the assignment error if it cannot.
  virtual void Assign(TPersistent* Source);

 protected:
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);
};

class TComponent : public TPersistent {
  DECLARE_CLASS(TComponent, TPersistent)
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  // `delete` marks the whole owned tree as destroying before the first
  // destructor body runs, so derived destructors can see csDestroying.
  static void operator delete(TComponent* p, std::destroying_delete_t);

  TComponent* Owner() const { return FOwner; }
  const String& Name() const { return FName; }
  virtual void SetName(const String& Value);

  Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
  TComponent* Components(Integer Index) const { return FComponents.at(static_cast<size_t>(Index)); }
  // Case-insensitive search among the owned components.
  TComponent* FindComponent(const String& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);

  TComponentState ComponentState() const { return FComponentState; }
  // Marks this component and everything it owns as being destroyed.
  void Destroying();
  // Design-time state, for tools that edit forms.
  void SetDesigning(bool Value);

  // AComponent will tell this component (through Notification) when it is
  // freed, and the other way round.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Reading from a form resource: BeginLoading sets csLoading on this
  // component; Loaded clears it once all its properties are in.
  void BeginLoading();
  virtual void Loaded();
  // Clears the loading state without Loaded, for a read that failed.
  void EndLoading();

  virtual void Notification(TComponent* AComponent, TOperation Operation);

  // Form resources nest components by parent, not by owner. A control
  // takes the enclosing component as its parent; plain components ignore it.
  virtual void SetParentComponent(TComponent* Value) {}
  virtual TComponent* GetParentComponent() const { return nullptr; }
  // The components a form resource writes inside this one, in order: for
  // the root, what it owns that has no parent; for a windowed control, its
  // child controls owned by Root.
  virtual void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const;

 private:
  void RemoveNotification(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  String FName;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
};

// Tracks whether a component still exists, for code that calls an event
// handler and then goes on with the object that raised it.
class TComponentTracker : public TComponent {
  DECLARE_CLASS(TComponentTracker, TComponent)
 public:
  explicit TComponentTracker(TComponent* Watched);
  ~TComponentTracker() override;
  bool Alive() const { return FWatched != nullptr; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TComponent* FWatched;
};
