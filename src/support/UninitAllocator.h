#pragma once
// An allocator whose resize leaves new elements as they come: buffers that are filled at once
// after growing (a read into a byte buffer, a 3D batch that writes what it keeps and cuts the
// rest off) need no zeroing first.
#include <memory>
#include <new>
#include <utility>

template <typename T>
struct UninitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <typename U>
    UninitAllocator(const UninitAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
