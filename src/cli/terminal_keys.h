// Keys from a terminal: raw mode while the player runs, each key posted to a window of the loop.
#pragma once
#include <atomic>
#include <thread>

#include "platform/message_loop.h"

namespace cz::cli {

enum TerminalKey : uintptr_t { kKeyLeft = 0x100, kKeyRight = 0x101 };  // others are their character

class TerminalKeys {
 public:
  static constexpr uint32_t kKeyMessage = kWmTerminalKey;  // wParam: the key

  // Only when standard input is a terminal; the old mode comes back in the destructor.
  TerminalKeys(MessageLoop& loop, WindowHandle window);
  ~TerminalKeys();
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

 private:
  void ReadLoop(MessageLoop& loop, WindowHandle window);

  std::atomic<bool> stop_{false};
  bool active_ = false;
  std::thread reader_;
};

}  // namespace cz::cli
