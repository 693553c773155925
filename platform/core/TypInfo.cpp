/*
 * Finds published members by walking a chain of class records, and converts between the values of
 * a form resource and ordinals, numbers and set bits. Registration fills the records, which the
 * registry owns; the header's templates then call these lookups and conversions as properties are
 * read and written. A failed lookup returns null, while a value of the wrong kind or range throws
 * Exception.
 */
#include "core/TypInfo.h"

#include <cstring>

namespace {
// Folds only ASCII letters, whatever the locale: "alClient" matches "ALCLIENT", but the bytes of
// other letters must be identical.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

const String* IdentName(const TValue& v) {
  auto* ident = std::get_if<TIdentValue>(&v);
  return ident ? &ident->Name : nullptr;
}
}  // namespace

// The nearest class wins, so a redeclared property hides its ancestor's. The result points into a
// Props vector and is good only until that vector grows or its class is registered again.
const TPropInfo* TClassInfo::FindProp(std::string_view Name) const {
  for (const TClassInfo* c = this; c; c = c->Parent) {
    for (const TPropInfo& p : c->Props) {
      if (SameName(p.Name, Name)) return &p;
    }
  }
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view Name) const {
  for (const TClassInfo* c = this; c; c = c->Parent) {
    for (const TMethodInfo& m : c->Methods) {
      if (SameName(m.Name, Name)) return &m;
    }
  }
  return nullptr;
}

// Goes the other way from FindMethod: when an event property is written out, only the thunk's
// address is at hand and its published name is needed.
const TMethodInfo* TClassInfo::FindMethodByCode(void (*Code)()) const {
  for (const TClassInfo* c = this; c; c = c->Parent) {
    for (const TMethodInfo& m : c->Methods) {
      if (m.Code == Code) return &m;
    }
  }
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view Name) const {
  for (const TClassInfo* c = this; c; c = c->Parent) {
    for (const TFieldInfo& f : c->Fields) {
      if (SameName(f.Name, Name)) return &f;
    }
  }
  return nullptr;
}

std::vector<const TPropInfo*> TClassInfo::AllProps() const {
  std::vector<const TPropInfo*> out;
  // Starting from the parent's finished list puts ancestors first: a parent with A and B and a
  // child with A and C give the child's A, then B, then C.
  if (Parent) out = Parent->AllProps();
  for (const TPropInfo& p : Props) {
    // A redeclared property keeps its ancestor's place.
    bool replaced = false;
    for (auto& existing : out) {
      if (SameName(existing->Name, p.Name)) {
        existing = &p;
        replaced = true;
      }
    }
    if (!replaced) out.push_back(&p);
  }
  return out;
}

TClassRegistry& TClassRegistry::Instance() {
  static TClassRegistry registry;
  return registry;
}

// Each record has its own allocation and is reset in place, so references to it and the Parent
// pointers of descendants survive both growth of FClasses and a second registration.
TClassInfo& TClassRegistry::Add(std::string Name, const TClassInfo* Parent) {
  for (auto& c : FClasses) {
    if (c->Name == Name) {
      // Registering twice replaces the first registration's contents.
      *c = TClassInfo{};
      c->Name = std::move(Name);
      c->Parent = Parent;
      return *c;
    }
  }
  FClasses.push_back(std::make_unique<TClassInfo>());
  FClasses.back()->Name = std::move(Name);
  FClasses.back()->Parent = Parent;
  return *FClasses.back();
}

const TClassInfo* TClassRegistry::Find(std::string_view Name) const {
  for (auto& c : FClasses) {
    if (SameName(c->Name, Name)) return c.get();
  }
  return nullptr;
}

void RegisterCoreClasses() {
  auto& reg = TClassRegistry::Instance();
  // TPersistent goes first because registering TComponent looks its parent up here. The checks
  // keep a repeated call from emptying a record already filled.
  if (!reg.Find(TPersistent::StaticClassName)) RegisterClass<TPersistent>();
  if (!reg.Find(TComponent::StaticClassName)) RegisterClass<TComponent>();
}

namespace typinfo_detail {

void BadValue(const char* Expected) { throw Exception(u"expected " + Str(Expected)); }

String QuoteName(const char* Name) { return Str(Name); }

// Both limits are allowed: with 0 and 255, 255 passes and 256 throws. A bool is a different
// alternative of TValue and is refused.
Int64 ToInteger(const TValue& V, Int64 Min, Int64 Max) {
  auto* i = std::get_if<Int64>(&V);
  if (!i) BadValue("a number");
  if (*i < Min || *i > Max) {
    throw Exception(u"number " + IntToStr(*i) + u" out of range " + IntToStr(Min) + u".." + IntToStr(Max));
  }
  return *i;
}

// The position in Names is the ordinal, so the third name gives 2; the table must follow the
// enumeration from 0 without gaps.
Int64 EnumOrdinal(const TValue& V, const char* const* Names, size_t Count) {
  const String* name = IdentName(V);
  if (!name) BadValue("an identifier");
  std::string utf8 = ToUtf8(*name);
  for (size_t k = 0; k < Count; ++k) {
    if (SameName(Names[k], utf8)) return static_cast<Int64>(k);
  }
  throw Exception(u"unknown value '" + *name + u"'");
}

// Min and Max bind only a plain number; a named entry's value is returned as the table has it.
Int64 IdentValue(const TValue& V, const TIdentEntry* Entries, size_t Count, Int64 Min, Int64 Max) {
  if (const String* name = IdentName(V)) {
    std::string utf8 = ToUtf8(*name);
    for (size_t k = 0; k < Count; ++k) {
      if (SameName(Entries[k].Name, utf8)) return Entries[k].Value;
    }
    throw Exception(u"unknown value '" + *name + u"'");
  }
  return ToInteger(V, Min, Max);
}

TValue IdentOrNumber(Int64 V, const TIdentEntry* Entries, size_t Count) {
  for (size_t k = 0; k < Count; ++k) {
    // The first match wins, so when two names share a value the earlier one is written.
    if (Entries[k].Value == V) return TIdentValue{Str(Entries[k].Name)};
  }
  return V;
}

std::uint32_t SetBits(const TValue& V, const char* const* Names, size_t Count) {
  auto* set = std::get_if<TSetValue>(&V);
  if (!set) BadValue("a set in brackets");
  std::uint32_t bits = 0;
  for (const String& item : set->Items) {
    // Items with ordinals 0 and 2 give 1 | 4 = 5, and a repeated item changes nothing. Ordinals
    // must stay below 32, the width of the mask.
    bits |= std::uint32_t{1} << EnumOrdinal(TIdentValue{item}, Names, Count);
  }
  return bits;
}

TSetValue SetNames(std::uint32_t Bits, const char* const* Names, size_t Count) {
  TSetValue out;
  // The names come out in ordinal order, whatever order they were read in; the limit of 32 keeps
  // the shift within the mask's width.
  for (size_t k = 0; k < Count && k < 32; ++k) {
    if (Bits & (std::uint32_t{1} << k)) out.Items.push_back(Str(Names[k]));
  }
  return out;
}

}  // namespace typinfo_detail
