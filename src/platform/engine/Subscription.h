#pragma once
// A subscription to a Notice. It disconnects when dropped, so a component that keeps one
// as a field stops listening when it is destroyed; it is harmless if the notice goes first.

#include <cstdint>
#include <memory>
#include <utility>

namespace kerbside {

class Subscription {
 public:
  // What a subscription points back to: the shared list of a notice.
  class Source {
   public:
    virtual ~Source() = default;
    virtual void Remove(uint64_t id) = 0;
    virtual bool Has(uint64_t id) const = 0;
  };

  Subscription() = default;
  Subscription(std::weak_ptr<Source> source, uint64_t id) : source_(std::move(source)), id_(id) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept : source_(std::move(other.source_)), id_(std::exchange(other.id_, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Disconnect();
      source_ = std::move(other.source_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~Subscription() { Disconnect(); }

  // Stops the callback; later emissions no longer reach it. Safe to call twice.
  void Disconnect() {
    if (auto source = source_.lock()) source->Remove(id_);
    source_.reset();
    id_ = 0;
  }
  bool connected() const {
    auto source = source_.lock();
    return source && source->Has(id_);
  }

 private:
  std::weak_ptr<Source> source_;
  uint64_t id_ = 0;
};

}  // namespace kerbside
