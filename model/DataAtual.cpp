/*
 * Formats today's local date, via localtime_r, as dd/mm/yyyy.
 */
#include "model/DataAtual.h"

#include <ctime>

std::string DataAtual() {
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    // Ten characters and terminator fit.
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%d/%m/%Y", &local);
    return buffer;
}
