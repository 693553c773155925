// Controls: windowless controls (painted by their parent), windowed
// controls (with children, focus, keys, a window style and a non-client
// area), alignment, anchors, mouse capture and pointer tracking.
#pragma once

#include <memory>
#include <vector>

#include "backend/Backend.h"
#include "controls/ActnList.h"
#include "core/Classes.h"
#include "core/Messages.h"
#include "core/TypInfo.h"
#include "graphics/Graphics.h"

class TWinControl;
class TCustomForm;
class TPopupMenu;
class TControl;

// A form's frame; controls with a frame of their own (the edit) take the
// same values, bsNone and bsSingle.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = Set<TAnchorKind>;

ENUM_NAMES(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin");
ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom");
ENUM_NAMES(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom");
IDENT_MAP(TCursor, {"crDefault", crDefault}, {"crNone", crNone}, {"crArrow", crArrow}, {"crCross", crCross},
          {"crIBeam", crIBeam}, {"crSizeNESW", crSizeNESW}, {"crSizeNS", crSizeNS}, {"crSizeNWSE", crSizeNWSE},
          {"crSizeWE", crSizeWE}, {"crUpArrow", crUpArrow}, {"crHourGlass", crHourGlass}, {"crNo", crNo},
          {"crAppStart", crAppStart}, {"crHelp", crHelp}, {"crHandPoint", crHandPoint},
          {"crSizeAll", crSizeAll}, {"crDrag", crDrag}, {"crNoDrop", crNoDrop});

// Reading order and alignment of a control's text.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TDragMode { dmManual, dmAutomatic };
enum TDragKind { dkDrag, dkDock };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TMouseActivate { maDefault, maActivate, maActivateAndEat, maNoActivate, maNoActivateAndEat };
ENUM_NAMES(TBiDiMode, "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly");
ENUM_NAMES(TDragMode, "dmManual", "dmAutomatic");
ENUM_NAMES(TDragKind, "dkDrag", "dkDock");

enum TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
  csPannable,
  csAlignWithMargins,
  csGestures,
};
using TControlStyle = Set<TControlStyleItem>;

enum TControlStateItem { csLButtonDown, csClicked, csFocusing, csCreating, csAligning };
using TControlState = Set<TControlStateItem>;

using TMouseEvent = TMethodPtr<void(TObject*, TMouseButton, TShiftState, Integer, Integer)>;
using TMouseMoveEvent = TMethodPtr<void(TObject*, TShiftState, Integer, Integer)>;
using TKeyEvent = TMethodPtr<void(TObject*, Word&, TShiftState)>;
using TKeyPressEvent = TMethodPtr<void(TObject*, Char&)>;

// What a drag carries: the control it started from.
class TDragObject : public TObject {
  DECLARE_CLASS(TDragObject, TObject)
 public:
  explicit TDragObject(TControl* Control = nullptr) : FControl(Control) {}
  TControl* Control() const { return FControl; }

 private:
  TControl* FControl;
};

// Docking is not offered here; the type names what its events carry.
class TDragDockObject : public TDragObject {
  DECLARE_CLASS(TDragDockObject, TDragObject)
 public:
  using TDragObject::TDragObject;
};

// MousePos in client coordinates, or (-1, -1) from the keyboard; Handled
// suppresses the menu.
using TContextPopupEvent = TMethodPtr<void(TObject*, TPoint, bool&)>;
// Source: the control the drag started from.
using TDragDropEvent = TMethodPtr<void(TObject*, TObject*, Integer, Integer)>;
using TDragOverEvent = TMethodPtr<void(TObject*, TObject*, Integer, Integer, TDragState, bool&)>;
// Target: the control that took the drop, or null.
using TEndDragEvent = TMethodPtr<void(TObject*, TObject*, Integer, Integer)>;
using TStartDragEvent = TMethodPtr<void(TObject*, TDragObject*&)>;
using TStartDockEvent = TMethodPtr<void(TObject*, TDragDockObject*&)>;
// HitTest: the hit-test code under the pointer.
using TMouseActivateEvent =
    TMethodPtr<void(TObject*, TMouseButton, TShiftState, Integer, Integer, Integer, TMouseActivate&)>;

// A window handle: names a windowed control for the Windows-style
// functions (GetWindowLongW, GetWindowDC, IsZoomed, MessageBoxW...).
struct HWND__;
using HWND = HWND__*;

// Space kept around a control that aligns with margins.
class TMargins : public TPersistent {
  DECLARE_CLASS(TMargins, TPersistent)
 public:
  static constexpr Integer DefaultMargin = 3;
  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Right() const { return FRight; }
  Integer Bottom() const { return FBottom; }
  void SetLeft(Integer Value) { Set(FLeft, Value); }
  void SetTop(Integer Value) { Set(FTop, Value); }
  void SetRight(Integer Value) { Set(FRight, Value); }
  void SetBottom(Integer Value) { Set(FBottom, Value); }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  void Assign(TPersistent* Source) override;

 private:
  void Set(Integer& Field, Integer Value);
  Integer FLeft = DefaultMargin, FTop = DefaultMargin, FRight = DefaultMargin, FBottom = DefaultMargin;
  TNotifyEvent FOnChange;
};

// Least and greatest size of a control; 0 sets no limit.
class TSizeConstraints : public TPersistent {
  DECLARE_CLASS(TSizeConstraints, TPersistent)
 public:
  Integer MaxHeight() const { return FMaxHeight; }
  Integer MaxWidth() const { return FMaxWidth; }
  Integer MinHeight() const { return FMinHeight; }
  Integer MinWidth() const { return FMinWidth; }
  // A minimum above the maximum raises the maximum, and the other way round.
  void SetMaxHeight(Integer Value);
  void SetMaxWidth(Integer Value);
  void SetMinHeight(Integer Value);
  void SetMinWidth(Integer Value);
  // Brings a size within the limits; the minimum wins.
  void Apply(Integer& Width, Integer& Height) const;
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  void Assign(TPersistent* Source) override;

 private:
  void Changed(Integer& Field, Integer Value);
  Integer FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
  TNotifyEvent FOnChange;
};

// What a control shows of its action: caption, enabled, hint and visible.
class TControlActionLink : public TActionLink {
 public:
  explicit TControlActionLink(TControl* Client) : FClient(Client) {}
  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetVisible(bool Value) override;
  // The client shows what the action says (the control's value is not
  // stored in a form resource then).
  bool IsCaptionLinked() const;
  bool IsEnabledLinked() const;
  bool IsHintLinked() const;
  bool IsVisibleLinked() const;

 protected:
  void Change() override;

 private:
  TCustomAction* CustomAction() const;
  TControl* FClient;
};

class TControl : public TComponent {
  DECLARE_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Every message a control receives goes through Dispatch; a class that
  // answers a message overrides it with a switch and calls
  // inherited::Dispatch for the platform's own handling.
  virtual void Dispatch(TMessage& Message);
  // The bottom-most handling of a message that nobody answered.
  virtual void DefaultHandler(TMessage& Message);
  // Sends a message through the control's own dispatch, synchronously.
  LRESULT Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam);

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  void SetParentComponent(TComponent* Value) override;
  TComponent* GetParentComponent() const override;

  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
  Integer ClientWidth() const { return ClientRect().Width(); }
  Integer ClientHeight() const { return ClientRect().Height(); }
  virtual void SetClientWidth(Integer Value);
  virtual void SetClientHeight(Integer Value);
  // Screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;
  // Where the client area lies in the top-level window's client area.
  TPoint WindowClientOffset() const;
  // Where the control's outer top-left corner lies in it.
  virtual TPoint WindowOrigin() const { return WindowClientOffset(); }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  TMargins* Margins() const { return FMargins.get(); }
  void SetMargins(TMargins* Value) { FMargins->Assign(Value); }

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to a shown top-level window.
  virtual bool Showing() const;
  virtual bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);

  // The control's text (a label's caption, an edit's contents).
  String Caption() const { return GetText(); }
  void SetCaption(const String& Value) { SetText(Value); }
  String Text() const { return GetText(); }
  void SetTextProp(const String& Value) { SetText(Value); }
  virtual String GetText() const { return FText; }
  virtual void SetText(const String& Value);

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }

  // Assigning BiDiMode stops following the parent's.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool IsBiDiModeStored() const { return !FParentBiDiMode; }
  // Text aligns to the right (bdRightToLeft only).
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  // Text reads from right to left (every mode but bdLeftToRight).
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }

  // The menu the control shows in place of its own on a right click.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  // The action whose caption, enabled, visible and hint the control shows
  // and which a click executes; null for none.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  // Asks the action to update itself (OnUpdate), at idle time.
  virtual void InitiateAction();
  // What the action supplies is not stored in a form resource.
  bool IsCaptionStored() const;
  bool IsEnabledStored() const;
  bool IsHintStored() const;
  bool IsVisibleStored() const;

  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }

  // Asks for the control's area to be painted again.
  virtual void Invalidate();
  // Paints what is invalid now.
  void Update();
  void Repaint();

  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }
  TNotifyEvent OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(TNotifyEvent Value) { FOnDblClick = Value; }
  TMouseEvent OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = Value; }
  TMouseEvent OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = Value; }
  TMouseMoveEvent OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = Value; }
  TNotifyEvent OnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(TNotifyEvent Value) { FOnMouseEnter = Value; }
  TNotifyEvent OnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(TNotifyEvent Value) { FOnMouseLeave = Value; }
  TContextPopupEvent OnContextPopup() const { return FOnContextPopup; }
  void SetOnContextPopup(TContextPopupEvent Value) { FOnContextPopup = Value; }
  TDragDropEvent OnDragDrop() const { return FOnDragDrop; }
  void SetOnDragDrop(TDragDropEvent Value) { FOnDragDrop = Value; }
  TDragOverEvent OnDragOver() const { return FOnDragOver; }
  void SetOnDragOver(TDragOverEvent Value) { FOnDragOver = Value; }
  TEndDragEvent OnEndDock() const { return FOnEndDock; }
  void SetOnEndDock(TEndDragEvent Value) { FOnEndDock = Value; }
  TEndDragEvent OnEndDrag() const { return FOnEndDrag; }
  void SetOnEndDrag(TEndDragEvent Value) { FOnEndDrag = Value; }
  TMouseActivateEvent OnMouseActivate() const { return FOnMouseActivate; }
  void SetOnMouseActivate(TMouseActivateEvent Value) { FOnMouseActivate = Value; }
  TStartDockEvent OnStartDock() const { return FOnStartDock; }
  void SetOnStartDock(TStartDockEvent Value) { FOnStartDock = Value; }
  TStartDragEvent OnStartDrag() const { return FOnStartDrag; }
  void SetOnStartDrag(TStartDragEvent Value) { FOnStartDrag = Value; }

  // The pointer shape the control's class shows when Cursor is crDefault.
  virtual TCursor ClassCursor() const { return crDefault; }

  // The top-level form this control lives on, if any.
  TCustomForm* ParentForm() const;

  // What assistive technologies learn of the control beyond what every
  // control has (visible, showing, enabled, extents): its role, name,
  // actions and text. False for a control that only decorates: it is not
  // exposed.
  virtual bool DescribeAccessible(TAccessibleNode& Node) const { return false; }
  // Text fields (HasText): the text as assistive technologies read it,
  // asked for only when the node's TextRevision is not one already read.
  virtual String AccessibleText() const { return {}; }
  // Count units of that text from Start, for a node's ChangeInserted.
  virtual String AccessibleTextPart(Integer Start, Integer Count) const { return {}; }
  // Performs accessible action Index; the "click" of index 0 is a left
  // press and release in the middle of the control, as the pointer makes
  // them. False when the control cannot take it now.
  virtual bool DoAccessibleAction(Integer Index);
  // Text fields: replaces units Start..End by Text, or selects them.
  virtual bool ReplaceAccessibleText(Integer Start, Integer End, const String& Text) { return false; }
  virtual bool SelectAccessibleText(Integer Start, Integer End) { return false; }
  // The name read out for a control whose picture says what it does; when
  // empty, the control's own (its caption).
  const String& AccessibleName() const { return FAccessibleName; }
  void SetAccessibleName(const String& Value) { FAccessibleName = Value; }

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Raises OnContextPopup; true when the handler took the right click.
  bool DoContextPopup(TPoint MousePos);
  // Raises OnMouseActivate, which answers maDefault unless it says
  // otherwise.
  TMouseActivate DoMouseActivate(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                 Integer HitTest);

  // Drag events, raised by the control a drag starts from: it starts and
  // ends, and the control under the pointer is asked whether it takes
  // the drop (false without OnDragOver) and takes it. Positions are in
  // the raising control's client coordinates for its own events and in
  // the target's for the target's.
  void DoStartDrag(TDragObject*& DragObject);
  void DoEndDrag(TObject* Target, Integer X, Integer Y);
  bool DoDragOver(TObject* Source, Integer X, Integer Y, TDragState State);
  void DoDragDrop(TObject* Source, Integer X, Integer Y);
  // Where a left press (with Shift) may start a drag in dmAutomatic, see TDragSession: anywhere.
  virtual bool DragStartsAt(TPoint Client, TShiftState Shift) const { return true; }

 protected:
  // Asked whenever an auto-sizing control's size is computed again.
  virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) { return true; }
  // Applies the auto-size rules now (AutoSize on).
  void AdjustSize();
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  // Called after the bounds changed.
  virtual void Resize() {}
  // Invalidates a part of this control (client coordinates).
  virtual void InvalidateRect(const TRect& R);
  // The parent moved its edges by (DW, DH): anchors keep our distances.
  void ParentResized(Integer DW, Integer DH);

  // Sets Visible without repainting or notifying anyone.
  void SetVisibleQuietly(bool Value) { FVisible = Value; }
  void FontChanged(TObject* Sender);
  void MarginsChanged(TObject* Sender);
  void ConstraintsChanged(TObject* Sender);
  void RequestAlign();

  // Message handlers.
  void WMMouseMove(TWMMouse& Message);
  void WMButtonDown(TWMMouse& Message, TMouseButton Button, bool Double);
  void WMButtonUp(TWMMouse& Message, TMouseButton Button);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);
  void CMParentShowHintChanged(TMessage& Message);
  void CMParentBiDiModeChanged(TMessage& Message);

  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TControlStyle FControlStyle;
  TControlState FControlState;

 private:
  friend class TWinControl;
  void SetMouseButtonState(TShiftState& Shift, WPARAM Keys) const;

  TWinControl* FParent = nullptr;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  bool FAlignWithMargins = false;
  std::unique_ptr<TMargins> FMargins;
  bool FVisible = true;
  bool FEnabled = true;
  String FText;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  TColor FColor = clBtnFace;
  bool FParentColor = false;
  TCursor FCursor = crDefault;
  String FHint;
  String FAccessibleName;
  bool FShowHint = false;
  bool FParentShowHint = true;
  bool FAutoSize = false;
  std::unique_ptr<TSizeConstraints> FConstraints;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TPopupMenu* FPopupMenu = nullptr;
  std::unique_ptr<TControlActionLink> FActionLink;
  TCursor FDragCursor = crDrag;
  TDragKind FDragKind = dkDrag;
  TDragMode FDragMode = dmManual;
  TNotifyEvent FOnClick, FOnDblClick, FOnMouseEnter, FOnMouseLeave;
  TContextPopupEvent FOnContextPopup;
  TDragDropEvent FOnDragDrop;
  TDragOverEvent FOnDragOver;
  TEndDragEvent FOnEndDock, FOnEndDrag;
  TMouseActivateEvent FOnMouseActivate;
  TStartDockEvent FOnStartDock;
  TStartDragEvent FOnStartDrag;
  TMouseEvent FOnMouseDown, FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
};

// Parameters a windowed control is created with.
struct TCreateParams {
  Cardinal Style = 0;
  Cardinal ExStyle = 0;
};

enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = Set<TBevelEdge>;
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
// How the input method serves a windowed control (see TNativeWindow::SetImeMode).
enum TImeMode {
  imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel,
  imHanguel
};
ENUM_NAMES(TBevelEdge, "beLeft", "beTop", "beRight", "beBottom");
ENUM_NAMES(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace");
ENUM_NAMES(TBevelKind, "bkNone", "bkTile", "bkSoft", "bkFlat");
ENUM_NAMES(TImeMode, "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira", "imSKata",
           "imKata", "imChinese", "imSHanguel", "imHanguel");

constexpr Integer GWL_STYLE = -16;
constexpr Integer GWL_EXSTYLE = -20;
constexpr Cardinal WS_TABSTOP = 0x00010000;
constexpr Cardinal WS_BORDER = 0x00800000;
constexpr Cardinal WS_VISIBLE = 0x10000000;
constexpr Cardinal WS_CHILD = 0x40000000;
constexpr Cardinal WS_POPUP = 0x80000000;
constexpr Cardinal WS_EX_CLIENTEDGE = 0x00000200;

class TWinControl : public TControl {
  DECLARE_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  // Children: windowless ones first, then windowed ones, each in the
  // order they were inserted.
  Integer ControlCount() const;
  TControl* Controls(Integer Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const override;
  // The topmost visible child whose bounds hold Pos (client
  // coordinates): later children above earlier ones, windowed above
  // windowless. AllLevels looks inside windowed children.
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false,
                         bool AllLevels = false) const;

  Integer TabOrder() const;
  void SetTabOrder(Integer Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  bool Focused() const;
  virtual bool CanFocus() const;
  virtual void SetFocus();
  // The first child (at any depth) that takes the focus, in tab order.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward) const;
  // Whether a native view of the window's own (a web page) shows over all
  // of its bounds now, so that nothing of the form shows there.
  virtual bool ShowsOpaqueNativeView() const { return false; }

  TKeyEvent OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(TKeyEvent Value) { FOnKeyDown = Value; }
  TKeyEvent OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(TKeyEvent Value) { FOnKeyUp = Value; }
  TKeyPressEvent OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(TKeyPressEvent Value) { FOnKeyPress = Value; }
  TNotifyEvent OnEnter() const { return FOnEnter; }
  void SetOnEnter(TNotifyEvent Value) { FOnEnter = Value; }
  TNotifyEvent OnExit() const { return FOnExit; }
  void SetOnExit(TNotifyEvent Value) { FOnExit = Value; }

  // Bevels, double buffering and the input method's name are kept for
  // form resources; the control draws its own frame and always paints
  // through the form's back buffer.
  TBevelEdges BevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges Value) { FBevelEdges = Value; }
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value) { FBevelInner = Value; }
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value) { FBevelOuter = Value; }
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value) { FBevelKind = Value; }
  Integer BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(Integer Value) { FBevelWidth = Value; }
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  const String& ImeName() const { return FImeName; }
  void SetImeName(const String& Value) { FImeName = Value; }
  TImeMode ImeMode() const { return FImeMode; }
  virtual void SetImeMode(TImeMode Value) { FImeMode = Value; }

  // The window: created when a parent window exists and the control is
  // needed on screen; its style comes from CreateParams.
  HWND Handle();
  bool HandleAllocated() const { return FHandleAllocated; }
  void HandleNeeded();
  Cardinal WindowStyle() const { return FStyle; }
  void SetWindowStyle(Cardinal Value) { FStyle = Value; }
  Cardinal WindowExStyle() const { return FExStyle; }
  void SetWindowExStyle(Cardinal Value) { FExStyle = Value; }

  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  TPoint WindowOrigin() const override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void Invalidate() override;
  void Realign();
  // Repaints the whole window, frame included.
  void InvalidateFrame();

  // Painting, driven by the top-level form: the non-client area, then
  // the window itself, then its windowless children in creation order,
  // then its windowed children.
  void PaintTree(cairo_t* Cairo, const TRect& Clip);
  // Paints the windowless children on DC (the window's client DC).
  void PaintControls(HDC DC);

  void Loaded() override;

 protected:
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  // The window's own painting, before its windowless children.
  virtual void PaintWindow(HDC DC) {}
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  void InvalidateRect(const TRect& R) override;
  // Frees the child controls, topmost first.
  void DestroyChildren();
  // Client area inside the window, after WM_NCCALCSIZE.
  void CalcClientInset();

  void WMPaint(TWMPaint& Message);
  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMKeyDown(TWMKey& Message);
  void WMKeyUp(TWMKey& Message);
  void WMChar(TWMKey& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  // Sends a mouse message on to the windowless child under the pointer
  // (or holding the capture); true when one took it.
  bool IsControlMouseMsg(TMessage& Message);

 private:
  friend class TControl;
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FWinControls;
  std::vector<TWinControl*> FTabList;
  bool FTabStop = false;
  bool FHandleAllocated = false;
  Cardinal FStyle = 0;
  Cardinal FExStyle = 0;
  TRect FClientInset;  // left, top, right, bottom widths of the non-client area
  Integer FAlignLevel = 0;
  TKeyEvent FOnKeyDown, FOnKeyUp;
  TKeyPressEvent FOnKeyPress;
  TNotifyEvent FOnEnter, FOnExit;
  TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
  TBevelCut FBevelInner = bvRaised;
  TBevelCut FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  Integer FBevelWidth = 1;
  bool FDoubleBuffered = false;
  String FImeName;
  TImeMode FImeMode = imDontCare;
};

// A windowless control with a canvas of its own, bound during painting.
class TGraphicControl : public TControl {
  DECLARE_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  void Dispatch(TMessage& Message) override;
  TCanvas* Canvas() const { return FCanvas.get(); }

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// The control holding the mouse capture: it receives every pointer
// message until it releases it.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

HWND ToHandle(TWinControl* Control);
TWinControl* FindControl(HWND Handle);

// Key messages carry the shift state in the high half of their lParam and,
// as usual, bit 30 set for an auto-repeated key.
inline LPARAM MakeKeyData(TShiftState Shift, bool Repeat) {
  return static_cast<LPARAM>((static_cast<std::uint64_t>(Shift.Bits()) << 32) | (Repeat ? (1u << 30) : 0u));
}
inline TShiftState KeyDataToShift(LPARAM KeyData) {
  return TShiftState::FromBits(static_cast<std::uint32_t>(static_cast<std::uint64_t>(KeyData) >> 32));
}

// The cairo context of the paint in progress and the area it may touch
// (window coordinates of the top-level form), or null outside painting.
cairo_t* CurrentPaintCairo(TRect* Clip);

void RegisterControlsClasses();
