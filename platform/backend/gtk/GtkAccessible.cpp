/*
 * Presents a window's controls to assistive technologies through ATK, as children of the GTK
 * drawing area they are painted on. The tree hangs on the canvas widget as object data, where the
 * canvas's accessible finds it, and hands out one ATK object per control, keyed by id. Those
 * objects hold a tree pointer and an id rather than the control's data: names, states, extents and
 * text are fetched from the window's sink at the time of the question. Requests travel the other
 * way, from the ATK interfaces to the sink, and Changed turns the window's events into ATK
 * signals. Offsets are converted between ATK's characters and the sink's UTF-16 units on the way.
 */
#include "backend/gtk/GtkAccessible.h"

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <string>

#include "backend/gtk/GtkGuard.h"
#include "core/Utf16.h"

namespace {

// Key of the tree pointer stored on the canvas widget: the tree's constructor sets it, its
// destructor clears it and TreeOf reads it.
constexpr const char* TreeKey = "vantrope-accessible-tree";

// ATK counts characters (code points); the platform counts UTF-16 units.
gint ToChars(const String& Text, Integer Units) {
  // A negative offset becomes 0 first, as the cast to an unsigned size would turn it into a huge
  // one. Example: in "a", an emoji and "b", the emoji takes two units, so unit 3 (the "b") is
  // character 2.
  return static_cast<gint>(CodePointsBefore(Text, static_cast<std::size_t>(std::max<Integer>(Units, 0))));
}

Integer ToUnits(const String& Text, gint Chars) {
  // The reverse of ToChars: in the same example character 2 is unit 3.
  return static_cast<Integer>(UnitOfCodePoint(Text, static_cast<std::size_t>(std::max<gint>(Chars, 0))));
}

AtkRole RoleOf(const TAccessibleNode& Node) {
  switch (Node.Role) {
    case arFrame:
      return ATK_ROLE_FRAME;
    case arLabel:
      return ATK_ROLE_LABEL;
    case arEntry:
      // ATK tells a password field by its role, not by a state, so asPassword is used here and
      // StateOf has nothing to map it to.
      return Node.States.Contains(asPassword) ? ATK_ROLE_PASSWORD_TEXT : ATK_ROLE_ENTRY;
    case arPushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case arLink:
      return ATK_ROLE_LINK;
    case arDocument:
      return ATK_ROLE_DOCUMENT_WEB;
  }
  return ATK_ROLE_UNKNOWN;
}

AtkStateType StateOf(TAccessibleStateItem State) {
  switch (State) {
    case asVisible:
      return ATK_STATE_VISIBLE;
    case asShowing:
      return ATK_STATE_SHOWING;
    case asEnabled:
      return ATK_STATE_ENABLED;
    case asFocusable:
      return ATK_STATE_FOCUSABLE;
    case asFocused:
      return ATK_STATE_FOCUSED;
    case asEditable:
      return ATK_STATE_EDITABLE;
    case asPassword:
      // ATK_STATE_INVALID tells the callers to report nothing for this state.
      break;
  }
  return ATK_STATE_INVALID;
}

// The drawing area's accessible, with the controls as its children.
struct VtCanvasAccessible {
  // The parent instance has to come first, here and in the structs below: GObject uses one pointer
  // for the object and all its base types.
  GtkWidgetAccessible Parent;
};
struct VtCanvasAccessibleClass {
  GtkWidgetAccessibleClass ParentClass;
};

// One control.
struct VtControlAccessible {
  AtkObject Parent;
  TGtkAccessibleTree* Tree;  // null once the window is gone
  // Looked up anew for each question, so the object holds no copy of the control that could go
  // stale.
  TAccessibleId Id;
  // Owned by this object, because get_name hands out a pointer the caller does not free.
  gchar* Name;  // what get_name last returned
};
struct VtControlAccessibleClass {
  AtkObjectClass ParentClass;
};

// A control with text.
struct VtEntryAccessible {
  // Adds no fields, and as its type derives from the control's, Control() works on it as well.
  VtControlAccessible Parent;
};
struct VtEntryAccessibleClass {
  VtControlAccessibleClass ParentClass;
};

GType vt_canvas_accessible_get_type();
GType vt_control_accessible_get_type();
GType vt_entry_accessible_get_type();

VtControlAccessible* Control(gpointer Object) {
  return G_TYPE_CHECK_INSTANCE_CAST(Object, vt_control_accessible_get_type(), VtControlAccessible);
}

TGtkAccessibleTree* TreeOf(AtkObject* Canvas) {
  // The widget is null once GTK has destroyed it, and a drawing area that belongs to no tree has
  // nothing under the key. Both give null, which the callers answer as "no children".
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(Canvas));
  return widget ? static_cast<TGtkAccessibleTree*>(g_object_get_data(G_OBJECT(widget), TreeKey)) : nullptr;
}

// The control's description now; false once it is gone.
bool NodeOf(gpointer Object, TAccessibleNode& Node) {
  VtControlAccessible* self = Control(Object);
  // The tree is tested first, since it is null after the window or the control has gone. Find asks
  // the sink for its whole list, so one call here costs a full listing. On false, Node is left as
  // it was.
  return self->Tree && self->Tree->Find(self->Id, Node);
}

// --- the drawing area ---

G_DEFINE_TYPE(VtCanvasAccessible, vt_canvas_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)

gint CanvasChildCount(AtkObject* Object) {
  TGtkAccessibleTree* tree = TreeOf(Object);
  return tree ? GuardCallback("canvas children", 0, [&] { return tree->ChildCount(); }) : 0;
}

AtkObject* CanvasChild(AtkObject* Object, gint Index) {
  TGtkAccessibleTree* tree = TreeOf(Object);
  AtkObject* child = tree ? GuardCallback("canvas child", static_cast<AtkObject*>(nullptr),
                                          [&] { return tree->Child(Index); })
                          : nullptr;
  // ref_child gives the caller a reference of its own; the one the tree holds in FObjects stays
  // with the tree.
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

void vt_canvas_accessible_class_init(VtCanvasAccessibleClass* Class) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(Class);
  atk->get_n_children = CanvasChildCount;
  atk->ref_child = CanvasChild;
}

void vt_canvas_accessible_init(VtCanvasAccessible*) {}

// --- a control: object, component, action ---

const gchar* ControlName(AtkObject* Object) {
  VtControlAccessible* self = Control(Object);
  TAccessibleNode node;
  // The returned string must outlive this call, so it is kept in Name until the next successful
  // one. Once the control is gone the last name is still returned, or null if none was ever asked
  // for.
  if (NodeOf(Object, node)) {
    g_free(self->Name);
    self->Name = g_strdup(ToUtf8(node.Name).c_str());
  }
  return self->Name;
}

gint ControlIndex(AtkObject* Object) {
  VtControlAccessible* self = Control(Object);
  // The position among Children(), which Child() indexes too, so the two agree.
  return self->Tree ? self->Tree->IndexOf(self->Id) : -1;
}

AtkStateSet* ControlStates(AtkObject* Object) {
  AtkStateSet* set = atk_state_set_new();
  TAccessibleNode node;
  // A control that is gone reports DEFUNCT and nothing else.
  if (!NodeOf(Object, node)) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  // Walks the states by their numeric value; one numbered above asPassword would not be reported.
  for (std::uint32_t bit = 0; bit <= asPassword; ++bit) {
    auto state = static_cast<TAccessibleStateItem>(bit);
    if (node.States.Contains(state) && StateOf(state) != ATK_STATE_INVALID)
      atk_state_set_add_state(set, StateOf(state));
  }
  // ATK has two states for what is one here. Changed likewise announces both when asEnabled
  // changes.
  if (node.States.Contains(asEnabled)) atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  if (node.HasText) atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
  return set;
}

void ControlFinalize(GObject* Object) {
  g_free(Control(Object)->Name);
  G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(Object)))->finalize(Object);
}

void ControlExtents(AtkComponent* Component, gint* X, gint* Y, gint* Width, gint* Height, AtkCoordType Coords) {
  *X = *Y = *Width = *Height = 0;
  TAccessibleNode node;
  if (!NodeOf(Component, node)) return;
  *X = node.Extents.Left;
  *Y = node.Extents.Top;
  *Width = node.Extents.Width();
  *Height = node.Extents.Height();
  // The node's extents are screen positions. For the other coordinate types the top-level window's
  // origin is taken off: a control at screen x 130 in a window at x 100 is reported at 30.
  if (Coords == ATK_XY_SCREEN) return;
  // Relative to the window (or the drawing area, which fills it).
  AtkObject* parent = atk_object_get_parent(ATK_OBJECT(Component));
  GtkWidget* canvas = parent ? gtk_accessible_get_widget(GTK_ACCESSIBLE(parent)) : nullptr;
  GdkWindow* window = canvas ? gtk_widget_get_window(gtk_widget_get_toplevel(canvas)) : nullptr;
  if (!window) return;
  gint left = 0, top = 0;
  gdk_window_get_origin(window, &left, &top);
  *X -= left;
  *Y -= top;
}

void ControlComponentInit(AtkComponentIface* Iface) { Iface->get_extents = ControlExtents; }

gint ActionCount(AtkAction* Action) {
  TAccessibleNode node;
  return NodeOf(Action, node) ? static_cast<gint>(node.Actions.size()) : 0;
}

const gchar* ActionName(AtkAction* Action, gint Index) {
  // ATK keeps the pointer: the few names live here for good.
  static std::map<String, std::string> names;
  TAccessibleNode node;
  // The caller may hold an index from an earlier list of actions, so it is checked against the
  // present one.
  if (!NodeOf(Action, node) || Index < 0 || Index >= static_cast<gint>(node.Actions.size())) return nullptr;
  const String& name = node.Actions[Index];
  // try_emplace keeps an entry that is already there, and a std::map does not move its entries
  // when it grows, so pointers given out earlier stay valid.
  auto it = names.try_emplace(name, ToUtf8(name)).first;
  return it->second.c_str();
}

struct TPendingAction {
  // Keeps the object alive until the idle callback has run, even if the tree drops the control
  // meanwhile.
  AtkObject* Object;  // a reference
  gint Index;
};

gboolean RunAction(gpointer Data) {
  auto* pending = static_cast<TPendingAction*>(Data);
  VtControlAccessible* self = Control(pending->Object);
  // The window or the control may have gone since DoAction queued this; the tree is null then and
  // nothing runs.
  if (self->Tree) self->Tree->Sink().NativeAccessibleAction(self->Id, pending->Index);
  // Released after the action has returned, since the action itself may remove the control.
  g_object_unref(pending->Object);
  delete pending;
  return G_SOURCE_REMOVE;
}

gboolean DoAction(AtkAction* Action, gint Index) {
  // A control that is gone counts no actions, so any index is refused. TRUE below means that the
  // action was queued, not that it has succeeded.
  if (Index < 0 || Index >= ActionCount(Action)) return FALSE;
  // The caller waits for the answer: the action (which may open a modal
  // message box) runs once it has it, as a pointer click would.
  g_idle_add(RunAction, new TPendingAction{ATK_OBJECT(g_object_ref(Action)), Index});
  return TRUE;
}

void ControlActionInit(AtkActionIface* Iface) {
  Iface->get_n_actions = ActionCount;
  Iface->get_name = ActionName;
  Iface->do_action = DoAction;
}

G_DEFINE_TYPE_WITH_CODE(VtControlAccessible, vt_control_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ControlComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ControlActionInit))

void vt_control_accessible_class_init(VtControlAccessibleClass* Class) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(Class);
  atk->get_name = ControlName;
  atk->get_index_in_parent = ControlIndex;
  atk->ref_state_set = ControlStates;
  G_OBJECT_CLASS(Class)->finalize = ControlFinalize;
}

void vt_control_accessible_init(VtControlAccessible* Self) {
  // Until ObjectFor fills in the tree and the id, a new object answers like one whose control is
  // gone.
  Self->Tree = nullptr;
  Self->Id = 0;
  Self->Name = nullptr;
}

// --- a text field: text and editable text ---

std::string Utf8Of(gpointer Object, TAccessibleNode& Node) {
  // A control that is gone reads as empty text, so the functions below need no case of their own
  // for it.
  return NodeOf(Object, Node) ? ToUtf8(Node.Text) : std::string();
}

gchar* TextRange(AtkText* Text, gint Start, gint End) {
  TAccessibleNode node;
  std::string utf8 = Utf8Of(Text, node);
  glong count = g_utf8_strlen(utf8.c_str(), -1);
  // End is settled first because Start is clamped against it, and std::clamp needs bounds in
  // order. With "hello", 2 to -1 gives "llo", and 9 to -1 becomes 5 to 5, an empty string. The
  // caller frees the result.
  if (End < 0 || End > count) End = static_cast<gint>(count);
  Start = std::clamp<gint>(Start, 0, End);
  return g_utf8_substring(utf8.c_str(), Start, End);
}

gint TextLength(AtkText* Text) {
  TAccessibleNode node;
  return static_cast<gint>(g_utf8_strlen(Utf8Of(Text, node).c_str(), -1));
}

gunichar TextCharacter(AtkText* Text, gint Offset) {
  TAccessibleNode node;
  std::string utf8 = Utf8Of(Text, node);
  if (Offset < 0 || Offset >= g_utf8_strlen(utf8.c_str(), -1)) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(utf8.c_str(), Offset));
}

gint TextCaret(AtkText* Text) {
  TAccessibleNode node;
  return NodeOf(Text, node) ? ToChars(node.Text, node.Caret) : 0;
}

// Selects characters Start..End of the field.
gboolean SelectChars(AtkText* Text, gint Start, gint End) {
  VtControlAccessible* self = Control(Text);
  TAccessibleNode node;
  if (!NodeOf(Text, node)) return FALSE;
  // Both ends are converted against the same snapshot of the text. The tree cannot be null here,
  // as NodeOf has just succeeded. Equal ends select nothing and place the caret, which is how
  // TextSetCaret uses this.
  return self->Tree->Sink().NativeAccessibleSelect(self->Id, ToUnits(node.Text, Start), ToUnits(node.Text, End));
}

gboolean TextSetCaret(AtkText* Text, gint Offset) { return SelectChars(Text, Offset, Offset); }

gint TextSelections(AtkText* Text) {
  TAccessibleNode node;
  return NodeOf(Text, node) && node.SelStart != node.SelEnd ? 1 : 0;
}

gchar* TextSelection(AtkText* Text, gint Index, gint* Start, gint* End) {
  *Start = *End = 0;
  TAccessibleNode node;
  // A field has at most one selection, numbered 0. Without one the result is null and both offsets
  // stay 0.
  if (Index != 0 || !NodeOf(Text, node) || node.SelStart == node.SelEnd) return nullptr;
  *Start = ToChars(node.Text, node.SelStart);
  *End = ToChars(node.Text, node.SelEnd);
  return TextRange(Text, *Start, *End);
}

gboolean TextSetSelection(AtkText* Text, gint Index, gint Start, gint End) {
  return Index == 0 && SelectChars(Text, Start, End);
}

// As there is a single selection, adding one replaces whatever was selected.
gboolean TextAddSelection(AtkText* Text, gint Start, gint End) { return SelectChars(Text, Start, End); }

gboolean TextRemoveSelection(AtkText* Text, gint Index) {
  // Selects an empty range at the caret, which drops the selection and leaves the caret where it
  // is.
  return Index == 0 && SelectChars(Text, TextCaret(Text), TextCaret(Text));
}

// A field holds one line: anything longer than a character is all of it.
gchar* TextAt(AtkText* Text, gint Offset, AtkTextGranularity Granularity, gint* Start, gint* End) {
  gint length = TextLength(Text);
  // With "hello", offset 1 gives 1 to 2, "e", while offset 5, the end, gives 5 to 5 and an empty
  // string. Word, sentence or line at any offset gives 0 to 5.
  if (Granularity == ATK_TEXT_GRANULARITY_CHAR) {
    *Start = std::clamp<gint>(Offset, 0, length);
    *End = std::min(*Start + 1, length);
  } else {
    *Start = 0;
    *End = length;
  }
  return TextRange(Text, *Start, *End);
}

void EntryTextInit(AtkTextIface* Iface) {
  Iface->get_text = TextRange;
  Iface->get_character_count = TextLength;
  Iface->get_character_at_offset = TextCharacter;
  Iface->get_caret_offset = TextCaret;
  Iface->set_caret_offset = TextSetCaret;
  Iface->get_n_selections = TextSelections;
  Iface->get_selection = TextSelection;
  Iface->set_selection = TextSetSelection;
  Iface->add_selection = TextAddSelection;
  Iface->remove_selection = TextRemoveSelection;
  Iface->get_string_at_offset = TextAt;
}

// Replaces characters Start..End by Utf8; false when the field refuses.
bool ReplaceChars(gpointer Object, gint Start, gint End, const std::string& Utf8) {
  VtControlAccessible* self = Control(Object);
  TAccessibleNode node;
  if (!NodeOf(Object, node)) return false;
  return GuardCallback("replace text", false, [&] {
    // The sink wants UTF-16 units, so the offsets are converted against the text fetched just
    // above.
    return self->Tree->Sink().NativeAccessibleReplaceText(self->Id, ToUnits(node.Text, Start),
                                                         ToUnits(node.Text, End), FromUtf8(Utf8));
  });
}

void EditSetContents(AtkEditableText* Text, const gchar* Contents) {
  ReplaceChars(Text, 0, TextLength(ATK_TEXT(Text)), Contents ? Contents : "");
}

void EditInsert(AtkEditableText* Text, const gchar* Value, gint Length, gint* Position) {
  if (!Value || !Position) return;
  // Length counts bytes, and a negative one means up to the terminator.
  std::string utf8 = Length < 0 ? std::string(Value) : std::string(Value, Length);
  // A byte count can cut a character in two: "é" takes two bytes, so a Length of 1 leaves half of
  // it, which is refused here.
  if (!g_utf8_validate(utf8.c_str(), -1, nullptr)) return;
  // Position moves past the new text, in characters rather than bytes, and stays put when the
  // field refuses the change.
  if (ReplaceChars(Text, *Position, *Position, utf8)) *Position += static_cast<gint>(g_utf8_strlen(utf8.c_str(), -1));
}

void EditDelete(AtkEditableText* Text, gint Start, gint End) {
  gint length = TextLength(ATK_TEXT(Text));
  // A negative End means the end of the text. A negative Start or an empty range deletes nothing.
  if (End < 0 || End > length) End = length;
  if (Start >= 0 && Start < End) ReplaceChars(Text, Start, End, "");
}

void EntryEditInit(AtkEditableTextIface* Iface) {
  Iface->set_text_contents = EditSetContents;
  Iface->insert_text = EditInsert;
  Iface->delete_text = EditDelete;
}

// Deriving from the control type brings its name, index, states, extents and actions along; just
// the two text interfaces are added.
G_DEFINE_TYPE_WITH_CODE(VtEntryAccessible, vt_entry_accessible, vt_control_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, EntryTextInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, EntryEditInit))

void vt_entry_accessible_class_init(VtEntryAccessibleClass*) {}
void vt_entry_accessible_init(VtEntryAccessible*) {}

}  // namespace

// The sink is kept by reference, so it has to outlive the tree, and the canvas has to be alive
// still when the destructor clears its key.
TGtkAccessibleTree::TGtkAccessibleTree(INativeWindowSink& Sink, GtkWidget* Canvas) : FSink(Sink), FCanvas(Canvas) {
  // Every drawing area gets the accessible that can have children; only
  // ours has a tree to take them from.
  static const bool registered = [] {
    // Runs once per process. The class reference is not given back, so the class, and the change
    // made to it, stays loaded.
    auto* widgetClass = GTK_WIDGET_CLASS(g_type_class_ref(GTK_TYPE_DRAWING_AREA));
    gtk_widget_class_set_accessible_type(widgetClass, vt_canvas_accessible_get_type());
    // Setting the type forgets the class's role.
    gtk_widget_class_set_accessible_role(widgetClass, ATK_ROLE_DRAWING_AREA);
    return true;
  }();
  (void)registered;
  g_object_set_data(G_OBJECT(FCanvas), TreeKey, this);
}

TGtkAccessibleTree::~TGtkAccessibleTree() {
  // Cleared before the objects are let go, so the canvas no longer leads to a tree that is being
  // taken down.
  g_object_set_data(G_OBJECT(FCanvas), TreeKey, nullptr);
  for (auto& [id, object] : FObjects) {
    // An assistive technology may hold references that outlast the tree. The pointer is cleared
    // before the notification, so a listener that asks back at once finds the control gone.
    Control(object)->Tree = nullptr;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(object);
  }
}

AtkObject* TGtkAccessibleTree::Root() { return gtk_widget_get_accessible(FCanvas); }

std::vector<TAccessibleNode> TGtkAccessibleTree::Nodes() { return FSink.NativeAccessibleNodes(); }

std::vector<TAccessibleNode> TGtkAccessibleTree::Children() {
  std::vector<TAccessibleNode> nodes = Nodes();
  // Documents get no index among the children: with a label, a document and a button, the button
  // is child 1. Find searches the unfiltered list and does see them.
  std::erase_if(nodes, [](const TAccessibleNode& Node) { return Node.Role == arDocument; });
  return nodes;
}

bool TGtkAccessibleTree::Find(TAccessibleId Id, TAccessibleNode& Node) {
  for (TAccessibleNode& node : Nodes()) {
    if (node.Id == Id) {
      // The list is a temporary, so the match can be moved out of it instead of copied.
      Node = std::move(node);
      return true;
    }
  }
  return false;
}

gint TGtkAccessibleTree::IndexOf(TAccessibleId Id) {
  std::vector<TAccessibleNode> nodes = Children();
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].Id == Id) return static_cast<gint>(i);
  return -1;
}

gint TGtkAccessibleTree::ChildCount() {
  std::vector<TAccessibleNode> nodes = Children();
  // Remembers the children as last counted; ChildrenChanged compares against this list to work out
  // what was added and removed.
  FOrder.clear();
  for (const TAccessibleNode& node : nodes) FOrder.push_back(node.Id);
  return static_cast<gint>(nodes.size());
}

AtkObject* TGtkAccessibleTree::Child(gint Index) {
  std::vector<TAccessibleNode> nodes = Children();
  if (Index < 0 || Index >= static_cast<gint>(nodes.size())) return nullptr;
  return ObjectFor(nodes[Index]);
}

AtkObject* TGtkAccessibleTree::ObjectFor(const TAccessibleNode& Node) {
  auto it = FObjects.find(Node.Id);
  // A control keeps the same object for as long as it exists, so callers can recognise it. Type
  // and role are chosen at creation and not looked at again.
  if (it != FObjects.end()) return it->second;
  GType type = Node.HasText ? vt_entry_accessible_get_type() : vt_control_accessible_get_type();
  auto* object = ATK_OBJECT(g_object_new(type, nullptr));
  VtControlAccessible* self = Control(object);
  // Set before the ATK calls below, so that the object can already answer questions if one of them
  // leads to any.
  self->Tree = this;
  self->Id = Node.Id;
  atk_object_initialize(object, nullptr);
  atk_object_set_role(object, RoleOf(Node));
  atk_object_set_parent(object, Root());
  // The reference from g_object_new now belongs to the map; ChildrenChanged or the destructor
  // releases it.
  FObjects[Node.Id] = object;
  return object;
}

void TGtkAccessibleTree::ChildrenChanged() {
  std::vector<TAccessibleNode> nodes = Children();
  std::vector<TAccessibleId> now;
  for (const TAccessibleNode& node : nodes) now.push_back(node.Id);
  AtkObject* root = Root();
  // Goes backwards so that a removal does not shift the indexes still to be reported. With 1, 2,
  // 3, 4 before and 1, 3, 5 now, it reports 4 at index 3, then 2 at index 1; the loop below adds 5
  // at index 2.
  for (size_t i = FOrder.size(); i-- > 0;) {
    if (std::find(now.begin(), now.end(), FOrder[i]) != now.end()) continue;
    auto it = FObjects.find(FOrder[i]);
    // No object was ever made for this control, so there is none to report or release.
    if (it == FObjects.end()) continue;
    g_signal_emit_by_name(root, "children-changed::remove", static_cast<guint>(i), it->second);
    Control(it->second)->Tree = nullptr;
    atk_object_notify_state_change(it->second, ATK_STATE_DEFUNCT, TRUE);
    // Comes after the signals, which still need the object; others may hold it longer.
    g_object_unref(it->second);
    FObjects.erase(it);
  }
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (std::find(FOrder.begin(), FOrder.end(), nodes[i].Id) != FOrder.end()) continue;
    g_signal_emit_by_name(root, "children-changed::add", static_cast<guint>(i), ObjectFor(nodes[i]));
  }
  // Replaced last, as both loops compare with the old order. Controls that merely changed places
  // are not signalled.
  FOrder = std::move(now);
}

void TGtkAccessibleTree::Changed(const std::vector<TAccessibleEvent>& Events) {
  // Nobody has looked yet: nothing to tell.
  if (!Watched()) return;
  for (const TAccessibleEvent& event : Events) {
    // Concerns the canvas rather than one control, so it is handled before the lookup by id.
    if (event.Kind == aeChildrenChanged) {
      ChildrenChanged();
      continue;
    }
    auto it = FObjects.find(event.Id);
    // No object was handed out for this control, so nobody can be listening to it.
    if (it == FObjects.end()) continue;
    AtkObject* object = it->second;
    TAccessibleNode node;
    switch (event.Kind) {
      case aeChildrenChanged:
        break;
      case aeStateChanged:
        if (StateOf(event.State) != ATK_STATE_INVALID)
          atk_object_notify_state_change(object, StateOf(event.State), event.Value);
        if (event.State == asEnabled) atk_object_notify_state_change(object, ATK_STATE_SENSITIVE, event.Value);
        break;
      case aeNameChanged:
        // Carries no name itself: a listener asks for it and gets the present one through
        // ControlName.
        g_object_notify(G_OBJECT(object), "accessible-name");
        break;
      case aeBoundsChanged: {
        if (!Find(event.Id, node)) break;
        AtkRectangle rect{node.Extents.Left, node.Extents.Top, node.Extents.Width(), node.Extents.Height()};
        g_signal_emit_by_name(object, "bounds-changed", &rect);
        break;
      }
      case aeTextChanged: {
        if (!Find(event.Id, node)) break;
        // Start is converted with the text after the change, which works because what lies before
        // the change is the same in both.
        gint start = ToChars(node.Text, event.Start);
        // The removal goes out before the insertion, so a listener can replay the two in order:
        // "cat" to "cut" is a removal of "a" at 1, then an insertion of "u" at 1. Lengths are in
        // characters, so an emoji of two units counts as 1.
        if (event.Deleted) {
          std::string old = ToUtf8(event.OldText);
          g_signal_emit_by_name(object, "text-remove", start, static_cast<gint>(g_utf8_strlen(old.c_str(), -1)),
                                old.c_str());
        }
        if (event.Inserted) {
          std::string added = ToUtf8(event.NewText);
          g_signal_emit_by_name(object, "text-insert", start, static_cast<gint>(g_utf8_strlen(added.c_str(), -1)),
                                added.c_str());
        }
        break;
      }
      case aeCaretMoved:
        // The caret comes from the control as it is now, so several queued moves report the latest
        // position.
        if (Find(event.Id, node)) g_signal_emit_by_name(object, "text-caret-moved", ToChars(node.Text, node.Caret));
        break;
      case aeSelectionChanged:
        g_signal_emit_by_name(object, "text-selection-changed");
        break;
    }
  }
}
