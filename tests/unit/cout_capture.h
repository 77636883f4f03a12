// Redirects std::cout into a fixed buffer for as long as it lives, so a test can
// read what the receivers wrote without allocating anything.
#pragma once

#include <array>
#include <cstddef>
#include <iostream>
#include <streambuf>
#include <string_view>

class coutCapture {
public:
    coutCapture() : previous{std::cout.rdbuf(&buffer)} {}
    ~coutCapture() { std::cout.rdbuf(previous); }

    coutCapture(const coutCapture&) = delete;
    coutCapture(coutCapture&&) = delete;
    coutCapture& operator=(const coutCapture&) = delete;
    coutCapture& operator=(coutCapture&&) = delete;

    [[nodiscard]] std::string_view text() const noexcept { return buffer.text(); }
    void clear() noexcept { buffer.clear(); }

private:
    // Once full it refuses more, which sets badbit on std::cout until the
    // destructor hands the stream its own buffer back.
    class fixedBuffer final : public std::streambuf {
    public:
        fixedBuffer() noexcept { clear(); }
        void clear() noexcept { setp(storage.data(), storage.data() + storage.size()); }
        [[nodiscard]] std::string_view text() const noexcept
        {
            return {pbase(), static_cast<std::size_t>(pptr() - pbase())};
        }

    private:
        static constexpr std::size_t size = 4096; // far more than the whole program writes
        std::array<char, size> storage{};
    };

    fixedBuffer buffer;
    std::streambuf* previous; // std::cout's own buffer; not owned
};
