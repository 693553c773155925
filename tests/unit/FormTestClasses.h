// Small components for the form reader and writer tests and fuzzer: a box
// with a property of every kind that nests children by parent, a font-like
// and a picture-like sub-object, and a form with published fields and
// methods. Loaded records what the component looked like when it ran.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Resources.h"
#include "TypInfo.h"

enum TTestKind { tkPlain, tkBold, tkFancy };
ENUM_NAMES(TTestKind, "tkPlain", "tkBold", "tkFancy");
enum TTestOption { toLeft, toTop, toRight, toBottom };
ENUM_NAMES(TTestOption, "toLeft", "toTop", "toRight", "toBottom");
using TTestOptions = Set<TTestOption>;
enum TTestFontStyle { fsBold, fsItalic };
ENUM_NAMES(TTestFontStyle, "fsBold", "fsItalic");
using TTestFontStyles = Set<TTestFontStyle>;
enum TTestColor : std::int32_t {};
IDENT_MAP(TTestColor, {"clBlack", 0}, {"clRed", 0xFF}, {"clWhite", 0xFFFFFF});
using TTestKeyEvent = TMethodPtr<void(TObject*, Word&)>;

class TTestFont : public TPersistent {
  DECLARE_CLASS(TTestFont, TPersistent)
 public:
  Integer Height() const { return FHeight; }
  void SetHeight(Integer V) { FHeight = V; }
  const String& Name() const { return FName; }
  void SetName(const String& V) { FName = V; }
  TTestFontStyles Style() const { return FStyle; }
  void SetStyle(TTestFontStyles V) { FStyle = V; }

 private:
  Integer FHeight = -11;
  String FName;
  TTestFontStyles FStyle;
};

// Stands in for a picture: Data names a resource whose bytes must start
// with "PIC", else loading fails like a decoder meeting a corrupt file.
class TTestPicture : public TPersistent {
  DECLARE_CLASS(TTestPicture, TPersistent)
 public:
  const String& FileName() const { return FFileName; }
  size_t Size() const { return FSize; }
  void Load(const String& Name, const std::vector<std::uint8_t>& Bytes) {
    if (Bytes.size() < 3 || Bytes[0] != 'P' || Bytes[1] != 'I' || Bytes[2] != 'C') {
      throw Exception(u"'" + Name + u"' is not a picture");
    }
    FFileName = Name;
    FSize = Bytes.size();
  }

 private:
  String FFileName;
  size_t FSize = 0;
};

class TTestForm;

class TTestBox : public TComponent {
  DECLARE_CLASS(TTestBox, TComponent)
 public:
  explicit TTestBox(TComponent* AOwner) : TComponent(AOwner) {}
  ~TTestBox() override {
    for (TTestBox* c : FChildren) c->FParent = nullptr;
    SetParent(nullptr);
  }

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& V) {
    FCaption = V;
    CaptionSetWhileLoading = ComponentState().Contains(csLoading);
  }
  const String& Hint() const { return FHint; }
  void SetHint(const String& V) { FHint = V; }
  Integer Left() const { return FLeft; }
  void SetLeft(Integer V) { FLeft = V; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  TTestKind Kind() const { return FKind; }
  void SetKind(TTestKind V) { FKind = V; }
  TTestOptions Options() const { return FOptions; }
  void SetOptions(TTestOptions V) { FOptions = V; }
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char V) { FPasswordChar = V; }
  TTestColor Color() const { return FColor; }
  void SetColor(TTestColor V) { FColor = V; }
  Byte Opacity() const { return FOpacity; }
  void SetOpacity(Byte V) { FOpacity = V; }
  TTestFont* Font() const { return FFont.get(); }
  TTestPicture* Picture() const { return FPicture.get(); }
  TTestBox* Buddy() const { return FBuddy; }
  void SetBuddy(TTestBox* V) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = V;
    if (FBuddy) FBuddy->FreeNotification(this);
  }
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent V) { FOnClick = V; }
  TTestKeyEvent OnKey() const { return FOnKey; }
  void SetOnKey(TTestKeyEvent V) { FOnKey = V; }
  bool FailInLoaded() const { return FFailInLoaded; }
  void SetFailInLoaded(bool V) { FFailInLoaded = V; }

  TTestBox* Parent() const { return FParent; }
  void SetParent(TTestBox* V) {
    if (FParent) std::erase(FParent->FChildren, this);
    FParent = V;
    if (FParent) FParent->FChildren.push_back(this);
  }
  void SetParentComponent(TComponent* Value) override { SetParent(dynamic_cast<TTestBox*>(Value)); }
  TComponent* GetParentComponent() const override { return FParent; }
  // Like a windowed control: its children owned by Root, and for the root
  // also what it owns that has no parent.
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const override {
    for (TTestBox* c : FChildren) {
      if (c->Owner() == Root) Proc(c);
    }
    if (Root == this) inherited::GetChildren(Proc, Root);
  }

  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }

  inline void Loaded() override;

  // What Loaded found.
  bool LoadedRan = false;
  bool LoadingInLoaded = false;
  String CaptionInLoaded;
  TTestBox* BuddyInLoaded = nullptr;
  Integer FontHeightInLoaded = 0;
  bool CaptionSetWhileLoading = false;

 private:
  String FCaption;
  String FHint;
  Integer FLeft = 0;
  bool FEnabled = true;
  TTestKind FKind = tkPlain;
  TTestOptions FOptions;
  Char FPasswordChar = 0;
  TTestColor FColor{};
  Byte FOpacity = 255;
  std::unique_ptr<TTestFont> FFont = std::make_unique<TTestFont>();
  std::unique_ptr<TTestPicture> FPicture = std::make_unique<TTestPicture>();
  TTestBox* FBuddy = nullptr;
  TNotifyEvent FOnClick;
  TTestKeyEvent FOnKey;
  bool FFailInLoaded = false;
  TTestBox* FParent = nullptr;
  std::vector<TTestBox*> FChildren;
};

class TTestForm : public TTestBox {
  DECLARE_CLASS(TTestForm, TTestBox)
 public:
  explicit TTestForm(TComponent* AOwner) : TTestBox(AOwner) {}

  // Published fields.
  TTestBox* lbTitle = nullptr;
  TTestBox* pnl = nullptr;
  TTestBox* img = nullptr;
  TTestForm* WrongType = nullptr;

  // Published methods.
  void lbTitleClick(TObject*) { ++Clicks; }
  void FormKey(TObject*, Word& Key) { Key = 0; }

  int Clicks = 0;
  // Names of the components whose Loaded ran, in order.
  std::vector<String> LoadedOrder;
};

void TTestBox::Loaded() {
  LoadedRan = true;
  LoadingInLoaded = ComponentState().Contains(csLoading);
  CaptionInLoaded = FCaption;
  BuddyInLoaded = FBuddy;
  FontHeightInLoaded = FFont->Height();
  auto* form = dynamic_cast<TTestForm*>(Owner());
  if (!form) form = dynamic_cast<TTestForm*>(this);
  if (form) form->LoadedOrder.push_back(Name());
  inherited::Loaded();
  if (FFailInLoaded) throw Exception(u"refused to load");
}

inline void RegisterFormTestClasses() {
  RegisterCoreClasses();
  RegisterClass<TTestFont>()
      .Property("Height", &TTestFont::Height, &TTestFont::SetHeight, -11)
      .Property("Name", &TTestFont::Name, &TTestFont::SetName)
      .Property("Style", &TTestFont::Style, &TTestFont::SetStyle, TTestFontStyles{});
  RegisterClass<TTestPicture>().Custom(
      "Data",
      [](TTestPicture* p, const TValue& v, TReadContext& ctx) {
        auto* name = std::get_if<String>(&v);
        if (!name) throw Exception(u"expected a file name");
        p->Load(*name, ctx.LoadData(*name));
      },
      [](TTestPicture* p) -> std::optional<TValue> {
        if (p->FileName().empty()) return std::nullopt;
        return TValue(p->FileName());
      });
  RegisterClass<TTestBox>()
      .Property("Caption", &TTestBox::Caption, &TTestBox::SetCaption)
      .Property("Hint", &TTestBox::Hint, &TTestBox::SetHint)
      .Property("Left", &TTestBox::Left, &TTestBox::SetLeft, 0)
      .Property("Enabled", &TTestBox::Enabled, &TTestBox::SetEnabled, true)
      .Property("Kind", &TTestBox::Kind, &TTestBox::SetKind, tkPlain)
      .Property("Options", &TTestBox::Options, &TTestBox::SetOptions, TTestOptions{})
      .Property("PasswordChar", &TTestBox::PasswordChar, &TTestBox::SetPasswordChar, Char{0})
      .Property("Color", &TTestBox::Color, &TTestBox::SetColor, TTestColor{})
      .Property("Opacity", &TTestBox::Opacity, &TTestBox::SetOpacity, 255)
      .Object("Font", &TTestBox::Font)
      .Object("Picture", &TTestBox::Picture)
      .Property("Buddy", &TTestBox::Buddy, &TTestBox::SetBuddy)
      .Property("OnClick", &TTestBox::OnClick, &TTestBox::SetOnClick)
      .Property("OnKey", &TTestBox::OnKey, &TTestBox::SetOnKey)
      .Property("FailInLoaded", &TTestBox::FailInLoaded, &TTestBox::SetFailInLoaded, false);
  RegisterClass<TTestForm>()
      .Field("lbTitle", &TTestForm::lbTitle)
      .Field("pnl", &TTestForm::pnl)
      .Field("img", &TTestForm::img)
      .Field("WrongType", &TTestForm::WrongType)
      .Method<&TTestForm::lbTitleClick>("lbTitleClick")
      .Method<&TTestForm::FormKey>("FormKey");
}

// Pictures the test forms name.
inline void RegisterTestPictures() {
  static const std::uint8_t kStrip[] = {'P', 'I', 'C', 1, 2, 3};
  static const std::uint8_t kCorrupt[] = {'G', 'I', 'F'};
  RegisterResource(u"strip.pic", kStrip, sizeof kStrip);
  RegisterResource(u"corrupt.pic", kCorrupt, sizeof kCorrupt);
}

// Properties of every kind, nested children, a reference to a component
// read later, and text in several scripts; written as the writer writes
// it, so reading and writing it back gives the same text.
inline constexpr std::string_view kTestFormSample = R"(object FmMain: TTestForm
  Caption = 'Vantrope V1.0'
  Hint = '点击'#13#10'second line'
  Options = [toLeft, toTop, toRight]
  Color = 16776686
  Font.Height = -12
  Font.Name = '宋体'
  Font.Style = [fsBold]
  object lbTitle: TTestBox
    Caption = 'Vantrope 增强版'
    Kind = tkFancy
    Buddy = img
    OnClick = lbTitleClick
  end
  object pnl: TTestBox
    Left = -5
    Enabled = False
    object img: TTestBox
      PasswordChar = '*'
      Color = clWhite
      Picture.Data = 'strip.pic'
    end
  end
end
)";
