// Where two versions of a text differ: how many units they share at the
// start and at the end. Compared a block at a time, so a long text with one
// change costs little more than a copy.
#pragma once

#include <cstddef>
#include <string_view>

std::size_t CommonHead(std::u16string_view A, std::u16string_view B);
// At most Most units, so that head and tail need not overlap.
std::size_t CommonTail(std::u16string_view A, std::u16string_view B, std::size_t Most);
