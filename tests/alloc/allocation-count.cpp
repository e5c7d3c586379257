/*
 * Replaces the global new and delete of the program it is linked into, so that the heap
 * allocations made while an action runs can be counted. Frees are not counted, and allocations by
 * other threads in that time are.
 */
#include "alloc/allocation-count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    // malloc(0) may return null, which would pass for a failure here.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

long AllocationsDuring(const std::function<void()>& action)
{
    g_allocations = 0;
    g_counting = true;
    action();
    g_counting = false;
    return g_allocations;
}
