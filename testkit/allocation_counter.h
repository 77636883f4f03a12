// Linking allocation-counter replaces the global operator new and operator delete
// of the whole binary, in every replaceable form, with versions that count every
// allocation.
#pragma once

#include <cstddef>

// How many times any form of the global operator new (single or array, aligned
// or not, throwing or nothrow) has run so far.
std::size_t allocationCount() noexcept;

// How many blocks any form of the global operator delete has been given so far:
// beside allocationCount(), how many blocks are still allocated.
std::size_t releaseCount() noexcept;
