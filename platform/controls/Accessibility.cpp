#include "controls/Accessibility.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "controls/Forms.h"
#include "core/TextDiff.h"

namespace {

TRect ScreenExtents(const TControl& Control) {
  if (!Control.Parent()) return Control.BoundsRect();
  TPoint origin = Control.Parent()->ClientToScreen(TPoint{Control.Left(), Control.Top()});
  return Bounds(origin.X, origin.Y, Control.Width(), Control.Height());
}

// Where native views (web pages) show over the form, in screen
// coordinates: nothing of the form shows through them.
void CollectNativeViews(const TWinControl& Parent, std::vector<std::pair<const TControl*, TRect>>& Views) {
  for (Integer i = 0; i < Parent.ControlCount(); ++i) {
    auto* win = dynamic_cast<TWinControl*>(Parent.Controls(i));
    if (!win) continue;
    if (win->ShowsOpaqueNativeView()) Views.emplace_back(win, ScreenExtents(*win));
    CollectNativeViews(*win, Views);
  }
}

bool Covered(const TAccessibleNode& Node, const TControl& Control,
             const std::vector<std::pair<const TControl*, TRect>>& Views) {
  for (const auto& [view, area] : Views)
    if (view != &Control && area.Intersect(Node.Extents) == Node.Extents) return true;
  return false;
}

using TNativeViews = std::vector<std::pair<const TControl*, TRect>>;
using TNodesById = std::unordered_map<TAccessibleId, TAccessibleNode*>;

void Collect(const TWinControl& Parent, const TNativeViews& Views, const TNodesById& Before,
             std::vector<TAccessibleNode>& Nodes) {
  for (Integer i = 0; i < Parent.ControlCount(); ++i) {
    TControl* child = Parent.Controls(i);
    TAccessibleNode node;
    auto before = Before.find(reinterpret_cast<TAccessibleId>(child));
    if (DescribeControl(*child, node, before != Before.end() ? before->second : nullptr)) {
      if (Covered(node, *child, Views)) node.States.Exclude(asShowing);
      Nodes.push_back(std::move(node));
    }
    if (auto* win = dynamic_cast<TWinControl*>(child)) Collect(*win, Views, Before, Nodes);
  }
}

bool SameText(const TAccessibleNode& Old, const TAccessibleNode& New) {
  return Old.TextRevision != 0 && Old.TextRevision == New.TextRevision;
}

TAccessibleEvent Event(TAccessibleEventKind Kind, TAccessibleId Id) {
  TAccessibleEvent e;
  e.Kind = Kind;
  e.Id = Id;
  return e;
}

// The units that differ between Old and New: from their common start to
// their common end.
TAccessibleEvent TextChange(TAccessibleId Id, const String& Old, const String& New) {
  const size_t head = CommonHead(Old, New);
  const size_t tail = CommonTail(Old, New, std::min(Old.size(), New.size()) - head);
  TAccessibleEvent e = Event(aeTextChanged, Id);
  e.Start = static_cast<Integer>(head);
  e.Deleted = static_cast<Integer>(Old.size() - head - tail);
  e.Inserted = static_cast<Integer>(New.size() - head - tail);
  e.OldText = Old.substr(head, e.Deleted);
  e.NewText = New.substr(head, e.Inserted);
  return e;
}

void Compare(const TAccessibleNode& Old, const TAccessibleNode& New, std::vector<TAccessibleEvent>& Events) {
  for (std::uint32_t bit = 0; bit <= asPassword; ++bit) {
    auto state = static_cast<TAccessibleStateItem>(bit);
    bool now = New.States.Contains(state);
    if (Old.States.Contains(state) == now) continue;
    TAccessibleEvent e = Event(aeStateChanged, New.Id);
    e.State = state;
    e.Value = now;
    Events.push_back(e);
  }
  if (Old.Name != New.Name) Events.push_back(Event(aeNameChanged, New.Id));
  if (Old.Extents != New.Extents) Events.push_back(Event(aeBoundsChanged, New.Id));
  if (!New.HasText) return;
  if (!SameText(Old, New) &&
      (Old.Text.size() != New.Text.size() || CommonHead(Old.Text, New.Text) != Old.Text.size())) {
    Events.push_back(TextChange(New.Id, Old.Text, New.Text));
  }
  if (Old.Caret != New.Caret) {
    TAccessibleEvent e = Event(aeCaretMoved, New.Id);
    e.Start = New.Caret;
    Events.push_back(e);
  }
  if (Old.SelStart != New.SelStart || Old.SelEnd != New.SelEnd)
    Events.push_back(Event(aeSelectionChanged, New.Id));
}

}  // namespace

bool DescribeControl(const TControl& Control, TAccessibleNode& Node, TAccessibleNode* Before) {
  Node = TAccessibleNode{};
  if (!Control.DescribeAccessible(Node)) return false;
  Node.Id = reinterpret_cast<TAccessibleId>(&Control);
  if (!Control.AccessibleName().empty()) Node.Name = Control.AccessibleName();
  if (Control.Visible()) Node.States.Include(asVisible);
  if (Control.Showing()) Node.States.Include(asShowing);
  if (Control.Enabled()) Node.States.Include(asEnabled);
  Node.Extents = ScreenExtents(Control);
  if (Node.HasText) {
    if (Before && Before->HasText && SameText(*Before, Node)) {
      Node.Text = std::move(Before->Text);
    } else {
      Node.Text = Control.AccessibleText();
    }
    // Units the text does not have (a tip in its place) read as its end.
    auto clamp = [&](Integer Unit) { return std::clamp<Integer>(Unit, 0, static_cast<Integer>(Node.Text.size())); };
    Node.Caret = clamp(Node.Caret);
    Node.SelStart = clamp(Node.SelStart);
    Node.SelEnd = clamp(Node.SelEnd);
  }
  return true;
}

std::vector<TAccessibleNode> DescribeForm(const TCustomForm& Form, std::vector<TAccessibleNode>* Before) {
  TNativeViews views;
  CollectNativeViews(Form, views);
  TNodesById before;
  if (Before)
    for (TAccessibleNode& node : *Before) before[node.Id] = &node;
  std::vector<TAccessibleNode> nodes;
  Collect(Form, views, before, nodes);
  return nodes;
}

std::uint64_t NewTextRevision() {
  // Controls live on the thread of the loop; revisions only need telling apart.
  static std::uint64_t last = 0;
  return ++last;
}

TControl* FindAccessibleControl(const TCustomForm& Form, TAccessibleId Id) {
  for (const TAccessibleNode& node : DescribeForm(Form))
    if (node.Id == Id) return reinterpret_cast<TControl*>(Id);
  return nullptr;
}

std::vector<TAccessibleEvent> AccessibleChanges(const std::vector<TAccessibleNode>& Before,
                                                const std::vector<TAccessibleNode>& After) {
  std::vector<TAccessibleEvent> events;
  auto ids = [](const std::vector<TAccessibleNode>& Nodes) {
    std::vector<TAccessibleId> result;
    for (const TAccessibleNode& node : Nodes) result.push_back(node.Id);
    return result;
  };
  if (ids(Before) != ids(After)) events.push_back(Event(aeChildrenChanged, 0));
  std::map<TAccessibleId, const TAccessibleNode*> old;
  for (const TAccessibleNode& node : Before) old[node.Id] = &node;
  for (const TAccessibleNode& node : After) {
    auto it = old.find(node.Id);
    if (it != old.end()) Compare(*it->second, node, events);
  }
  return events;
}

void TAccessibilityTracker::Refresh() {
  TNativeWindow* window = FForm.NativeWindow();
  if (!window || !window->AccessibleWatched()) {
    FLast.clear();
    FTracking = false;
    return;
  }
  std::vector<TAccessibleNode> now = DescribeForm(FForm, &FLast);
  std::vector<TAccessibleEvent> events = AccessibleChanges(FLast, now);
  FLast = std::move(now);
  FTracking = true;
  if (!events.empty()) window->AccessibleChanged(events);
}

void TAccessibilityTracker::Seen(const std::vector<TAccessibleNode>& Nodes) {
  if (FTracking) return;
  FLast = Nodes;
  FTracking = true;
}
