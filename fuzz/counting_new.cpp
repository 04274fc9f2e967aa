// Every allocation through operator new is counted in g_live_bytes, so that the track fuzzer
// can tell whether memory grows with the track. A file of its own, so that no compiler sees
// malloc and free on both sides of one allocation.

#include <malloc.h>
#include <cstdlib>
#include <new>

size_t g_live_bytes = 0;

void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    g_live_bytes += malloc_usable_size(p);
    return p;
}
void* operator new[](size_t size) {
    return ::operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    if (p) {
        g_live_bytes += malloc_usable_size(p);
    }
    return p;
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p) noexcept {
    if (p) {
        g_live_bytes -= malloc_usable_size(p);
        std::free(p);
    }
}
void operator delete[](void* p) noexcept {
    ::operator delete(p);
}
void operator delete(void* p, size_t) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p, size_t) noexcept {
    ::operator delete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    ::operator delete(p);
}
