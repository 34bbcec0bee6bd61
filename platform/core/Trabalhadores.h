#pragma once
// Starting the worker threads of a long computation. Each thread is counted as active (under
// the caller's mutex) before it starts, so that the caller, waiting for the count to reach
// zero, never misses one; a thread the system refuses ends the starting, and those that did
// start share out the work.
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Starts up to `quantas` threads, the t-th running trabalhar(t); returns how many started.
// `trabalhar` must outlive the threads.
template <class Contagem, class Trabalho>
unsigned IniciarTrabalhadores(std::vector<std::thread>& threads, unsigned quantas, std::mutex& mutex,
                              Contagem& ativas, Trabalho& trabalhar) {
    unsigned iniciadas = 0;
    for (unsigned t = 0; t < quantas; ++t) {
        {
            std::lock_guard<std::mutex> trava(mutex);
            ++ativas;
        }
        try {
            threads.emplace_back([&trabalhar, t] { trabalhar(t); });
        } catch (const std::system_error&) {
            std::lock_guard<std::mutex> trava(mutex);
            --ativas;
            break;
        }
        ++iniciadas;
    }
    return iniciadas;
}
