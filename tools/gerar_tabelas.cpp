// Writes the statistical tables the program reads beside its executable:
//   SNDC  critical values of F (Snedecor)
//   STDT  two-sided critical values of Student's t
//   DURB  lower and upper bounds dL and dU of the Durbin-Watson statistic
// Each file is a flat array of little-endian doubles with no header; the engine reads
// one double at a computed position (engine/TabelasEstatisticas.cpp). Position 0 of
// every file, and every place no table entry falls on, holds 0.
//
// Usage: gerar_tabelas <output folder>
//
// F and t quantiles come from Boost.Math; the rows and columns of infinite degrees of
// freedom are the chi-square and normal limits. The Durbin-Watson bounds are the exact
// quantiles of the two bounding distributions of the statistic, worked out by the code the
// engine uses for the models beyond the table (engine/DistribuicaoDurbinWatson.h).

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include "engine/DistribuicaoDurbinWatson.h"

namespace {

constexpr double kInfinito = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------- F (Snedecor)

// Degrees of freedom of the rows (denominator) and columns (numerator) of SNDC.
const std::vector<double> kLinhasF = [] {
    std::vector<double> v;
    for (int d = 1; d <= 30; ++d) v.push_back(d);
    for (double d : {40.0, 60.0, 120.0, kInfinito}) v.push_back(d);
    return v;
}();
const std::vector<double> kColunasF = {1,  2,  3,  4,  5,  6,  7,   8,        9, 10,
                                       12, 15, 20, 24, 30, 40, 60, 120, kInfinito};
// Levels 1..5 of each cell: the p-quantiles, in increasing strictness.
const std::array<double, 5> kNiveisF = {0.80, 0.90, 0.95, 0.98, 0.99};

// p-quantile of F(m, d); either may be infinite.
double QuantilF(double p, double m, double d) {
    namespace bm = boost::math;
    if (std::isinf(m) && std::isinf(d)) return 1.0;
    if (std::isinf(d)) return bm::quantile(bm::chi_squared(m), p) / m;  // chi2(m)/m
    if (std::isinf(m)) return d / bm::quantile(bm::chi_squared(d), 1.0 - p);  // d/chi2(d)
    return bm::quantile(bm::fisher_f(m, d), p);
}

// 95 doubles per row, 5 per column: position 95(R-1) + 5(G-1) + L.
std::vector<double> TabelaSnedecor() {
    std::vector<double> t(95 * kLinhasF.size() + 1, 0.0);
    for (size_t r = 0; r < kLinhasF.size(); ++r)
        for (size_t g = 0; g < kColunasF.size(); ++g)
            for (size_t l = 0; l < kNiveisF.size(); ++l)
                t[95 * r + 5 * g + l + 1] = QuantilF(kNiveisF[l], kColunasF[g], kLinhasF[r]);
    return t;
}

// ---------------------------------------------------------------- Student

const std::vector<double> kLinhasT = [] {
    std::vector<double> v;
    for (int d = 1; d <= 30; ++d) v.push_back(d);
    for (double d : {40.0, 60.0, 120.0, kInfinito}) v.push_back(d);
    return v;
}();
// Two-sided confidence of the ten columns of a row.
const std::array<double, 10> kConfiancasT = {0.10, 0.20, 0.40, 0.50, 0.60,
                                             0.80, 0.90, 0.95, 0.98, 0.99};

double CriticoStudentBilateral(double confianca, double gl) {
    namespace bm = boost::math;
    const double p = 0.5 + 0.5 * confianca;
    if (std::isinf(gl)) return bm::quantile(bm::normal(), p);
    return bm::quantile(bm::students_t(gl), p);
}

// Row W (1..34) at 10W .. 10W + 9; row 0 is not used.
std::vector<double> TabelaStudent() {
    std::vector<double> t(10 * (kLinhasT.size() + 1), 0.0);
    for (size_t w = 0; w < kLinhasT.size(); ++w)
        for (size_t c = 0; c < kConfiancasT.size(); ++c)
            t[10 * (w + 1) + c] = CriticoStudentBilateral(kConfiancasT[c], kLinhasT[w]);
    return t;
}

// ---------------------------------------------------------------- Durbin-Watson

// Observations of the rows: 15..40, then 45, 50, ..., 100.
const std::vector<int> kLinhasDW = [] {
    std::vector<int> v;
    for (int n = 15; n <= 40; ++n) v.push_back(n);
    for (int n = 45; n <= 100; n += 5) v.push_back(n);
    return v;
}();
constexpr int kMaxRegressoresDW = 5;
// 30 doubles per row: five blocks of six (dL at the three levels, then dU at the three),
// position 30Q + 6(J-1) + V + S.
std::vector<double> TabelaDurbinWatson() {
    const size_t linhas = kLinhasDW.size();
    std::vector<double> t(30 * linhas + 1, 0.0);
    auto linha = [&](size_t q) {
        for (int j = 1; j <= kMaxRegressoresDW; ++j)
            for (int s = 0; s < 2; ++s) {
                const auto l = DistribuicaoDurbinWatson::Autovalores(kLinhasDW[q], j, s == 1);
                for (int v = 1; v <= 3; ++v)
                    t[30 * q + 6 * (j - 1) + v + 3 * s] =
                        DistribuicaoDurbinWatson::Quantil(l, DistribuicaoDurbinWatson::kSignificancias[v - 1]);
            }
    };
    // Rows are independent; spread them over the cores.
    const unsigned trabalhadores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> falhas(trabalhadores);
    for (unsigned w = 0; w < trabalhadores; ++w)
        threads.emplace_back([&, w] {
            try {
                for (size_t q = w; q < linhas; q += trabalhadores) linha(q);
            } catch (...) {
                falhas[w] = std::current_exception();
            }
        });
    for (auto& th : threads) th.join();
    for (auto& f : falhas)
        if (f) std::rethrow_exception(f);
    return t;
}

// ---------------------------------------------------------------- files

// Writes through a temporary file renamed into place, so that an interrupted run never
// leaves a short table behind.
void Gravar(const std::filesystem::path& destino, const std::vector<double>& valores) {
    std::string bytes;
    bytes.reserve(8 * valores.size());
    for (double v : valores) {
        const auto u = std::bit_cast<std::uint64_t>(v);
        for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
    }
    const auto temporario = std::filesystem::path(destino.string() + ".tmp");
    {
        std::ofstream f(temporario, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        f.close();
        if (!f) throw std::runtime_error("cannot write " + temporario.string());
    }
    std::filesystem::rename(temporario, destino);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path pasta(argv[1]);
        std::filesystem::create_directories(pasta);
        Gravar(pasta / "SNDC", TabelaSnedecor());
        Gravar(pasta / "STDT", TabelaStudent());
        Gravar(pasta / "DURB", TabelaDurbinWatson());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gerar_tabelas: %s\n", e.what());
        return 1;
    }
    return 0;
}
