#pragma once
// A sortable list whose sort is stable: equal keys keep their insertion order.
#include <algorithm>
#include <deque>

namespace plat {

template <class T>
class TList {
 public:
  void clear() { items_.clear(); }
  void addLast(const T& v) { items_.push_back(v); }
  void addFirst(const T& v) { items_.push_front(v); }
  // cmp(a, b) < 0 means a comes first when ascending.
  void sort(bool ascending, int (*cmp)(const T&, const T&)) {
    if (ascending)
      std::stable_sort(items_.begin(), items_.end(),
                       [cmp](const T& a, const T& b) { return cmp(a, b) < 0; });
    else
      std::stable_sort(items_.begin(), items_.end(),
                       [cmp](const T& a, const T& b) { return cmp(a, b) > 0; });
  }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }

 private:
  std::deque<T> items_;
};

}  // namespace plat
