// A sequence kept with a gap where it was last changed, so that a change
// near the one before moves only what lies between them, not all that
// follows. Ascending positions (Ends) keep the items after the gap as
// distances back from the last one: a change that moves the end moves
// every one after it without touching them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "core/System.h"

template <class T, bool Ends = false, class Items = std::vector<T>>
class TGapped {
 public:
  std::size_t size() const { return FItems.size() - FGap; }
  T operator[](std::size_t I) const {
    if (I < FAt) return FItems[I];
    return Before(FItems[I + FGap]);
  }
  T back() const { return (*this)[size() - 1]; }
  void Assign(Items&& Value) {
    FItems = std::move(Value);
    FAt = FItems.size();
    FGap = 0;
    if constexpr (Ends) FEnd = FItems.empty() ? T{} : FItems.back();
  }
  // Puts With (any sized run of items) in place of [From, To); for Ends,
  // To is before the last item and End is where the last one lies now.
  template <class Run>
  void Replace(std::size_t From, std::size_t To, const Run& With, T End = T{}) {
    MoveGap(To);
    FAt = From;
    FGap += To - From;
    if (FGap < std::size(With)) {
      // Room for this change and some to come.
      const std::size_t more = std::size(With) - FGap + FItems.size() / 8 + 16;
      FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(FAt), more, T{});
      FGap += more;
    }
    std::copy(std::begin(With), std::end(With), FItems.begin() + static_cast<std::ptrdiff_t>(FAt));
    FAt += std::size(With);
    FGap -= std::size(With);
    if constexpr (Ends) FEnd = End;
  }
  // A copy of [From, To).
  Items Part(std::size_t From, std::size_t To) const {
    Items part;
    part.reserve(To - From);
    const std::size_t split = std::clamp(FAt, From, To);
    part.insert(part.end(), At(From), At(split));
    const auto after = At(split + FGap), end = At(To + FGap);
    if constexpr (Ends) {
      std::transform(after, end, std::back_inserter(part), [this](const T& Item) { return Before(Item); });
    } else {
      part.insert(part.end(), after, end);
    }
    return part;
  }
  // All items in one run, the gap closed.
  const Items& Whole() {
    MoveGap(size());
    FItems.resize(size());
    FGap = 0;
    return FItems;
  }
  Items Release() {
    Whole();
    FAt = FGap = 0;
    return std::move(FItems);
  }
  // As std::upper_bound over the first Count items.
  std::size_t UpperBound(std::size_t Count, T Value) const {
    std::size_t low = 0, high = Count;
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (Value < (*this)[middle]) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  }

 private:
  auto At(std::size_t I) const { return FItems.begin() + static_cast<std::ptrdiff_t>(I); }
  auto At(std::size_t I) { return FItems.begin() + static_cast<std::ptrdiff_t>(I); }
  void MoveGap(std::size_t To) {
    if constexpr (Ends) {
      if (To < FAt) {
        for (std::size_t i = FAt; i-- > To;) FItems[i + FGap] = After(FItems[i]);
      } else {
        for (std::size_t i = FAt; i < To; ++i) FItems[i] = Before(FItems[i + FGap]);
      }
    } else if (To < FAt) {
      std::copy_backward(At(To), At(FAt), At(FAt + FGap));
    } else {
      std::copy(At(FAt + FGap), At(To + FGap), At(FAt));
    }
    FAt = To;
  }
  T After(const T& Item) const {
    if constexpr (Ends) {
      return Item - FEnd;
    } else {
      return Item;
    }
  }
  T Before(const T& Item) const {
    if constexpr (Ends) {
      return Item + FEnd;
    } else {
      return Item;
    }
  }

  Items FItems;
  // Where the gap is, and how long.
  std::size_t FAt = 0;
  std::size_t FGap = 0;
  // The last item, for Ends.
  T FEnd{};
};

// A text kept so: its UTF-16 units.
using TGappedText = TGapped<Char, false, String>;
