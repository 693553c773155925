// Pointer state that the kit's controls keep: whether the pointer is over
// them and which mouse buttons went down on them.
#pragma once

#include <initializer_list>

#include "core/System.h"

// The states, by bit: the plural names the enumeration, the singular the
// set (TMouseFlag) built from it.
enum TMouseFlags : Byte { mfMouseOver, mfLButtonDown, mfRButtonDown };

// A set of TMouseFlags in one byte: bit 0 mfMouseOver, bit 1 mfLButtonDown,
// bit 2 mfRButtonDown.
class TMouseFlag {
 public:
  constexpr TMouseFlag() = default;
  constexpr TMouseFlag(std::initializer_list<TMouseFlags> Items) {
    for (TMouseFlags f : Items) Include(f);
  }
  constexpr bool Contains(TMouseFlags Flag) const { return (FBits & Bit(Flag)) != 0; }
  constexpr TMouseFlag& Include(TMouseFlags Flag) {
    FBits = static_cast<Byte>(FBits | Bit(Flag));
    return *this;
  }
  constexpr TMouseFlag& Exclude(TMouseFlags Flag) {
    FBits = static_cast<Byte>(FBits & ~Bit(Flag));
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr Byte Bits() const { return FBits; }
  constexpr bool operator==(const TMouseFlag&) const = default;

 private:
  // A value outside the enumeration has no bit: it is never a member.
  static constexpr Byte Bit(TMouseFlags Flag) {
    auto ordinal = static_cast<unsigned>(Flag);
    return ordinal < 8 ? static_cast<Byte>(1u << ordinal) : Byte{0};
  }
  Byte FBits = 0;
};

static_assert(sizeof(TMouseFlag) == 1);
