// A wave device whose completions the test gives by hand, logging what the engine asked of it.
#pragma once
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/output/wave_device.h"

namespace cz::engine::test {

struct FakeDeviceLog {
  struct Block {
    int generation;  // flushes (resets and closes) before the block
    PcmFormat format;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> Samples() const {
      std::vector<int16_t> s(bytes.size() / 2);
      std::memcpy(s.data(), bytes.data(), s.size() * 2);
      return s;
    }
  };
  std::mutex m;
  std::vector<PcmFormat> opens;  // the format of each open
  int closes = 0;
  int resets = 0;
  bool paused = false;
  bool refuseWrites = false;
  uint32_t levels = 0xFFFFFFFF;
  uint64_t position = 0;
  std::vector<Block> written;
  std::deque<WaveHeader*> pending;  // handed over, not completed
};

class FakeWaveDevice final : public IWaveOutDevice {
 public:
  explicit FakeWaveDevice(FakeDeviceLog& log) : log_(log) {}
  Result Open(const PcmFormat& f, DoneCallback done) override {
    std::lock_guard hold(log_.m);
    log_.opens.push_back(f);
    done_ = std::move(done);
    return kOk;
  }
  // A closed device hands back what it still held, as a real one does.
  void Close() override {
    {
      std::lock_guard hold(log_.m);
      ++log_.closes;
    }
    Flush();
  }
  Result Write(WaveHeader* h) override {
    std::lock_guard hold(log_.m);
    if (log_.refuseWrites) return kFailed;
    PcmFormat format = log_.opens.empty() ? PcmFormat{} : log_.opens.back();
    log_.written.push_back({log_.resets + log_.closes, format, {h->data, h->data + h->length}});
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
  Result Reset() override {
    {
      std::lock_guard hold(log_.m);
      ++log_.resets;
    }
    Flush();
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
  // Plays the oldest n blocks, paused or not.
  void Complete(size_t n = 1) {
    for (size_t i = 0; i < n && PlayOldest(false);) ++i;
  }
  // Plays everything queued unless paused.
  void PlayAll() {
    while (PlayOldest(true)) {}
  }

 private:
  bool PlayOldest(bool unlessPaused) {
    WaveHeader* h;
    {
      std::lock_guard hold(log_.m);
      if (log_.pending.empty() || (unlessPaused && log_.paused)) return false;
      h = log_.pending.front();
      log_.pending.pop_front();
      log_.position += h->length;
    }
    done_(h);
    return true;
  }
  void Flush() {
    std::deque<WaveHeader*> all;
    {
      std::lock_guard hold(log_.m);
      all.swap(log_.pending);
      log_.position = 0;
    }
    for (WaveHeader* h : all) done_(h);
  }

  FakeDeviceLog& log_;
  DoneCallback done_;
};

}  // namespace cz::engine::test
