// Basic types of the component layer: UTF-16 strings, the base object,
// exceptions, small typed sets and bound-method delegates.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

using String = std::u16string;
using Char = char16_t;
using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using Word = std::uint16_t;
using Byte = std::uint8_t;
using SmallInt = std::int16_t;
using Int64 = std::int64_t;

// Text crosses into C libraries as UTF-8. Invalid sequences become U+FFFD,
// lone surrogates likewise, so conversion never fails.
std::string ToUtf8(std::u16string_view s);
String FromUtf8(std::string_view s);
// ASCII-only convenience for literals and identifiers.
inline String Str(std::string_view ascii) { return FromUtf8(ascii); }

// Removes characters with code 32 or less at both ends; nothing else.
String Trim(const String& s);
String IntToStr(Int64 v);

// Declares the class's own name and its base under the name `inherited`.
#define DECLARE_CLASS(Cls, Base)                                              \
 public:                                                                      \
  using inherited = Base;                                                     \
  static constexpr const char* StaticClassName = #Cls;                        \
  const char* ClassName() const override { return StaticClassName; }          \
                                                                              \
 private:

class TObject {
 public:
  static constexpr const char* StaticClassName = "TObject";
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  virtual const char* ClassName() const { return StaticClassName; }
};

// Typed class test, in the spirit of the `is` operator.
template <class T, class U>
bool Is(const U* obj) {
  return dynamic_cast<const T*>(obj) != nullptr;
}

class Exception : public std::exception {
 public:
  explicit Exception(String message);
  const String& Message() const { return FMessage; }
  const char* what() const noexcept override { return FUtf8.c_str(); }

 private:
  String FMessage;
  std::string FUtf8;
};

// The assignment error: "Cannot assign a X to a Y".
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A call of a method that a class leaves abstract.
class EAbstractError : public Exception {
 public:
  EAbstractError() : Exception(u"Abstract Error") {}
};

// A small set over an enumeration whose ordinals are below 32.
template <class E>
class Set {
  static_assert(std::is_enum_v<E>);

 public:
  constexpr Set() = default;
  constexpr Set(std::initializer_list<E> items) {
    for (E e : items) FBits |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr Set& Include(E e) {
    FBits |= Bit(e);
    return *this;
  }
  constexpr Set& Exclude(E e) {
    FBits &= ~Bit(e);
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr std::uint32_t Bits() const { return FBits; }
  static constexpr Set FromBits(std::uint32_t bits) {
    Set s;
    s.FBits = bits;
    return s;
  }
  constexpr Set operator+(Set o) const { return FromBits(FBits | o.FBits); }
  constexpr Set operator-(Set o) const { return FromBits(FBits & ~o.FBits); }
  constexpr Set operator*(Set o) const { return FromBits(FBits & o.FBits); }
  constexpr bool operator==(const Set&) const = default;

 private:
  static constexpr std::uint32_t Bit(E e) {
    return std::uint32_t{1} << static_cast<unsigned>(e);
  }
  std::uint32_t FBits = 0;
};

// A method bound to an object. Two delegates are equal when both the object
// and the method are equal; each (class, method) pair gets its own thunk.
template <class Sig>
class TMethodPtr;

template <class... A>
class TMethodPtr<void(A...)> {
 public:
  using Thunk = void (*)(TObject*, A...);

  constexpr TMethodPtr() = default;
  constexpr TMethodPtr(std::nullptr_t) {}

  template <auto M, class C>
  static TMethodPtr Bind(C* obj) {
    static_assert(std::is_base_of_v<TObject, C>);
    TMethodPtr p;
    p.FData = obj;
    p.FCode = &Call<M, C>;
    return p;
  }
  // Rebuilds a delegate from its parts (the form reader binds by name).
  static TMethodPtr FromParts(TObject* data, Thunk code) {
    TMethodPtr p;
    p.FData = data;
    p.FCode = code;
    return p;
  }

  explicit operator bool() const { return FCode != nullptr; }
  void operator()(A... args) const {
    if (FCode) FCode(FData, std::forward<A>(args)...);
  }
  TObject* Data() const { return FData; }
  Thunk Code() const { return FCode; }
  bool operator==(const TMethodPtr& o) const {
    return FData == o.FData && FCode == o.FCode;
  }

 private:
  template <auto M, class C>
  static void Call(TObject* self, A... args) {
    (static_cast<C*>(self)->*M)(std::forward<A>(args)...);
  }
  TObject* FData = nullptr;
  Thunk FCode = nullptr;
};

template <class M>
struct TMethodTraits;
template <class C, class... A>
struct TMethodTraits<void (C::*)(A...)> {
  using Class = C;
  using Delegate = TMethodPtr<void(A...)>;
};

// Binds a method to an object: Event<&TForm1::Button1Click>(this).
template <auto M, class C>
auto Event(C* obj) {
  using Traits = TMethodTraits<decltype(M)>;
  return Traits::Delegate::template Bind<M, typename Traits::Class>(obj);
}

using TNotifyEvent = TMethodPtr<void(TObject*)>;
