#pragma once
// A sortable list whose sort is stable: equal keys keep their insertion order.
// Storage is kept across clear() and sort() works in a kept scratch buffer, so a list that is
// refilled every frame stops allocating once it has reached its largest size.
#include <cstddef>
#include <vector>

namespace plat {

template <class T>
class TList {
 public:
  void clear() { head_ = tail_ = buf_.size() / 2; }
  void addLast(const T& v) {
    if (tail_ == buf_.size()) grow();
    buf_[tail_++] = v;
  }
  void addFirst(const T& v) {
    if (head_ == 0) grow();
    buf_[--head_] = v;
  }
  // cmp(a, b) < 0 means a comes first when ascending.
  void sort(bool ascending, int (*cmp)(const T&, const T&)) {
    const std::size_t n = size();
    if (n < 2) return;
    if (scratch_.size() < n) scratch_.resize(n);
    T* a = begin();
    T* b = scratch_.data();
    // Bottom-up merge sort; taking from the left run on ties keeps it stable.
    for (std::size_t w = 1; w < n; w *= 2) {
      for (std::size_t lo = 0; lo < n; lo += 2 * w) {
        const std::size_t mid = lo + w < n ? lo + w : n;
        const std::size_t hi = lo + 2 * w < n ? lo + 2 * w : n;
        std::size_t i = lo, j = mid, o = lo;
        while (i < mid && j < hi) {
          const int c = cmp(a[j], a[i]);
          const bool right = ascending ? c < 0 : c > 0;
          b[o++] = right ? a[j++] : a[i++];
        }
        while (i < mid) b[o++] = a[i++];
        while (j < hi) b[o++] = a[j++];
      }
      T* t = a;
      a = b;
      b = t;
    }
    if (a != begin())
      for (std::size_t i = 0; i < n; ++i) begin()[i] = a[i];
  }
  T* begin() { return buf_.data() + head_; }
  T* end() { return buf_.data() + tail_; }
  const T* begin() const { return buf_.data() + head_; }
  const T* end() const { return buf_.data() + tail_; }
  std::size_t size() const { return tail_ - head_; }

 private:
  // Doubles the storage and centres the items in it, leaving room at both ends.
  void grow() {
    const std::size_t n = size();
    std::vector<T> nb(buf_.size() < 8 ? 16 : 2 * buf_.size());
    const std::size_t h = (nb.size() - n) / 2;
    for (std::size_t i = 0; i < n; ++i) nb[h + i] = buf_[head_ + i];
    buf_.swap(nb);
    head_ = h;
    tail_ = h + n;
  }
  std::vector<T> buf_;
  std::vector<T> scratch_;
  std::size_t head_ = 0, tail_ = 0;
};

}  // namespace plat
