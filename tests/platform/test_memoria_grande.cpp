#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "platform/core/MemoriaGrande.h"

TEST(MemoriaGrande, BlocosGrandesAlinhadosEZerados) {
    // Three and a half megabytes: a block of its own, on a 2 MB boundary, zeroed by the
    // vector, and every byte of it usable; growing copies the values, and the small blocks of
    // a vector of vectors come from operator new.
    const std::size_t n = (std::size_t{7} << 20) / 2 / sizeof(double);
    VetorGrande<double> v(n);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % memoria_grande::kPaginaGrande, 0u);
    for (std::size_t i = 0; i < n; i += 4096) EXPECT_EQ(v[i], 0.0) << i;
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i);
    v.resize(2 * n, -1.0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % memoria_grande::kPaginaGrande, 0u);
    EXPECT_EQ(v[n - 1], static_cast<double>(n - 1));
    EXPECT_EQ(v[n], -1.0);
    EXPECT_EQ(v.back(), -1.0);
    std::vector<VetorGrande<double>> pequenos(3, VetorGrande<double>(10, 2.5));
    EXPECT_EQ(pequenos[2][9], 2.5);
}

TEST(MemoriaGrande, PedidoImpossivelEBadAlloc) {
    AlocadorGrande<double> alocador;
    EXPECT_THROW(alocador.allocate(std::size_t{1} << 58), std::bad_alloc);  // 2 EB: no system maps that
    EXPECT_THROW(alocador.allocate(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
}
