// A vector that keeps its first N elements inside itself, for lists that
// almost always stay that short (the segments of a path).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace vl {

// The vector operations the syntax nodes use: push, emplace, index,
// iterate, reserve, compare. Elements move when the vector moves while
// they are held inline, so a pointer to an element does not survive a move
// of the vector (as with any value node).
template <class T, size_t N>
class SmallVector {
  static_assert(N > 0);

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  SmallVector() = default;
  SmallVector(const SmallVector& other) { append_copies(other); }
  SmallVector(SmallVector&& other) noexcept { take(other); }
  auto operator=(const SmallVector& other) -> SmallVector& {
    if (this != &other) {
      clear();
      append_copies(other);
    }
    return *this;
  }
  auto operator=(SmallVector&& other) noexcept -> SmallVector& {
    if (this != &other) {
      clear();
      release();
      take(other);
    }
    return *this;
  }
  ~SmallVector() {
    clear();
    release();
  }

  auto size() const -> size_t { return size_; }
  auto capacity() const -> size_t { return capacity_; }
  auto empty() const -> bool { return size_ == 0; }
  auto data() -> T* { return data_; }
  auto data() const -> const T* { return data_; }
  auto begin() -> T* { return data_; }
  auto end() -> T* { return data_ + size_; }
  auto begin() const -> const T* { return data_; }
  auto end() const -> const T* { return data_ + size_; }
  auto operator[](size_t i) -> T& { return data_[i]; }
  auto operator[](size_t i) const -> const T& { return data_[i]; }
  auto front() -> T& { return data_[0]; }
  auto front() const -> const T& { return data_[0]; }
  auto back() -> T& { return data_[size_ - 1]; }
  auto back() const -> const T& { return data_[size_ - 1]; }

  template <class... Args>
  auto emplace_back(Args&&... args) -> T& {
    if (size_ == capacity_) {
      return grow_and_emplace(std::forward<Args>(args)...);
    }
    T* slot = new (data_ + size_) T(std::forward<Args>(args)...);
    ++size_;
    return *slot;
  }
  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }
  void pop_back() {
    --size_;
    data_[size_].~T();
  }
  void reserve(size_t n) {
    if (n > capacity_) {
      relocate(n);
    }
  }
  void clear() {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      for (size_t i = 0; i < size_; ++i) {
        data_[i].~T();
      }
    }
    size_ = 0;
  }

  friend auto operator==(const SmallVector& a, const SmallVector& b) -> bool {
    if (a.size_ != b.size_) {
      return false;
    }
    for (size_t i = 0; i < a.size_; ++i) {
      if (!(a.data_[i] == b.data_[i])) {
        return false;
      }
    }
    return true;
  }

 private:
  auto inline_data() -> T* { return std::launder(reinterpret_cast<T*>(inline_)); }
  auto is_inline() const -> bool { return data_ == reinterpret_cast<const T*>(inline_); }

  static auto allocate(size_t n) -> T* { return static_cast<T*>(::operator new(n * sizeof(T))); }

  // Moves the elements into heap storage for `n`.
  void relocate(size_t n) { adopt(allocate(n), n); }

  // Moves the elements into `fresh`, heap storage for `n`, and keeps it.
  void adopt(T* fresh, size_t n) {
    for (size_t i = 0; i < size_; ++i) {
      new (fresh + i) T(std::move(data_[i]));
      data_[i].~T();
    }
    release();
    data_ = fresh;
    capacity_ = static_cast<uint32_t>(n);
  }

  // The new element is built before the old ones move, so that an argument
  // referring to one of them stays valid.
  template <class... Args>
  auto grow_and_emplace(Args&&... args) -> T& {
    size_t n = size_t{capacity_} * 2;
    T* fresh = allocate(n);
    T* slot = nullptr;
    try {
      slot = new (fresh + size_) T(std::forward<Args>(args)...);
    } catch (...) {
      ::operator delete(fresh);
      throw;
    }
    adopt(fresh, n);
    ++size_;
    return *slot;
  }

  // Frees heap storage (the elements are gone) and points back inline.
  void release() {
    if (!is_inline()) {
      ::operator delete(data_);
      data_ = inline_data();
      capacity_ = N;
    }
  }

  // Takes the elements of `other`, which is left empty; this is empty and
  // inline.
  void take(SmallVector& other) {
    if (!other.is_inline()) {
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = other.inline_data();
      other.size_ = 0;
      other.capacity_ = N;
      return;
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
      std::memcpy(static_cast<void*>(data_), other.data_, other.size_ * sizeof(T));
    } else {
      for (size_t i = 0; i < other.size_; ++i) {
        new (data_ + i) T(std::move(other.data_[i]));
        other.data_[i].~T();
      }
    }
    size_ = other.size_;
    other.size_ = 0;
  }

  void append_copies(const SmallVector& other) {
    reserve(other.size_);
    if constexpr (std::is_trivially_copyable_v<T>) {
      std::memcpy(static_cast<void*>(data_), other.data_, other.size_ * sizeof(T));
      size_ = other.size_;
    } else {
      for (size_t i = 0; i < other.size_; ++i) {
        new (data_ + i) T(other.data_[i]);
        ++size_;
      }
    }
  }

  T* data_ = inline_data();
  uint32_t size_ = 0;
  uint32_t capacity_ = N;
  alignas(T) unsigned char inline_[N * sizeof(T)];
};

}  // namespace vl
