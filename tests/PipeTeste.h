#pragma once
// A named pipe in place of a file the program reads, for the tests that it is refused at
// once. Should the code under test block on it after all, a writer comes and goes after a
// few seconds to release it, so the test fails (Liberado()) rather than hangs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

class PipeTeste {
public:
    explicit PipeTeste(std::filesystem::path caminho, std::chrono::seconds espera = std::chrono::seconds(5))
        : caminho_(std::move(caminho)) {
        std::filesystem::remove(caminho_);
        if (::mkfifo(caminho_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo falhou");
        guarda_ = std::thread([this, espera] {
            const auto limite = std::chrono::steady_clock::now() + espera;
            while (!fim_ && std::chrono::steady_clock::now() < limite)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            while (!fim_) {
                const int fd = ::open(caminho_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    liberado_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~PipeTeste() {
        fim_ = true;
        guarda_.join();
        std::filesystem::remove(caminho_);
    }
    PipeTeste(const PipeTeste&) = delete;
    PipeTeste& operator=(const PipeTeste&) = delete;

    std::string Caminho() const { return caminho_.string(); }
    // A reader was found waiting on the pipe and had to be released.
    bool Liberado() const { return liberado_; }

private:
    std::filesystem::path caminho_;
    std::atomic<bool> fim_{false};
    std::atomic<bool> liberado_{false};
    std::thread guarda_;
};
