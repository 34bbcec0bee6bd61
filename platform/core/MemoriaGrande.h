#pragma once
// Memory for large arrays that are filled once and then read many times (the search's tables
// at many thousand rows). A block of 2 MB or more is mapped on its own, aligned to 2 MB, and
// the kernel is asked to back it with huge pages: filling it then takes one page fault per
// 2 MB instead of one per 4 kB. Where the kernel keeps to small pages nothing else changes.
// Smaller blocks come from operator new.
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace memoria_grande {

inline constexpr std::size_t kPaginaGrande = std::size_t{2} << 20;

// A block of at least `bytes` (>= kPaginaGrande), aligned to kPaginaGrande; std::bad_alloc
// when the system has none.
void* Reservar(std::size_t bytes);
// Returns a block from Reservar with the same size.
void Liberar(void* p, std::size_t bytes) noexcept;

}  // namespace memoria_grande

template <class T>
class AlocadorGrande {
public:
    using value_type = T;
    AlocadorGrande() = default;
    template <class U>
    AlocadorGrande(const AlocadorGrande<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < memoria_grande::kPaginaGrande) return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(memoria_grande::Reservar(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < memoria_grande::kPaginaGrande)
            ::operator delete(p);
        else
            memoria_grande::Liberar(p, bytes);
    }
    template <class U>
    bool operator==(const AlocadorGrande<U>&) const noexcept {
        return true;
    }
};

template <class T>
using VetorGrande = std::vector<T, AlocadorGrande<T>>;
