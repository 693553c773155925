// Small components for the form reader and writer tests and fuzzer: a box
// with a property of every kind that nests children by parent, a font-like
// and a picture-like sub-object, and a form with published fields and
// methods. Loaded records what the component looked like when it ran.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Resources.h"
#include "core/TypInfo.h"

enum TSampleKind { tkPlain, tkBold, tkFancy };
// The macro gets just the type and the names, so the names have to stay in the order of the
// enumerators. The same holds for the two enums below.
ENUM_NAMES(TSampleKind, "tkPlain", "tkBold", "tkFancy");
enum TSampleOption { toLeft, toTop, toRight, toBottom };
ENUM_NAMES(TSampleOption, "toLeft", "toTop", "toRight", "toBottom");
using TSampleOptions = Set<TSampleOption>;
enum TSampleFontStyle { fsBold, fsItalic };
ENUM_NAMES(TSampleFontStyle, "fsBold", "fsItalic");
using TSampleFontStyles = Set<TSampleFontStyle>;
// An enum without enumerators is a type distinct from Integer, and its fixed underlying type lets
// it hold any 32-bit value, so unnamed colours are valid too.
enum TSampleColor : std::int32_t {};
// Gives names to a few values. Colours outside the map are written as numbers, as the sample does
// with 16776686.
IDENT_MAP(TSampleColor, {"clBlack", 0}, {"clRed", 0xFF}, {"clWhite", 0xFFFFFF});
using TSampleKeyEvent = TMethodPtr<void(TObject*, Word&)>;

class TSampleFont : public TPersistent {
  DECLARE_CLASS(TSampleFont, TPersistent)
 public:
  Integer Height() const { return FHeight; }
  void SetHeight(Integer V) { FHeight = V; }
  const String& Name() const { return FName; }
  void SetName(const String& V) { FName = V; }
  TSampleFontStyles Style() const { return FStyle; }
  void SetStyle(TSampleFontStyles V) { FStyle = V; }

 private:
  // The same -11 is given as the default at registration, and the two must stay equal.
  Integer FHeight = -11;
  String FName;
  TSampleFontStyles FStyle;
};

// Stands in for a picture: Data names a resource whose bytes must start
// with "PIC", else loading fails like a decoder meeting a corrupt file.
class TSamplePicture : public TPersistent {
  DECLARE_CLASS(TSamplePicture, TPersistent)
 public:
  const String& FileName() const { return FFileName; }
  size_t Size() const { return FSize; }
  void Load(const String& Name, const std::vector<std::uint8_t>& Bytes) {
    // The length is tested first, so the three index reads stay inside the vector. Throwing here,
    // before the fields change, keeps the previous picture's name and size.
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

class TSampleForm;

// Two separate relations are kept: the owner, passed to TComponent, and the parent, held in
// FParent and mirrored in the parent's FChildren. The parent links own nothing; SetParent keeps
// both sides in step.
class TSampleBox : public TComponent {
  DECLARE_CLASS(TSampleBox, TComponent)
 public:
  explicit TSampleBox(TComponent* AOwner) : TComponent(AOwner) {}
  ~TSampleBox() override {
    // Children are detached directly and not through SetParent, which would erase from FChildren
    // while this loop walks it.
    for (TSampleBox* c : FChildren) c->FParent = nullptr;
    // Takes this box out of its parent's list, which would otherwise keep a dangling pointer.
    SetParent(nullptr);
  }

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& V) {
    FCaption = V;
    // Records the state at the latest call, so a test can tell whether the reader set the caption
    // while the component was loading.
    CaptionSetWhileLoading = ComponentState().Contains(csLoading);
  }
  const String& Hint() const { return FHint; }
  void SetHint(const String& V) { FHint = V; }
  Integer Left() const { return FLeft; }
  void SetLeft(Integer V) { FLeft = V; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  TSampleKind Kind() const { return FKind; }
  void SetKind(TSampleKind V) { FKind = V; }
  TSampleOptions Options() const { return FOptions; }
  void SetOptions(TSampleOptions V) { FOptions = V; }
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char V) { FPasswordChar = V; }
  TSampleColor Color() const { return FColor; }
  void SetColor(TSampleColor V) { FColor = V; }
  Byte Opacity() const { return FOpacity; }
  void SetOpacity(Byte V) { FOpacity = V; }
  // The box keeps ownership. There is no setter, so a form text changes the font through its own
  // properties, as in Font.Height.
  TSampleFont* Font() const { return FFont.get(); }
  TSamplePicture* Picture() const { return FPicture.get(); }
  TSampleBox* Buddy() const { return FBuddy; }
  // The buddy is not owned, so the box asks to be told when it is freed. The request to the old
  // buddy is withdrawn before the pointer changes, because afterwards that buddy can no longer be
  // reached from here.
  void SetBuddy(TSampleBox* V) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = V;
    if (FBuddy) FBuddy->FreeNotification(this);
  }
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent V) { FOnClick = V; }
  TSampleKeyEvent OnKey() const { return FOnKey; }
  void SetOnKey(TSampleKeyEvent V) { FOnKey = V; }
  bool FailInLoaded() const { return FFailInLoaded; }
  void SetFailInLoaded(bool V) { FFailInLoaded = V; }

  TSampleBox* Parent() const { return FParent; }
  void SetParent(TSampleBox* V) {
    // Leaving the old parent first keeps a box from being listed twice. Setting the same parent
    // again moves the box to the end of the list.
    if (FParent) std::erase(FParent->FChildren, this);
    FParent = V;
    if (FParent) FParent->FChildren.push_back(this);
  }
  // A value that is not a TSampleBox casts to null and leaves the box without a parent.
  void SetParentComponent(TComponent* Value) override { SetParent(dynamic_cast<TSampleBox*>(Value)); }
  TComponent* GetParentComponent() const override { return FParent; }
  // Like a windowed control: its children owned by Root, and for the root
  // also what it owns that has no parent.
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const override {
    // Children are visited in the order in which their parent was set, which decides the order
    // they are written in.
    for (TSampleBox* c : FChildren) {
      if (c->Owner() == Root) Proc(c);
    }
    if (Root == this) inherited::GetChildren(Proc, Root);
  }

  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    // Clears the pointer when the buddy is destroyed: after img is freed, lbTitle's Buddy() is
    // null.
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }

  // Defined below TSampleForm, because the body casts to that class and uses its members, which
  // needs the complete type.
  inline void Loaded() override;

  // What Loaded found.
  bool LoadedRan = false;
  bool LoadingInLoaded = false;
  String CaptionInLoaded;
  // A copy for comparing. Notification resets FBuddy but not this one.
  TSampleBox* BuddyInLoaded = nullptr;
  Integer FontHeightInLoaded = 0;
  bool CaptionSetWhileLoading = false;

 private:
  String FCaption;
  String FHint;
  // The initial values here and below have to match the defaults given at registration, since the
  // sample, written the writer's way, leaves out properties that keep them.
  Integer FLeft = 0;
  bool FEnabled = true;
  TSampleKind FKind = tkPlain;
  TSampleOptions FOptions;
  Char FPasswordChar = 0;
  TSampleColor FColor{};
  Byte FOpacity = 255;
  // Both sub-objects exist as soon as the box does, so Font.Height or Picture.Data can be set
  // without creating anything first.
  std::unique_ptr<TSampleFont> FFont = std::make_unique<TSampleFont>();
  std::unique_ptr<TSamplePicture> FPicture = std::make_unique<TSamplePicture>();
  TSampleBox* FBuddy = nullptr;
  TNotifyEvent FOnClick;
  TSampleKeyEvent FOnKey;
  bool FFailInLoaded = false;
  TSampleBox* FParent = nullptr;
  std::vector<TSampleBox*> FChildren;
};

class TSampleForm : public TSampleBox {
  DECLARE_CLASS(TSampleForm, TSampleBox)
 public:
  explicit TSampleForm(TComponent* AOwner) : TSampleBox(AOwner) {}

  // Published fields.
  TSampleBox* lbTitle = nullptr;
  TSampleBox* pnl = nullptr;
  TSampleBox* img = nullptr;
  // Its type is narrower than TSampleBox, so a box named WrongType cannot be stored here. The
  // reader test uses this to provoke an error.
  TSampleForm* WrongType = nullptr;

  // Published methods.
  void lbTitleClick(TObject*) { ++Clicks; }
  // Takes a second parameter, so it fits OnKey but not OnClick. Naming it for OnClick gives the
  // error about wrong parameters.
  void FormKey(TObject*, Word& Key) { Key = 0; }

  int Clicks = 0;
  // Names of the components whose Loaded ran, in order.
  std::vector<String> LoadedOrder;
};

void TSampleBox::Loaded() {
  LoadedRan = true;
  // Read before inherited::Loaded() is called, so it shows the state on entry.
  LoadingInLoaded = ComponentState().Contains(csLoading);
  CaptionInLoaded = FCaption;
  BuddyInLoaded = FBuddy;
  FontHeightInLoaded = FFont->Height();
  // Children are owned by the form even when they sit in a panel, so the owner leads to the shared
  // log. The form has no owner in these tests and falls back to itself.
  auto* form = dynamic_cast<TSampleForm*>(Owner());
  if (!form) form = dynamic_cast<TSampleForm*>(this);
  if (form) form->LoadedOrder.push_back(Name());
  inherited::Loaded();
  // Thrown last, after the log entry and the inherited call, so this failure comes when earlier
  // components have already been loaded and must still be undone.
  if (FFailInLoaded) throw Exception(u"refused to load");
}

inline void RegisterFormTestClasses() {
  RegisterCoreClasses();
  RegisterClass<TSampleFont>()
      .Property("Height", &TSampleFont::Height, &TSampleFont::SetHeight, -11)
      .Property("Name", &TSampleFont::Name, &TSampleFont::SetName)
      .Property("Style", &TSampleFont::Style, &TSampleFont::SetStyle, TSampleFontStyles{});
  // Data needs custom functions because its text form is a name while its value is the bytes
  // behind it: reading loads the resource, writing gives the name back.
  RegisterClass<TSamplePicture>().Custom(
      "Data",
      [](TSamplePicture* p, const TValue& v, TReadContext& ctx) {
        // get_if returns null when the value is not a string, so a number is refused with a
        // message and does not reach the load.
        auto* name = std::get_if<String>(&v);
        if (!name) throw Exception(u"expected a file name");
        // Two different failures can come from here: LoadData for a name that is not in the store,
        // and Load for bytes that are not a picture.
        p->Load(*name, ctx.LoadData(*name));
      },
      [](TSamplePicture* p) -> std::optional<TValue> {
        // A picture never loaded has no name, and the empty optional means there is no value to
        // write.
        if (p->FileName().empty()) return std::nullopt;
        return TValue(p->FileName());
      });
  // Font and Picture are registered as objects with just a getter, which is why "Font = 1" is an
  // error while "Font.Height = 7" works.
  RegisterClass<TSampleBox>()
      .Property("Caption", &TSampleBox::Caption, &TSampleBox::SetCaption)
      .Property("Hint", &TSampleBox::Hint, &TSampleBox::SetHint)
      .Property("Left", &TSampleBox::Left, &TSampleBox::SetLeft, 0)
      .Property("Enabled", &TSampleBox::Enabled, &TSampleBox::SetEnabled, true)
      .Property("Kind", &TSampleBox::Kind, &TSampleBox::SetKind, tkPlain)
      .Property("Options", &TSampleBox::Options, &TSampleBox::SetOptions, TSampleOptions{})
      .Property("PasswordChar", &TSampleBox::PasswordChar, &TSampleBox::SetPasswordChar, Char{0})
      .Property("Color", &TSampleBox::Color, &TSampleBox::SetColor, TSampleColor{})
      .Property("Opacity", &TSampleBox::Opacity, &TSampleBox::SetOpacity, 255)
      .Object("Font", &TSampleBox::Font)
      .Object("Picture", &TSampleBox::Picture)
      .Property("Buddy", &TSampleBox::Buddy, &TSampleBox::SetBuddy)
      .Property("OnClick", &TSampleBox::OnClick, &TSampleBox::SetOnClick)
      .Property("OnKey", &TSampleBox::OnKey, &TSampleBox::SetOnKey)
      .Property("FailInLoaded", &TSampleBox::FailInLoaded, &TSampleBox::SetFailInLoaded, false);
  // The strings are the names a form text uses: the fields receive components of the same name,
  // and the methods can be named as event handlers.
  RegisterClass<TSampleForm>()
      .Field("lbTitle", &TSampleForm::lbTitle)
      .Field("pnl", &TSampleForm::pnl)
      .Field("img", &TSampleForm::img)
      .Field("WrongType", &TSampleForm::WrongType)
      .Method<&TSampleForm::lbTitleClick>("lbTitleClick")
      .Method<&TSampleForm::FormKey>("FormKey");
}

// Pictures the test forms name.
inline void RegisterTestPictures() {
  static const std::uint8_t kStrip[] = {'P', 'I', 'C', 1, 2, 3};
  // Three bytes long, so it passes the length test in TSamplePicture::Load and is refused for its
  // first byte.
  static const std::uint8_t kCorrupt[] = {'G', 'I', 'F'};
  RegisterResource(u"strip.pic", kStrip, sizeof kStrip);
  RegisterResource(u"corrupt.pic", kCorrupt, sizeof kCorrupt);
}

// Properties of every kind, nested children, a reference to a component
// read later, and text in several scripts; written as the writer writes
// it, so reading and writing it back gives the same text.
inline constexpr std::string_view kTestFormSample = R"(object FmMain: TSampleForm
  Caption = 'Vantrope V1.0'
  Hint = '点击'#13#10'second line'
  Options = [toLeft, toTop, toRight]
  Color = 16776686
  Font.Height = -12
  Font.Name = '宋体'
  Font.Style = [fsBold]
  object lbTitle: TSampleBox
    Caption = 'Vantrope 增强版'
    Kind = tkFancy
    Buddy = img
    OnClick = lbTitleClick
  end
  object pnl: TSampleBox
    Left = -5
    Enabled = False
    object img: TSampleBox
      PasswordChar = '*'
      Color = clWhite
      Picture.Data = 'strip.pic'
    end
  end
end
)";
