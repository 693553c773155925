// Standard controls: the label (and, in its own unit, the edit control).
#pragma once

#include "controls/Controls.h"
#include "core/TypInfo.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter");
ENUM_NAMES(TTextLayout, "tlTop", "tlCenter", "tlBottom");

class TLabel : public TGraphicControl {
  DECLARE_CLASS(TLabel, TGraphicControl)
 public:
  explicit TLabel(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;

  // A transparent label leaves its parent's pixels around the text.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // "&" underlines the next character unless this is off.
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);

  void Loaded() override;
  // A label with a click handler acts as a link.
  bool DescribeAccessible(TAccessibleNode& Node) const override;

 protected:
  void Paint() override;
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;

 private:
  // Follows text and font: a label's size is its text's.
  void AdjustBounds();
  bool FTransparent = false;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
};

void RegisterStdCtrlsClasses();

#include "controls/Edit.h"
