// A typed event (a signal): what the program tells whoever listens (a window, the terminal player, the media
// controls), without either side knowing the other. Publish and subscribe on one thread, the
// user-interface loop's; a publisher on another thread posts a closure to the loop first.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cz {

// Ends its subscription when it goes; outliving the event is fine.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, {})) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Cancel();
      cancel_ = std::exchange(o.cancel_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Cancel(); }
  void Cancel() {
    if (auto cancel = std::exchange(cancel_, {})) cancel();
  }

 private:
  std::function<void()> cancel_;
};

template <class... Args>
class Signal {
  struct Slot {
    uint64_t id;
    std::function<void(const Args&...)> fn;
  };
  using Slots = std::vector<std::shared_ptr<Slot>>;

 public:
  [[nodiscard]] Subscription Subscribe(std::function<void(const Args&...)> fn) {
    const uint64_t id = ++nextId_;
    slots_->push_back(std::make_shared<Slot>(Slot{id, std::move(fn)}));
    return Subscription([weak = std::weak_ptr<Slots>(slots_), id] {
      if (auto subscribers = weak.lock()) std::erase_if(*subscribers, [&](const auto& s) { return s->id == id; });
    });
  }

  // In the order of subscription. A subscriber may subscribe or cancel others while it runs: those
  // cancelled meanwhile are not called, those added wait for the next time.
  void Publish(const Args&... args) const {
    const Slots now = *slots_;
    for (const auto& slot : now) {
      const bool still = std::any_of(slots_->begin(), slots_->end(), [&](const auto& s) { return s == slot; });
      if (still) slot->fn(args...);
    }
  }

 private:
  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
  uint64_t nextId_ = 0;
};

}  // namespace cz
