#include "platform/core/MemoriaGrande.h"

#include <sys/mman.h>

#include <cstdint>

namespace memoria_grande {

namespace {
std::size_t Arredondado(std::size_t bytes) { return (bytes + kPaginaGrande - 1) / kPaginaGrande * kPaginaGrande; }
}  // namespace

void* Reservar(std::size_t bytes) {
    const std::size_t tamanho = Arredondado(bytes);
    if (tamanho < bytes || tamanho + kPaginaGrande < tamanho) throw std::bad_alloc();
    // One page more than asked, so that an aligned stretch fits; the rest is given back.
    void* p = mmap(nullptr, tamanho + kPaginaGrande, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto inicio = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t alinhado = (inicio + kPaginaGrande - 1) / kPaginaGrande * kPaginaGrande;
    if (alinhado > inicio) munmap(p, alinhado - inicio);
    const std::uintptr_t fim = inicio + tamanho + kPaginaGrande;
    if (fim > alinhado + tamanho) munmap(reinterpret_cast<void*>(alinhado + tamanho), fim - (alinhado + tamanho));
    // Only advice: without huge pages the block is as good.
    madvise(reinterpret_cast<void*>(alinhado), tamanho, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(alinhado);
}

void Liberar(void* p, std::size_t bytes) noexcept {
    if (p) munmap(p, Arredondado(bytes));
}

}  // namespace memoria_grande
