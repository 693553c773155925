/*
 * Keeps the link between a popup menu and its items, and carries one popup from the list of native
 * entries to the click of the chosen item. FItems and each item's FMenu change together in Add and
 * Remove, and either destructor undoes the link from its own side, so neither keeps a pointer to
 * the one that went. The list does not own the items: a menu that goes leaves them alive with no
 * menu.
 */
#include "controls/Menus.h"

#include <algorithm>

#include "core/TypInfo.h"

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  if (FMenu) FMenu->Remove(this);
}

void TMenuItem::Click() { FOnClick(this); }

void TMenuItem::SetParentComponent(TComponent* Value) {
  if (auto* menu = dynamic_cast<TPopupMenu*>(Value)) menu->Add(this);
}

TComponent* TMenuItem::GetParentComponent() const { return FMenu; }

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner) {}

TPopupMenu::~TPopupMenu() {
  for (TMenuItem* item : FItems) item->FMenu = nullptr;
}

void TPopupMenu::Add(TMenuItem* Item) {
  if (!Item || Item->FMenu == this) return;
  if (Item->FMenu) Item->FMenu->Remove(Item);
  Item->FMenu = this;
  FItems.push_back(Item);
}

void TPopupMenu::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FMenu = nullptr;
}

void TPopupMenu::Popup(TNativeWindow& Window, TPoint Client) {
  std::vector<TMenuItem*> shown;
  std::vector<TPopupMenuItem> entries;
  for (TMenuItem* item : FItems) {
    if (!item->Visible()) continue;
    // Both lists grow in step, so the index that comes back from the window finds its item. With a
    // hidden item followed by B and C, entries holds B and C, and a choice of 1 is C.
    shown.push_back(item);
    const bool separator = item->Caption() == u"-";
    entries.push_back({separator ? String() : item->Caption(), !separator && item->Enabled()});
  }
  if (entries.empty()) return;
  // The menu waits for the choice while the loop runs on: anything may go.
  TComponentTracker alive(this);
  Integer chosen = Window.PopupMenu(Client, entries);
  if (!alive.Alive() || chosen < 0 || chosen >= static_cast<Integer>(shown.size()) || !entries[static_cast<size_t>(chosen)].Enabled)
    return;
  // The item may have gone while the menu was open.
  TMenuItem* item = shown[static_cast<size_t>(chosen)];
  // The pointer is only compared until it is found in the list; following it earlier could touch a
  // freed item.
  if (std::find(FItems.begin(), FItems.end(), item) == FItems.end()) return;
  item->Click();
}

void TPopupMenu::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  for (TMenuItem* item : FItems) {
    if (item->Owner() == Root) Proc(item);
  }
}

void RegisterMenusClasses() {
  RegisterClass<TMenuItem>()
      .Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
      .Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true)
      .Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true)
      .Property("OnClick", &TMenuItem::OnClick, &TMenuItem::SetOnClick);
  RegisterClass<TPopupMenu>();
}
