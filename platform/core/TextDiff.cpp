/*
 * Counts equal units from either end of two texts, whole blocks first with memcmp, then single
 * units to find the exact place inside the block that differed.
 */
#include "core/TextDiff.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kBlock = 512;
constexpr std::size_t kBlockBytes = kBlock * sizeof(char16_t);
}  // namespace

std::size_t CommonHead(std::u16string_view A, std::u16string_view B) {
  const std::size_t n = std::min(A.size(), B.size());
  std::size_t i = 0;
  while (i + kBlock <= n && std::memcmp(A.data() + i, B.data() + i, kBlockBytes) == 0) i += kBlock;
  while (i < n && A[i] == B[i]) ++i;
  return i;
}

std::size_t CommonTail(std::u16string_view A, std::u16string_view B, std::size_t Most) {
  // Limiting Most to both lengths keeps the backward indices from passing the start of either
  // text.
  Most = std::min({Most, A.size(), B.size()});
  std::size_t i = 0;
  while (i + kBlock <= Most &&
         std::memcmp(A.data() + A.size() - i - kBlock, B.data() + B.size() - i - kBlock, kBlockBytes) == 0) {
    i += kBlock;
  }
  while (i < Most && A[A.size() - 1 - i] == B[B.size() - 1 - i]) ++i;
  return i;
}
