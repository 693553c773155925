#include <gtest/gtest.h>

#include <string>

#include "FormFixture.h"
#include "controls/ActnList.h"
#include "controls/Edit.h"
#include "controls/Menus.h"
#include "kit/FSEdit.h"
#include "kit/FSStdCtrls.h"
#include "kit/Kit.h"
#include "streaming/FormReader.h"
#include "streaming/FormWriter.h"

namespace {

// A form with a handler for every kind of event the kit's controls publish.
class TPropsForm : public TForm {
  DECLARE_CLASS(TPropsForm, TForm)
 public:
  using TForm::TForm;
  void Notify(TObject*) {}
  void ContextPopup(TObject*, TPoint, bool&) {}
  void DragDrop(TObject*, TObject*, Integer, Integer) {}
  void DragOver(TObject*, TObject*, Integer, Integer, TDragState, bool&) {}
  void MouseActivate(TObject*, TMouseButton, TShiftState, Integer, Integer, Integer, TMouseActivate&) {}
  void StartDock(TObject*, TDragDockObject*&) {}
  void StartDrag(TObject*, TDragObject*&) {}
};

void RegisterPropsForm() {
  RegisterKitClasses();
  RegisterClass<TPropsForm>()
      .Method<&TPropsForm::Notify>("Notify")
      .Method<&TPropsForm::ContextPopup>("ContextPopup")
      .Method<&TPropsForm::DragDrop>("DragDrop")
      .Method<&TPropsForm::DragOver>("DragOver")
      .Method<&TPropsForm::MouseActivate>("MouseActivate")
      .Method<&TPropsForm::StartDock>("StartDock")
      .Method<&TPropsForm::StartDrag>("StartDrag");
}

// Every property and event of the tip edit box that is not its own, each
// away from its default, a menu and an action list, and an image button
// linked to an action; in the order and form the writer uses.
const char* const kEveryProperty = R"(object PropsForm: TPropsForm
  Left = 0
  Top = 0
  Width = 320
  Height = 240
  ClientHeight = 240
  ClientWidth = 320
  PixelsPerInch = 96
  TextHeight = 13
  object go: TFsImageButton
    Left = 8
    Top = 48
    Width = 60
    Height = 20
    Action = lookUp
    AllowDown = False
    Down = False
    Group = 0
    Picture.TransparentColor = clPurple
    DisablePicture.TransparentColor = clPurple
    MouseOverPicture.TransparentColor = clPurple
    MouseDownPicture.TransparentColor = clPurple
  end
  object box: TFsEdit
    Left = 8
    Top = 8
    Width = 169
    Height = 30
    TipFont.Color = clGrayText
    ShowTip = False
    Tip = 'name'
    BorderColor = 13738062
    BorderColorHover = 16770171
    NumberOnly = False
    AutoSize = False
    BevelEdges = [beLeft, beRight]
    BevelInner = bvNone
    BevelKind = bkFlat
    BevelOuter = bvRaised
    BevelWidth = 2
    BiDiMode = bdRightToLeft
    BorderStyle = bsNone
    CharCase = ecUpperCase
    Constraints.MaxHeight = 40
    Constraints.MaxWidth = 300
    Constraints.MinHeight = 20
    Constraints.MinWidth = 50
    DoubleBuffered = True
    DragCursor = crNoDrop
    DragKind = dkDock
    DragMode = dmAutomatic
    ImeMode = imDisable
    ImeName = 'Chinese (Simplified) - Pinyin'
    OEMConvert = True
    ParentBiDiMode = False
    ParentFont = False
    PopupMenu = menu
    TabOrder = 0
    Text = 'ABC'
    OnContextPopup = ContextPopup
    OnDragDrop = DragDrop
    OnDragOver = DragOver
    OnEndDock = DragDrop
    OnEndDrag = DragDrop
    OnMouseActivate = MouseActivate
    OnStartDock = StartDock
    OnStartDrag = StartDrag
  end
  object menu: TPopupMenu
    object menuCopy: TMenuItem
      Caption = '&Copy'
      OnClick = Notify
    end
    object menuLine: TMenuItem
      Caption = '-'
    end
    object menuHidden: TMenuItem
      Caption = 'Hidden'
      Enabled = False
      Visible = False
    end
  end
  object actions: TActionList
    object lookUp: TAction
      Caption = 'Look up'
      Enabled = False
      Hint = 'Looks the name up'
      Visible = False
      OnExecute = Notify
      OnUpdate = Notify
    end
  end
end
)";

TEST(KitFormResource, EveryPublishedPropertyLoadsAndWritesBackByteForByte) {
  RegisterPropsForm();
  auto* form = new TPropsForm(Application);
  ReadComponentFromText(kEveryProperty, form, u"every.txt");
  EXPECT_EQ(WriteComponentToText(form), kEveryProperty);

  auto* box = dynamic_cast<TFsEdit*>(form->FindComponent(u"box"));
  auto* go = dynamic_cast<TFsImageButton*>(form->FindComponent(u"go"));
  auto* menu = dynamic_cast<TPopupMenu*>(form->FindComponent(u"menu"));
  ASSERT_TRUE(box && go && menu);
  EXPECT_EQ(box->PopupMenu(), menu);
  EXPECT_EQ(menu->Count(), 3);
  EXPECT_EQ(go->Action(), form->FindComponent(u"lookUp"));
  EXPECT_EQ(go->Caption(), u"Look up") << "the action's caption reached the button";
  EXPECT_FALSE(go->Visible());

  // A box and a button as they are made store none of it.
  auto* plain = new TPropsForm(Application);
  plain->SetName(u"Plain");
  (new TFsEdit(plain))->SetParent(plain);
  (new TFsImageButton(plain))->SetParent(plain);
  const std::string written = WriteComponentToText(plain);
  for (const char* name : {"AutoSize", "Bevel", "BiDiMode", "BorderStyle", "CharCase", "Constraints",
                           "DoubleBuffered", "Drag", "Ime", "OEMConvert", "PopupMenu", "Action", "Caption"}) {
    EXPECT_EQ(written.find(name), std::string::npos) << name << "\n" << written;
  }
  delete plain;
  delete form;
}

}  // namespace
