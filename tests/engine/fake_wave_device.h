// A wave device whose completions the test gives by hand.
#pragma once
#include <deque>
#include <mutex>
#include <vector>

#include "engine/output/wave_device.h"

namespace cz::engine::test {

// State the test reads and steers; every member is guarded by m, including the headers in pending.
struct FakeDeviceLog {
  std::mutex m;
  int opens = 0;
  int closes = 0;
  int resets = 0;
  bool paused = false;
  bool refuseWrites = false;
  // All bits set until SetVolume stores a value.
  uint32_t levels = 0xFFFFFFFF;
  uint64_t position = 0;
  std::vector<std::vector<uint8_t>> written;  // the bytes of each block as handed over
  std::deque<WaveHeader*> pending;            // handed over, not completed
};

class FakeWaveDevice final : public IWaveOutDevice {
 public:
  // The log is held by reference and must outlive the device.
  explicit FakeWaveDevice(FakeDeviceLog& log) : log_(log) {}
  Result Open(const PcmFormat&, DoneCallback done) override {
    std::lock_guard hold(log_.m);
    ++log_.opens;
    // Kept for Reset and Complete, which hand headers back through it.
    done_ = std::move(done);
    return kOk;
  }
  void Close() override {
    std::lock_guard hold(log_.m);
    ++log_.closes;
  }
  Result Write(WaveHeader* h) override {
    std::lock_guard hold(log_.m);
    // A refused block is neither recorded nor queued.
    if (log_.refuseWrites) return kFailed;
    log_.written.emplace_back(h->data, h->data + h->length);
    log_.pending.push_back(h);
    return kOk;
  }
  Result Pause() override {
    std::lock_guard hold(log_.m);
    log_.paused = true;
    return kOk;
  }
  Result Restart() override {
    std::lock_guard hold(log_.m);
    log_.paused = false;
    return kOk;
  }
  // Pending headers are taken out under the lock and the position goes back to 0; every callback
  // then runs, oldest first, after the lock is released.
  Result Reset() override {
    std::deque<WaveHeader*> all;
    {
      std::lock_guard hold(log_.m);
      ++log_.resets;
      all.swap(log_.pending);
      log_.position = 0;
    }
    for (WaveHeader* h : all) done_(h);
    return kOk;
  }
  bool GetPosition(uint64_t& bytes) override {
    std::lock_guard hold(log_.m);
    bytes = log_.position;
    return true;
  }
  Result SetVolume(uint32_t levels) override {
    std::lock_guard hold(log_.m);
    log_.levels = levels;
    return kOk;
  }
  void EditQueued(const std::function<void()>& edit) override {
    std::lock_guard hold(log_.m);
    edit();
  }
  // Plays the oldest n blocks.
  void Complete(size_t n = 1) {
    // Stops early once nothing is pending. Each completed block adds its length to the byte
    // position GetPosition reports, and its callback runs outside the lock.
    for (size_t i = 0; i < n; ++i) {
      WaveHeader* h;
      {
        std::lock_guard hold(log_.m);
        if (log_.pending.empty()) return;
        h = log_.pending.front();
        log_.pending.pop_front();
        log_.position += h->length;
      }
      done_(h);
    }
  }

 private:
  FakeDeviceLog& log_;
  DoneCallback done_;
};

}  // namespace cz::engine::test
