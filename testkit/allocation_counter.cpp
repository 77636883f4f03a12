#include "allocation_counter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#if defined(_WIN32)
#include <malloc.h>
#endif

// Every form of operator new that C++17 lets a program replace is replaced here:
// one left out would allocate unseen, and a no-heap test would pass on code that
// allocates. Each allocation is counted once, in `counted`; every form reaches it
// through `countedPlain` or `countedAligned`.

namespace {
// The binaries that link this run their measured code on one thread.
std::size_t allocations = 0; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::size_t releases = 0;    // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// These replace the program-wide allocation functions, so they must use the C heap,
// which is also the heap the sanitizers watch.
// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)

// The C heap's block aligned to `alignment` (a power of two), or null.
void* alignedBlock(std::size_t size, std::size_t alignment) noexcept
{
    // Rounding up to the alignment, or a runtime's bookkeeping beside the block,
    // must not wrap around into a small block: Wine's _aligned_malloc returns one
    // for a size near SIZE_MAX.
    if (size > SIZE_MAX - alignment - sizeof(void*)) {
        return nullptr;
    }
#if defined(_WIN32)
    // Windows' C runtimes have no aligned_alloc; what _aligned_malloc returns, only
    // _aligned_free may release.
    return _aligned_malloc(size == 0 ? 1 : size, alignment);
#else
    // aligned_alloc takes only whole multiples of the alignment, and AddressSanitizer
    // holds it to that.
    const std::size_t rounded = size == 0 ? alignment : (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded);
#endif
}

// Every form of operator delete reaches one of these two, which count the
// blocks they are given (a null is no block).
void releasePlain(void* block) noexcept
{
    releases += block == nullptr ? 0 : 1;
    std::free(block);
}

void releaseAligned(void* block) noexcept
{
    releases += block == nullptr ? 0 : 1;
#if defined(_WIN32)
    _aligned_free(block);
#else
    std::free(block);
#endif
}

// What every operator new must do when the heap says no: ask the new handler for
// room until there is some. Once there is no handler, null: the nothrow forms
// return it and the others throw, so that a nothrow form gives null without an
// exception, where a platform cannot catch one (WebAssembly's default).
template <typename Allocate> void* counted(Allocate allocate)
{
    ++allocations;
    for (;;) {
        if (void* block = allocate()) {
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            return nullptr;
        }
        handler();
    }
}

void* countedPlain(std::size_t size)
{
    return counted([size] { return std::malloc(size == 0 ? 1 : size); });
}

void* countedAligned(std::size_t size, std::align_val_t alignment)
{
    return counted([size, alignment] { return alignedBlock(size, static_cast<std::size_t>(alignment)); });
}

void* orThrow(void* block)
{
    if (block == nullptr) {
        throw std::bad_alloc{};
    }
    return block;
}

} // namespace

std::size_t allocationCount() noexcept { return allocations; }
std::size_t releaseCount() noexcept { return releases; }

void* operator new(std::size_t size) { return orThrow(countedPlain(size)); }
void* operator new[](std::size_t size) { return orThrow(countedPlain(size)); }
// The nothrow forms report as null what the others throw; a new handler may
// still throw std::bad_alloc, which they report as null too.
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    try {
        return countedPlain(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    try {
        return countedPlain(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return orThrow(countedAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return orThrow(countedAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t& /*tag*/) noexcept
{
    try {
        return countedAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& /*tag*/) noexcept
{
    try {
        return countedAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept { releasePlain(block); }
void operator delete[](void* block) noexcept { releasePlain(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { releasePlain(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { releasePlain(block); }
void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept { releasePlain(block); }
void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept { releasePlain(block); }

void operator delete(void* block, std::align_val_t /*alignment*/) noexcept { releaseAligned(block); }
void operator delete[](void* block, std::align_val_t /*alignment*/) noexcept { releaseAligned(block); }
void operator delete(void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept
{
    releaseAligned(block);
}
void operator delete[](void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept
{
    releaseAligned(block);
}
void operator delete(void* block, std::align_val_t /*alignment*/, const std::nothrow_t& /*tag*/) noexcept
{
    releaseAligned(block);
}
void operator delete[](void* block, std::align_val_t /*alignment*/, const std::nothrow_t& /*tag*/) noexcept
{
    releaseAligned(block);
}
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
