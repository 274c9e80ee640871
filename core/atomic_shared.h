// A shared_ptr read and replaced atomically, on the free-function atomic operations every
// standard library here has (libc++ 14 has no std::atomic<std::shared_ptr>).
#pragma once

#include <memory>

template <class T>
class AtomicShared {
  public:
    std::shared_ptr<T> load() const { return std::atomic_load(&value_); }
    // Stores `next` if the value is still `expected`; otherwise `expected` becomes the value.
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> next) {
        return std::atomic_compare_exchange_weak(&value_, &expected, std::move(next));
    }

  private:
    std::shared_ptr<T> value_;
};
