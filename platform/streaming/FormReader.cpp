/*
 * Builds live components from parsed form text, walking the object tree depth first: each object
 * is constructed, named, placed in its parent and given its properties before its own children are
 * read. The reader passes itself to property writers as their TReadContext, through which they
 * load data, share pictures and queue fixups. Fixups run once the whole tree exists, and the
 * Loaded calls follow. An exception during these steps reaches Read, which undoes the work and
 * rethrows. A reader serves a single read, as its lists are not emptied afterwards.
 */
#include "streaming/FormReader.h"

#include <map>
#include <memory>

#include "core/Resources.h"
#include "core/TypInfo.h"
#include "graphics/Picture.h"
#include "streaming/FormParser.h"

namespace {

// The components a read created, in order. A component freed while the
// read runs (a setter may free a sibling) drops out through the free
// notification, so undoing a failed read never touches a freed object.
class TCreatedComponents : public TComponent {
  DECLARE_CLASS(TCreatedComponents, TComponent)
 public:
  struct TEntry {
    TComponent* Component;
    int Line;
  };

  // Has no owner, because it is a plain member of the reader and is destroyed with it.
  TCreatedComponents() : TComponent(nullptr) {}
  ~TCreatedComponents() override {
    // After a successful read the components outlive this list, so it deregisters from those still
    // alive; otherwise they would later notify a destroyed object.
    for (const TEntry& e : FEntries) {
      if (e.Component) e.Component->RemoveFreeNotification(this);
    }
  }

  void Add(TComponent* Component, int Line) {
    FEntries.push_back({Component, Line});
    Component->FreeNotification(this);
  }
  const std::vector<TEntry>& Entries() const { return FEntries; }

  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The entry is blanked rather than erased, because Read and Undo may be walking the list at
    // the moment a component is freed.
    for (TEntry& e : FEntries) {
      if (e.Component == AComponent) e.Component = nullptr;
    }
  }

 private:
  std::vector<TEntry> FEntries;
};

class TFormReader final : public TReadContext {
 public:
  TFormReader(TComponent* Root, const String& Source) : FRoot(Root), FSource(Source) {}

  void Read(const TFormObject& Top) {
    auto& registry = TClassRegistry::Instance();
    FRootClass = registry.Find(FRoot);
    if (!FRootClass) Fail(Top.Line, u"class '" + Str(FRoot->ClassName()) + u"' is not registered");
    if (registry.Find(Top.ClassName) != FRootClass) {
      Fail(Top.Line, u"object class '" + FromUtf8(Top.ClassName) + u"' does not match the root's class '" +
                         Str(FRoot->ClassName()) + u"'");
    }
    // The checks above throw before the loading state begins and need no undoing; whatever fails
    // from here on goes through Undo.
    FRoot->BeginLoading();
    try {
      if (!Top.Name.empty()) Guard(Top.Line, {}, [&] { FRoot->SetName(Top.Name); });
      SetProperties(FRoot, FRootClass, Top);
      for (const TFormObject& child : Top.Children) ReadChild(child, FRoot);
      // With the last child read, a fixup can reach components that appear further down the text
      // than the property that queued it.
      for (const TFixup& f : FFixups) Guard(f.Line, f.Property + u": ", f.Run);
      Guard(Top.Line, {}, [&] { FRoot->Loaded(); });
      // The pointer is tested on each turn, since the Loaded of one component may free another
      // that is still to come.
      for (const auto& e : FCreated.Entries()) {
        if (e.Component) Guard(e.Line, {}, [&] { e.Component->Loaded(); });
      }
    } catch (...) {
      Undo();
      throw;
    }
  }

  TComponent* Root() const override { return FRoot; }

  std::vector<std::uint8_t> LoadData(const String& Name) override {
    auto bytes = GetResource(Name);
    return {bytes.begin(), bytes.end()};
  }

  // A resource that is not there gives nullopt and an empty one gives an empty vector, so the
  // caller can tell the two apart.
  std::optional<std::vector<std::uint8_t>> FindData(const String& Name) override {
    auto bytes = FindResource(Name);
    if (!bytes) return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
  }

  // The reader keeps ownership: the pointer is good until KeepPicture replaces that name or the
  // reader is destroyed.
  const TGraphic* FindPicture(const String& Name) const override {
    auto it = FPictures.find(Name);
    return it == FPictures.end() ? nullptr : it->second.get();
  }

  void KeepPicture(const String& Name, const TGraphic& Picture) override { FPictures[Name] = Picture.Clone(); }

  // Must be called while SetProperty runs a writer, because it tags the fixup with the current
  // FLine and FProperty. A fixup that fails much later is then still reported at the line that
  // asked for it.
  void AddFixup(std::function<void()> Fixup) override {
    FFixups.push_back({FLine, FProperty, std::move(Fixup)});
  }

 private:
  struct TFixup {
    int Line;
    String Property;
    std::function<void()> Run;
  };

  static String Describe(const TComponent* C) {
    String cls = Str(C->ClassName());
    return C->Name().empty() ? cls : C->Name() + u": " + cls;
  }

  [[noreturn]] void Fail(int Line, const String& Problem) const { ThrowFormError(FSource, Line, Problem); }

  // Runs code of the components (constructors, setters, Loaded) and puts
  // the line, and what was being set, in front of its error.
  template <class F>
  void Guard(int Line, const String& Prefix, F&& Code) {
    // Exceptions of other types pass through unchanged and are still undone by Read. Code must not
    // call Fail itself, or the source and line would appear twice in the message.
    try {
      Code();
    } catch (const Exception& e) {
      Fail(Line, Prefix + e.Message());
    }
  }

  void ReadChild(const TFormObject& Obj, TComponent* Parent) {
    const TClassInfo* info = TClassRegistry::Instance().Find(Obj.ClassName);
    if (!info) Fail(Obj.Line, u"unknown class '" + FromUtf8(Obj.ClassName) + u"'");
    if (!info->Create) Fail(Obj.Line, u"class '" + FromUtf8(info->Name) + u"' cannot be created from a form");
    TComponent* c = nullptr;
    Guard(Obj.Line, {}, [&] { c = info->Create(FRoot); });
    // Recorded straight after creation, so that Undo frees the component if a later step fails.
    FCreated.Add(c, Obj.Line);
    c->BeginLoading();
    if (!Obj.Name.empty()) Guard(Obj.Line, {}, [&] { c->SetName(Obj.Name); });
    Guard(Obj.Line, {}, [&] { c->SetParentComponent(Parent); });
    // Inside another object the component must take it as its parent, or
    // it would silently move elsewhere; at the top, components that have
    // no parent (timers) are fine.
    if (Parent != FRoot && c->GetParentComponent() != Parent) {
      Fail(Obj.Line, u"'" + Describe(c) + u"' cannot be placed inside '" + Describe(Parent) + u"'");
    }
    // A name for which the root's class has no field is no error; the component is then just not
    // stored. Fields are remembered only once they have taken the component, so Undo clears no
    // others.
    if (const TFieldInfo* field = Obj.Name.empty() ? nullptr : FRootClass->FindField(ToUtf8(Obj.Name))) {
      if (!field->Set(FRoot, c)) {
        Fail(Obj.Line, u"field '" + FromUtf8(field->Name) + u"' of " + Str(FRoot->ClassName()) +
                           u" cannot hold a " + FromUtf8(info->Name));
      }
      FFieldsSet.push_back(field);
    }
    SetProperties(c, info, Obj);
    for (const TFormObject& child : Obj.Children) ReadChild(child, c);
  }

  void SetProperties(TObject* Instance, const TClassInfo* Info, const TFormObject& Obj) {
    for (const TFormProperty& prop : Obj.Properties) SetProperty(Instance, Info, prop);
  }

  // Follows a dotted name through object properties to the one it sets.
  void SetProperty(TObject* Instance, const TClassInfo* Info, const TFormProperty& Prop) {
    String fullName = FromUtf8(Prop.Name);
    std::string_view rest = Prop.Name;
    // For "Font.Height" the first round finds the dot at 4, looks up "Font" and steps into its
    // object. The second finds no dot, so substr takes all of "Height", and that property is
    // written.
    while (true) {
      size_t dot = rest.find('.');
      std::string_view name = rest.substr(0, dot);
      const TPropInfo* p = Info->FindProp(name);
      if (!p) {
        Fail(Prop.Line, u"unknown property '" + fullName + u"' (" + FromUtf8(Info->Name) + u" has no '" +
                            FromUtf8(name) + u"')");
      }
      if (dot == std::string_view::npos) {
        if (p->Kind == TPropKind::Object || !p->Write) {
          Fail(Prop.Line, u"property '" + fullName + u"' is an object; set its properties instead, as in '" +
                              fullName + u".Name = ...'");
        }
        // Set before the writer runs, since AddFixup reads both during that call.
        FLine = Prop.Line;
        FProperty = fullName;
        Guard(Prop.Line, fullName + u": ", [&] { p->Write(Instance, Prop.Value, *this); });
        return;
      }
      if (p->Kind != TPropKind::Object) {
        Fail(Prop.Line,
             u"unknown property '" + fullName + u"' ('" + FromUtf8(name) + u"' has no properties)");
      }
      TPersistent* sub = nullptr;
      Guard(Prop.Line, fullName + u": ", [&] { sub = p->Object(Instance); });
      if (!sub)
        Fail(Prop.Line, u"property '" + FromUtf8(name) + u"' holds no object, in '" + fullName + u"'");
      // The class comes from the object itself, as the property hands it over only as a
      // TPersistent.
      Info = TClassRegistry::Instance().Find(sub);
      if (!Info) Fail(Prop.Line, u"class '" + Str(sub->ClassName()) + u"' is not registered");
      Instance = sub;
      rest = rest.substr(dot + 1);
    }
  }

  // Fields first, so that nothing points at a component while it is freed.
  void Undo() noexcept {
    for (const TFieldInfo* field : FFieldsSet) field->Clear(FRoot);
    const auto& created = FCreated.Entries();
    // Newest first, so nested components go before the ones they sit in. If freeing one also frees
    // others, Notification has blanked their entries and they are not deleted twice.
    for (size_t i = created.size(); i-- > 0;) {
      if (created[i].Component) delete created[i].Component;
    }
    FRoot->EndLoading();
  }

  TComponent* FRoot;
  // Only a reference, so the string must outlive the reader.
  const String& FSource;
  const TClassInfo* FRootClass = nullptr;
  TCreatedComponents FCreated;
  std::vector<const TFieldInfo*> FFieldsSet;
  std::vector<TFixup> FFixups;
  // Copies share the decoded pixels.
  std::map<String, std::unique_ptr<TGraphic>> FPictures;
  // The property being set, for the fixups it adds.
  int FLine = 0;
  String FProperty;
};

}  // namespace

void ReadComponentFromText(std::string_view Text, TComponent* Root, const String& SourceName) {
  if (!Root) throw Exception(SourceName + u": no component to read into");
  // The whole text is parsed before the root is touched, so a syntax error leaves the root as it
  // was.
  TFormObject top = ParseFormText(Text, SourceName);
  TFormReader(Root, SourceName).Read(top);
}

void ReadComponentRes(const String& ResourceName, TComponent* Root) {
  auto bytes = GetResource(ResourceName);
  // The view borrows the bytes, which must stay in place until the read returns.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ReadComponentFromText(text, Root, ResourceName);
}
