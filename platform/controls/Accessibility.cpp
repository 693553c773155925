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
using TKeptTexts = std::unordered_map<TAccessibleId, TGappedText>;
// The text changes of controls whose text was brought up to date from the
// one described before, by the change they recorded; by control.
using TToldTexts = std::unordered_map<TAccessibleId, TAccessibleEvent>;

// What the tracker keeps of the texts between two looks, by control, and
// what it finds changed in them at the next. A kept text has its gap where
// the control last changed it, so that bringing it up to date with the
// next change moves little of it.
struct TTrackedTexts {
  TKeptTexts Before;
  TKeptTexts Now;
  TToldTexts Told;
};

bool SameText(const TAccessibleNode& Old, const TAccessibleNode& New) {
  return Old.TextRevision != 0 && Old.TextRevision == New.TextRevision;
}

// Whether New carries the change that made its text from Old's, which
// was OldLength units long.
bool ChangedFrom(const TAccessibleNode& Old, const TAccessibleNode& New, std::size_t OldLength) {
  return Old.HasText && New.ChangedFrom != 0 && New.ChangedFrom == Old.TextRevision && New.ChangeStart >= 0 &&
         New.ChangeRemoved >= 0 && New.ChangeInserted >= 0 &&
         New.ChangeStart + New.ChangeRemoved <= static_cast<Integer>(OldLength);
}

TAccessibleEvent Event(TAccessibleEventKind Kind, TAccessibleId Id) {
  TAccessibleEvent e;
  e.Kind = Kind;
  e.Id = Id;
  return e;
}

// Makes Node's text from Old, in place, by the change Node carries,
// Inserted being the units it put in, and gives the event that tells it:
// the units that differ from the texts' common start to their common end,
// as comparing them whole finds, but looking only around the change (it
// reaches further only where the text repeats what the change put in).
TAccessibleEvent ApplyChange(TGappedText& Old, const String& Inserted, const TAccessibleNode& Node) {
  const std::size_t start = static_cast<std::size_t>(Node.ChangeStart);
  const std::size_t removed = static_cast<std::size_t>(Node.ChangeRemoved);
  const std::size_t oldSize = Old.size(), newSize = oldSize - removed + Inserted.size();
  auto newAt = [&](std::size_t I) {
    if (I < start) return Old[I];
    if (I < start + Inserted.size()) return Inserted[I - start];
    return Old[I - Inserted.size() + removed];
  };
  const std::size_t shorter = std::min(oldSize, newSize);
  std::size_t head = start;
  while (head < shorter && Old[head] == newAt(head)) ++head;
  const std::size_t most = shorter - head;
  std::size_t tail = std::min(oldSize - start - removed, most);
  while (tail < most && Old[oldSize - 1 - tail] == newAt(newSize - 1 - tail)) ++tail;

  TAccessibleEvent e = Event(aeTextChanged, Node.Id);
  e.Start = static_cast<Integer>(head);
  e.Deleted = static_cast<Integer>(oldSize - head - tail);
  e.Inserted = static_cast<Integer>(newSize - head - tail);
  e.OldText = Old.Part(head, head + static_cast<std::size_t>(e.Deleted));
  e.NewText.resize(static_cast<std::size_t>(e.Inserted));
  for (std::size_t i = 0; i < e.NewText.size(); ++i) e.NewText[i] = newAt(head + i);
  Old.Replace(start, start + removed, Inserted);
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

// Brings the tracker's copy of Node's text, described Before, up to date
// into Texts.Now, noting what changed in Texts.Told; gives its length.
// A text the control changed once since Before is made from the copy and
// the change told there; else the text is read whole and compared.
std::size_t Track(const TControl& Control, const TAccessibleNode& Node, const TAccessibleNode* Before,
                  TTrackedTexts& Texts) {
  auto kept = Texts.Before.find(Node.Id);
  if (!Before || kept == Texts.Before.end()) {
    String text = Control.AccessibleText();
    if (Before) Texts.Told[Node.Id] = TextChange(Node.Id, String(), text);
    TGappedText& now = Texts.Now[Node.Id];
    now.Assign(std::move(text));
    return now.size();
  }
  TGappedText& now = Texts.Now.insert(Texts.Before.extract(kept)).position->second;
  if (SameText(*Before, Node)) return now.size();
  if (ChangedFrom(*Before, Node, now.size())) {
    const String inserted = Control.AccessibleTextPart(Node.ChangeStart, Node.ChangeInserted);
    Texts.Told[Node.Id] = ApplyChange(now, inserted, Node);
    return now.size();
  }
  String text = Control.AccessibleText();
  Texts.Told[Node.Id] = TextChange(Node.Id, now.Part(0, now.size()), text);
  now.Assign(std::move(text));
  return now.size();
}

// DescribeControl; given Texts, the text is kept there, not in Node.
bool Describe(const TControl& Control, TAccessibleNode& Node, TAccessibleNode* Before, TTrackedTexts* Texts) {
  Node = TAccessibleNode{};
  if (!Control.DescribeAccessible(Node)) return false;
  Node.Id = reinterpret_cast<TAccessibleId>(&Control);
  if (!Control.AccessibleName().empty()) Node.Name = Control.AccessibleName();
  if (Control.Visible()) Node.States.Include(asVisible);
  if (Control.Showing()) Node.States.Include(asShowing);
  if (Control.Enabled()) Node.States.Include(asEnabled);
  Node.Extents = ScreenExtents(Control);
  if (Node.HasText) {
    std::size_t length = 0;
    if (Texts) {
      length = Track(Control, Node, Before, *Texts);
    } else {
      if (Before && Before->HasText && SameText(*Before, Node)) {
        Node.Text = std::move(Before->Text);
      } else {
        Node.Text = Control.AccessibleText();
      }
      length = Node.Text.size();
    }
    // Units the text does not have (a tip in its place) read as its end.
    auto clamp = [&](Integer Unit) { return std::clamp<Integer>(Unit, 0, static_cast<Integer>(length)); };
    Node.Caret = clamp(Node.Caret);
    Node.SelStart = clamp(Node.SelStart);
    Node.SelEnd = clamp(Node.SelEnd);
  }
  return true;
}

void Collect(const TWinControl& Parent, const TNativeViews& Views, const TNodesById& Before, TTrackedTexts* Texts,
             std::vector<TAccessibleNode>& Nodes) {
  for (Integer i = 0; i < Parent.ControlCount(); ++i) {
    TControl* child = Parent.Controls(i);
    TAccessibleNode node;
    auto before = Before.find(reinterpret_cast<TAccessibleId>(child));
    if (Describe(*child, node, before != Before.end() ? before->second : nullptr, Texts)) {
      if (Covered(node, *child, Views)) node.States.Exclude(asShowing);
      Nodes.push_back(std::move(node));
    }
    if (auto* win = dynamic_cast<TWinControl*>(child)) Collect(*win, Views, Before, Texts, Nodes);
  }
}

std::vector<TAccessibleNode> Describe(const TCustomForm& Form, std::vector<TAccessibleNode>* Before,
                                      TTrackedTexts* Texts) {
  TNativeViews views;
  CollectNativeViews(Form, views);
  TNodesById before;
  if (Before)
    for (TAccessibleNode& node : *Before) before[node.Id] = &node;
  std::vector<TAccessibleNode> nodes;
  Collect(Form, views, before, Texts, nodes);
  return nodes;
}

// Told, when given, holds the changes of the texts, which the nodes do
// not: a text it does not name stayed as it was.
void Compare(const TAccessibleNode& Old, const TAccessibleNode& New, const TToldTexts* Told,
             std::vector<TAccessibleEvent>& Events) {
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
  if (Told) {
    auto told = Told->find(New.Id);
    if (told != Told->end() && (told->second.Deleted != 0 || told->second.Inserted != 0))
      Events.push_back(told->second);
  } else if (!SameText(Old, New) &&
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
  return Describe(Control, Node, Before, nullptr);
}

std::vector<TAccessibleNode> DescribeForm(const TCustomForm& Form, std::vector<TAccessibleNode>* Before) {
  return Describe(Form, Before, nullptr);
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

namespace {

std::vector<TAccessibleEvent> Changes(const std::vector<TAccessibleNode>& Before,
                                      const std::vector<TAccessibleNode>& After, const TToldTexts* Told) {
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
    if (it == old.end()) continue;
    Compare(*it->second, node, Told, events);
  }
  return events;
}

}  // namespace

std::vector<TAccessibleEvent> AccessibleChanges(const std::vector<TAccessibleNode>& Before,
                                                const std::vector<TAccessibleNode>& After) {
  return Changes(Before, After, nullptr);
}

void TAccessibilityTracker::Refresh() {
  TNativeWindow* window = FForm.NativeWindow();
  if (!window || !window->AccessibleWatched()) {
    FLast.clear();
    FTexts.clear();
    FTracking = false;
    return;
  }
  TTrackedTexts texts;
  texts.Before = std::move(FTexts);
  std::vector<TAccessibleNode> now = Describe(FForm, &FLast, &texts);
  std::vector<TAccessibleEvent> events = Changes(FLast, now, &texts.Told);
  FLast = std::move(now);
  FTexts = std::move(texts.Now);
  FTracking = true;
  if (!events.empty()) window->AccessibleChanged(events);
}

void TAccessibilityTracker::Seen(const std::vector<TAccessibleNode>& Nodes) {
  if (FTracking) return;
  FLast = Nodes;
  FTexts.clear();
  for (TAccessibleNode& node : FLast) {
    if (node.HasText) FTexts[node.Id].Assign(std::move(node.Text));
  }
  FTracking = true;
}
