// Published properties, methods and fields: the class registry that form
// resources are read and written through.
//
// Each class registers its published properties with a getter, a setter
// and (optionally) a declared default; the value's C++ type decides how it
// is written in a form resource:
//   bool                         True / False
//   integers                     decimal
//   String                       'quoted'
//   Char                         'c' or #code
//   enumeration with TEnumNames  its identifier (alClient)
//   type with TIdentMap          identifier or decimal (clPurple, 8388736)
//   Set<E>                       [akLeft, akTop]
//   TMethodPtr<...>              the name of a published method of the root
//   pointer to a TComponent      the name of a component of the root
//   pointer to a TPersistent     an object: its own properties, dotted
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "core/Classes.h"

struct TIdentValue {
  String Name;
  bool operator==(const TIdentValue&) const = default;
};
struct TSetValue {
  std::vector<String> Items;
  bool operator==(const TSetValue&) const = default;
};
using TValue = std::variant<Int64, bool, String, TIdentValue, TSetValue>;

// Names of an enumeration's values, by ordinal. Specialise with ENUM_NAMES.
template <class E>
struct TEnumNames;
#define ENUM_NAMES(E, ...)                                      \
  template <>                                                   \
  struct TEnumNames<E> {                                        \
    static constexpr const char* Names[] = {__VA_ARGS__};       \
    static constexpr size_t Count = std::size(Names);           \
  }

// Named values of an integer-like type (colours, cursors, charsets).
template <class T>
struct TIdentMap;
struct TIdentEntry {
  const char* Name;
  Int64 Value;
};
#define IDENT_MAP(T, ...)                                       \
  template <>                                                   \
  struct TIdentMap<T> {                                         \
    static constexpr TIdentEntry Entries[] = {__VA_ARGS__};     \
  }

class TGraphic;

// What the reader offers a property while it sets it.
class TReadContext {
 public:
  virtual ~TReadContext() = default;
  virtual TComponent* Root() const = 0;
  // The bytes of a file that the resource names (a picture); throws when
  // it does not exist.
  virtual std::vector<std::uint8_t> LoadData(const String& Name) = 0;
  // The same for a file that may be missing (a picture for a higher
  // device scale): nothing when it is.
  virtual std::optional<std::vector<std::uint8_t>> FindData(const String& Name) { return std::nullopt; }
  // A picture file that several properties name is decoded once a read:
  // the picture already decoded from Name, or null; and keeping one.
  virtual const TGraphic* FindPicture(const String& Name) const { return nullptr; }
  virtual void KeepPicture(const String& Name, const TGraphic& Picture) {}
  // Runs after every component is created (references by name).
  virtual void AddFixup(std::function<void()> Fixup) = 0;
};

class TWriteContext {
 public:
  virtual ~TWriteContext() = default;
  virtual TComponent* Root() const = 0;
};

enum class TPropKind { Value, Object, Method, Component };

struct TPropInfo {
  std::string Name;
  TPropKind Kind = TPropKind::Value;
  // Sets the property; throws Exception describing a wrong value.
  std::function<void(TObject*, const TValue&, TReadContext&)> Write;
  // The value to store, or nothing when it equals its default (or the
  // property says it is not stored now).
  std::function<std::optional<TValue>(TObject*, TWriteContext&)> Read;
  // For objects: the sub-object whose own properties follow the dot.
  std::function<TPersistent*(TObject*)> Object;
};

struct TMethodInfo {
  std::string Name;
  std::type_index Signature;
  void (*Code)();  // the delegate thunk, type-erased
};

struct TFieldInfo {
  std::string Name;
  // Stores the component into the root's field; false when the type
  // does not fit.
  std::function<bool(TObject* Root, TComponent* Value)> Set;
  // Sets the root's field back to nullptr (a failed read undoes Set).
  std::function<void(TObject* Root)> Clear;
};

struct TClassInfo {
  std::string Name;
  const TClassInfo* Parent = nullptr;
  std::function<TComponent*(TComponent* Owner)> Create;
  std::vector<TPropInfo> Props;
  std::vector<TMethodInfo> Methods;
  std::vector<TFieldInfo> Fields;

  // Searches this class first, then its ancestors (case-insensitive).
  const TPropInfo* FindProp(std::string_view Name) const;
  const TMethodInfo* FindMethod(std::string_view Name) const;
  const TMethodInfo* FindMethodByCode(void (*Code)()) const;
  const TFieldInfo* FindField(std::string_view Name) const;
  // Properties in published order, ancestors' first.
  std::vector<const TPropInfo*> AllProps() const;
};

class TClassRegistry {
 public:
  static TClassRegistry& Instance();
  TClassInfo& Add(std::string Name, const TClassInfo* Parent);
  const TClassInfo* Find(std::string_view Name) const;
  const TClassInfo* Find(const TObject* Obj) const { return Find(Obj->ClassName()); }

 private:
  std::vector<std::unique_ptr<TClassInfo>> FClasses;
};

namespace typinfo_detail {
template <class T>
struct IsMethodPtr : std::false_type {};
template <class S>
struct IsMethodPtr<TMethodPtr<S>> : std::true_type {};
template <class T>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<Set<E>> : std::true_type {
  using Elem = E;
};
template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(TEnumNames<T>::Names)>> : std::true_type {};
template <class T, class = void>
struct HasIdentMap : std::false_type {};
template <class T>
struct HasIdentMap<T, std::void_t<decltype(TIdentMap<T>::Entries)>> : std::true_type {};

[[noreturn]] void BadValue(const char* Expected);
String QuoteName(const char* Name);
Int64 ToInteger(const TValue& V, Int64 Min, Int64 Max);
Int64 EnumOrdinal(const TValue& V, const char* const* Names, size_t Count);
Int64 IdentValue(const TValue& V, const TIdentEntry* Entries, size_t Count, Int64 Min, Int64 Max);
TValue IdentOrNumber(Int64 V, const TIdentEntry* Entries, size_t Count);
std::uint32_t SetBits(const TValue& V, const char* const* Names, size_t Count);
TSetValue SetNames(std::uint32_t Bits, const char* const* Names, size_t Count);

// Converts between TValue and the C++ type V of a plain property.
template <class V>
V FromValue(const TValue& Value) {
  if constexpr (std::is_same_v<V, bool>) {
    if (auto* b = std::get_if<bool>(&Value)) return *b;
    BadValue("True or False");
  } else if constexpr (std::is_same_v<V, String>) {
    if (auto* s = std::get_if<String>(&Value)) return *s;
    BadValue("a string");
  } else if constexpr (std::is_same_v<V, Char>) {
    if (auto* s = std::get_if<String>(&Value); s && s->size() == 1) return (*s)[0];
    BadValue("one character");
  } else if constexpr (HasEnumNames<V>::value) {
    return static_cast<V>(EnumOrdinal(Value, TEnumNames<V>::Names, TEnumNames<V>::Count));
  } else if constexpr (HasIdentMap<V>::value) {
    using U = std::underlying_type_t<V>;
    return static_cast<V>(IdentValue(Value, TIdentMap<V>::Entries, std::size(TIdentMap<V>::Entries),
                                     std::numeric_limits<U>::min(), std::numeric_limits<U>::max()));
  } else if constexpr (IsSet<V>::value) {
    using E = typename IsSet<V>::Elem;
    return V::FromBits(SetBits(Value, TEnumNames<E>::Names, TEnumNames<E>::Count));
  } else {
    static_assert(std::is_integral_v<V>, "no form-resource conversion for this type");
    return static_cast<V>(ToInteger(Value, std::numeric_limits<V>::min(), std::numeric_limits<V>::max()));
  }
}

template <class V>
TValue ToValue(const V& v) {
  if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, String>) {
    return v;
  } else if constexpr (std::is_same_v<V, Char>) {
    return String(1, v);
  } else if constexpr (HasEnumNames<V>::value) {
    auto ordinal = static_cast<size_t>(v);
    if (ordinal >= TEnumNames<V>::Count) {
      throw Exception(u"value " + IntToStr(static_cast<Int64>(ordinal)) + u" has no name to be written");
    }
    return TIdentValue{QuoteName(TEnumNames<V>::Names[ordinal])};
  } else if constexpr (HasIdentMap<V>::value) {
    return IdentOrNumber(static_cast<Int64>(v), TIdentMap<V>::Entries, std::size(TIdentMap<V>::Entries));
  } else if constexpr (IsSet<V>::value) {
    using E = typename IsSet<V>::Elem;
    return SetNames(v.Bits(), TEnumNames<E>::Names, TEnumNames<E>::Count);
  } else {
    return static_cast<Int64>(v);
  }
}

}  // namespace typinfo_detail

// Fluent registration of one class: RegisterClass<TLabel>().Property(...).
template <class T>
class TClassBuilder {
 public:
  explicit TClassBuilder(TClassInfo& Info) : FInfo(Info) {}

  // A plain, method, component-reference or object property. Getter and
  // setter are member functions; Stored (optional) decides whether the
  // current value is written at all.
  template <class R, class C, class S>
  TClassBuilder& Property(const char* Name, R (C::*Getter)() const, S Setter) {
    return Add<R>(Name, Getter, Setter, std::optional<std::decay_t<R>>(), nullptr);
  }
  template <class R, class C, class S, class D>
  TClassBuilder& Property(const char* Name, R (C::*Getter)() const, S Setter, D Default) {
    using V = std::decay_t<R>;
    return Add<R>(Name, Getter, Setter, std::optional<V>(static_cast<V>(Default)), nullptr);
  }
  template <class R, class C, class S>
  TClassBuilder& StoredProperty(const char* Name, R (C::*Getter)() const, S Setter,
                                bool (C::*Stored)() const) {
    return Add<R>(Name, Getter, Setter, std::optional<std::decay_t<R>>(), Stored);
  }
  template <class R, class C, class S, class D>
  TClassBuilder& StoredProperty(const char* Name, R (C::*Getter)() const, S Setter, bool (C::*Stored)() const,
                                D Default) {
    using V = std::decay_t<R>;
    return Add<R>(Name, Getter, Setter, std::optional<V>(static_cast<V>(Default)), Stored);
  }
  // An object property read-only from the resource's view: its
  // sub-properties are set on the object the getter returns.
  template <class R, class C>
  TClassBuilder& Object(const char* Name, R* (C::*Getter)() const) {
    static_assert(std::is_base_of_v<TPersistent, R>);
    TPropInfo p;
    p.Name = Name;
    p.Kind = TPropKind::Object;
    p.Object = [Getter](TObject* o) -> TPersistent* { return (static_cast<T*>(o)->*Getter)(); };
    FInfo.Props.push_back(std::move(p));
    return *this;
  }
  // A property with its own conversion (for example picture data).
  TClassBuilder& Custom(const char* Name,
                        std::function<void(T*, const TValue&, TReadContext&)> Write,
                        std::function<std::optional<TValue>(T*)> Read) {
    TPropInfo p;
    p.Name = Name;
    p.Write = [Write](TObject* o, const TValue& v, TReadContext& c) { Write(static_cast<T*>(o), v, c); };
    p.Read = [Read](TObject* o, TWriteContext&) { return Read(static_cast<T*>(o)); };
    FInfo.Props.push_back(std::move(p));
    return *this;
  }
  // A published method, bound by name to events of the components a form
  // resource creates.
  template <auto M>
  TClassBuilder& Method(const char* Name) {
    using Delegate = typename TMethodTraits<decltype(M)>::Delegate;
    auto thunk = Delegate::template Bind<M, T>(nullptr).Code();
    FInfo.Methods.push_back({Name, std::type_index(typeid(Delegate)), reinterpret_cast<void (*)()>(thunk)});
    return *this;
  }
  // A published field that receives the component of the same name.
  template <class F>
  TClassBuilder& Field(const char* Name, F* T::*Member) {
    FInfo.Fields.push_back({Name,
                            [Member](TObject* root, TComponent* c) {
                              auto* typed = dynamic_cast<F*>(c);
                              if (!typed) return false;
                              static_cast<T*>(root)->*Member = typed;
                              return true;
                            },
                            [Member](TObject* root) { static_cast<T*>(root)->*Member = nullptr; }});
    return *this;
  }

 private:
  template <class R, class G, class S, class V = std::decay_t<R>>
  TClassBuilder& Add(const char* Name, G Getter, S Setter, std::optional<V> Default,
                     bool (T::*Stored)() const) {
    TPropInfo p;
    p.Name = Name;
    auto get = [Getter](TObject* o) -> V { return (static_cast<T*>(o)->*Getter)(); };
    auto set = [Setter](TObject* o, V v) { (static_cast<T*>(o)->*Setter)(v); };
    if constexpr (typinfo_detail::IsMethodPtr<V>::value) {
      p.Kind = TPropKind::Method;
      p.Write = [set](TObject* o, const TValue& value, TReadContext& ctx) {
        set(o, BindMethod<V>(value, ctx));
      };
      p.Read = [get](TObject* o, TWriteContext& ctx) -> std::optional<TValue> {
        V m = get(o);
        if (!m || m.Data() != ctx.Root()) return std::nullopt;
        const TClassInfo* ci = TClassRegistry::Instance().Find(ctx.Root());
        const TMethodInfo* mi = ci ? ci->FindMethodByCode(reinterpret_cast<void (*)()>(m.Code())) : nullptr;
        if (!mi) return std::nullopt;
        return TValue(TIdentValue{Str(mi->Name)});
      };
    } else if constexpr (std::is_pointer_v<V>) {
      using P = std::remove_pointer_t<V>;
      static_assert(std::is_base_of_v<TComponent, P>, "object properties register with Object()");
      p.Kind = TPropKind::Component;
      p.Write = [set](TObject* o, const TValue& value, TReadContext& ctx) {
        auto* ident = std::get_if<TIdentValue>(&value);
        if (!ident) typinfo_detail::BadValue("a component name");
        String name = ident->Name;
        if (name == u"nil") {
          set(o, nullptr);
          return;
        }
        TComponent* root = ctx.Root();
        ctx.AddFixup([o, set, name, root] {
          auto* c = dynamic_cast<P*>(root->FindComponent(name));
          if (!c) throw Exception(u"component '" + name + u"' not found or of the wrong class");
          set(o, c);
        });
      };
      p.Read = [get](TObject* o, TWriteContext&) -> std::optional<TValue> {
        V c = get(o);
        if (!c) return std::nullopt;
        return TValue(TIdentValue{c->Name()});
      };
    } else {
      p.Write = [set](TObject* o, const TValue& value, TReadContext&) {
        set(o, typinfo_detail::FromValue<V>(value));
      };
      p.Read = [get, Default, Stored](TObject* o, TWriteContext&) -> std::optional<TValue> {
        if (Stored && !(static_cast<T*>(o)->*Stored)()) return std::nullopt;
        V v = get(o);
        if (Default && *Default == v) return std::nullopt;
        if constexpr (std::is_same_v<V, String>) {
          if (!Default && v.empty()) return std::nullopt;
        }
        return typinfo_detail::ToValue(v);
      };
    }
    FInfo.Props.push_back(std::move(p));
    return *this;
  }

  template <class V>
  static V BindMethod(const TValue& Value, TReadContext& Ctx) {
    auto* ident = std::get_if<TIdentValue>(&Value);
    if (!ident) typinfo_detail::BadValue("a method name");
    TComponent* root = Ctx.Root();
    const TClassInfo* ci = TClassRegistry::Instance().Find(root);
    const TMethodInfo* mi = ci ? ci->FindMethod(ToUtf8(ident->Name)) : nullptr;
    if (!mi) throw Exception(u"method '" + ident->Name + u"' not found in " + Str(root->ClassName()));
    if (mi->Signature != std::type_index(typeid(V))) {
      throw Exception(u"method '" + ident->Name + u"' has the wrong parameters for this event");
    }
    return V::FromParts(root, reinterpret_cast<typename V::Thunk>(mi->Code));
  }

  TClassInfo& FInfo;
};

// Registers T, whose base (T::inherited) must be registered already. A
// class that can be created by name from a form resource is a component
// with a constructor taking its owner.
template <class T>
TClassBuilder<T> RegisterClass() {
  auto& reg = TClassRegistry::Instance();
  const TClassInfo* parent = nullptr;
  if constexpr (!std::is_same_v<T, TPersistent>) parent = reg.Find(T::inherited::StaticClassName);
  TClassInfo& info = reg.Add(T::StaticClassName, parent);
  if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*> &&
                !std::is_abstract_v<T>) {
    info.Create = [](TComponent* owner) -> TComponent* { return new T(owner); };
  }
  return TClassBuilder<T>(info);
}

// Registers TPersistent and TComponent, the bases every registered class
// needs; calling it again changes nothing.
void RegisterCoreClasses();
