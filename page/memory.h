// Reading objects as a debugger does: an object's bytes, copied out with
// std::memcpy into an array of unsigned char as large as the object (the one
// way C++ gives to look at any object's representation), and the words in them.
// Where a class keeps its members private, where each member lies is found from
// the bytes themselves: a value the reader knows (a pointer it handed over, a
// count it caused) is looked for in them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The bytes of `object`, as they lie in memory.
// NOLINTBEGIN(bugprone-sizeof-expression): a pointer's own bytes, where the object is a pointer
template <typename T> std::array<unsigned char, sizeof(T)> bytesOf(const T& object) noexcept
{
    std::array<unsigned char, sizeof(T)> bytes{};
    std::memcpy(bytes.data(), static_cast<const void*>(&object), sizeof(T));
    return bytes;
}
// NOLINTEND(bugprone-sizeof-expression)

// A pointer-sized word: what a pointer, a std::size_t or a vtable entry is.
using word = std::uintptr_t;

// The address of `object` as a number, to show and to look for.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): an address as the debugger shows it
inline word addressOf(const void* object) noexcept { return reinterpret_cast<word>(object); }

// The word of `size` bytes at `offset` in `bytes`, as this machine orders them.
template <std::size_t N>
word wordAt(const std::array<unsigned char, N>& bytes, std::size_t offset, std::size_t size)
{
    if (offset + size > N || size > sizeof(word)) {
        return 0;
    }
    if (size == sizeof(std::uint32_t)) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, size);
        return value;
    }
    word value = 0;
    std::memcpy(&value, bytes.data() + offset, size);
    return value;
}

// Where in `bytes` the bytes of `value`'s representation lie, at a multiple of
// its alignment; none if nowhere, or in more than one place.
template <std::size_t N, typename V>
std::optional<std::size_t> uniquePlaceOf(const std::array<unsigned char, N>& bytes, const V& value)
{
    static_assert(std::is_trivially_copyable_v<V>);
    const auto wanted = bytesOf(value);
    std::optional<std::size_t> found;
    for (std::size_t offset = 0; offset + wanted.size() <= N; offset += alignof(V)) {
        if (std::equal(wanted.begin(), wanted.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset))) {
            if (found) {
                return std::nullopt;
            }
            found = offset;
        }
    }
    return found;
}

// Two hex digits a byte, the highest first: how the page shows a word's value
// (with "0x", `width` bytes wide) and an object's bytes (in memory's order).
template <std::size_t width> std::string hexDigits(word value)
{
    constexpr std::string_view digits = "0123456789abcdef";
    constexpr unsigned nibble = 4;
    constexpr word lowNibble = 0xf;
    std::string text(2 * width, '0');
    for (std::size_t at = text.size(); at > 0 && value != 0; --at, value >>= nibble) {
        text[at - 1] = digits[value & lowNibble];
    }
    return text;
}

// "0x0001a2b0": a word as the page shows addresses and pointers, as wide as a
// pointer is.
inline std::string hex(word value) { return "0x" + hexDigits<sizeof(void*)>(value); }

// The bytes as two hex digits each, in memory's order, with no space.
template <std::size_t N> std::string hexBytes(const std::array<unsigned char, N>& bytes)
{
    std::string text;
    for (const unsigned char byte : bytes) {
        text += hexDigits<1>(byte);
    }
    return text;
}
