#pragma once
#include <atomic>
#include <mutex>

// The re-entrant mutex that guards a model's network. The training thread takes it for
// one pass after another; with a plain mutex it would take it back before a waiting
// window woke up, and the window could wait for many passes. Here the thread can see
// that someone is waiting and step aside after its pass.
class MutexRede {
public:
    void lock() {
        ++pedidos_;
        mutex_.lock();
        --pedidos_;
    }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }
    // Whether another thread is waiting for the mutex (asked by a thread that neither
    // holds it nor waits for it).
    bool Disputado() const { return pedidos_.load() > 0; }

private:
    std::recursive_mutex mutex_;
    std::atomic<int> pedidos_{0};
};
