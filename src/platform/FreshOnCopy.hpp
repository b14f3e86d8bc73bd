#pragma once

#include <memory>
#include <utility>

// A shared pointer that a copy of its owner does not share: the copy starts empty. For what a
// script makes at run time (an ad, a subscription) when the script itself is copied.
template <class T>
class FreshOnCopy : public std::shared_ptr<T> {
 public:
  FreshOnCopy() = default;
  FreshOnCopy(std::shared_ptr<T> p) : std::shared_ptr<T>(std::move(p)) {}
  FreshOnCopy(const FreshOnCopy&) : std::shared_ptr<T>() {}
  FreshOnCopy& operator=(const FreshOnCopy&) {
    this->reset();
    return *this;
  }
  FreshOnCopy& operator=(std::shared_ptr<T> p) {
    std::shared_ptr<T>::operator=(std::move(p));
    return *this;
  }
};
