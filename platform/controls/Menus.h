// Popup menus: a list of items, each with a caption, an enabled and a
// visible state and a click, shown through the window's native menu.
#pragma once

#include <vector>

#include "backend/Backend.h"
#include "core/Classes.h"

class TPopupMenu;

class TMenuItem : public TComponent {
  DECLARE_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  // "-" makes a separator; "&" marks the access key.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }
  virtual void Click();

  TPopupMenu* Menu() const { return FMenu; }
  // In a form resource an item nests inside its menu.
  void SetParentComponent(TComponent* Value) override;
  TComponent* GetParentComponent() const override;

 private:
  friend class TPopupMenu;
  TPopupMenu* FMenu = nullptr;
  String FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  TNotifyEvent FOnClick;
};

class TPopupMenu : public TComponent {
  DECLARE_CLASS(TPopupMenu, TComponent)
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TMenuItem* Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)); }
  // Appends Item (taking it from another menu).
  void Add(TMenuItem* Item);
  void Remove(TMenuItem* Item);

  // The control whose right click shows the menu now.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
  // Shows the visible items in Window at Client (window client
  // coordinates), waits for the choice and clicks the chosen item when it
  // is enabled. The choice may free the menu.
  void Popup(TNativeWindow& Window, TPoint Client);

  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const override;

 private:
  std::vector<TMenuItem*> FItems;
  TComponent* FPopupComponent = nullptr;
};

void RegisterMenusClasses();
