// Reading objects as a debugger does: an object's bytes, copied out with
// std::memcpy into an array of unsigned char as large as the object (the one
// way C++ gives to look at any object's representation), and the words in them.
// Where a class keeps its members private, where each member lies is found from
// the bytes themselves: a value the reader knows (a pointer it handed over, a
// count it caused) is looked for in them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

// The bytes of `object`, as they lie in memory.
template <typename T> std::array<unsigned char, sizeof(T)> bytesOf(const T& object) noexcept
{
    std::array<unsigned char, sizeof(T)> bytes{};
    std::memcpy(bytes.data(), static_cast<const void*>(&object), sizeof(T));
    return bytes;
}

// A pointer-sized word: what a pointer, a std::size_t or a vtable entry is.
using word = std::uintptr_t;

// The address of `object` as a number, to show and to look for.
inline word addressOf(const void* object) noexcept { return reinterpret_cast<word>(object); }

// The word of `size` bytes at `offset` in `bytes`, as this machine orders them.
template <std::size_t N> word wordAt(const std::array<unsigned char, N>& bytes, std::size_t offset, std::size_t size)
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

// Where in `bytes` the `size` bytes of `value`'s representation lie, at a
// multiple of `size`; none if nowhere, or in more than one place.
template <std::size_t N, typename V>
std::optional<std::size_t> uniquePlaceOf(const std::array<unsigned char, N>& bytes, const V& value)
{
    static_assert(std::is_trivially_copyable_v<V>);
    std::array<unsigned char, sizeof(V)> wanted{};
    std::memcpy(wanted.data(), &value, sizeof(V));
    std::optional<std::size_t> found;
    for (std::size_t offset = 0; offset + sizeof(V) <= N; offset += alignof(V)) {
        if (std::memcmp(bytes.data() + offset, wanted.data(), sizeof(V)) == 0) {
            if (found) {
                return std::nullopt;
            }
            found = offset;
        }
    }
    return found;
}

// "0x0001a2b0": a word as the page shows addresses and pointers, 32 bits wide
// where a pointer is, 64 where it is that.
inline std::string hex(word value)
{
    std::array<char, 2 + 2 * sizeof(word) + 1> text{};
    std::snprintf(text.data(), text.size(), "0x%0*llx", static_cast<int>(2 * sizeof(void*)),
                  static_cast<unsigned long long>(value));
    return text.data();
}

// The bytes as two hex digits each, in memory's order, with no space.
template <std::size_t N> std::string hexBytes(const std::array<unsigned char, N>& bytes)
{
    std::string text;
    for (unsigned char byte : bytes) {
        std::array<char, 3> digits{};
        std::snprintf(digits.data(), digits.size(), "%02x", static_cast<unsigned>(byte));
        text += digits.data();
    }
    return text;
}
