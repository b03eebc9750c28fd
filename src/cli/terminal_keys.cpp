/*
 * Puts standard input into non-canonical, no-echo mode with reads that return at once. A reader
 * thread then posts each byte to the loop's window as a key message, turning the sequences ESC [ C
 * and ESC [ D into kKeyRight and kKeyLeft. The saved mode is kept in globals so the signal handler
 * can put it back. The destructor stops and joins the thread before restoring the mode.
 */
#include "cli/terminal_keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace cz::cli {
namespace {

// These are file-scope so that OnSignal, which has no object, can reach them.
termios g_saved{};
bool g_raw = false;

void Restore() {
  if (g_raw) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  g_raw = false;
}

// Ctrl+C and termination leave the terminal as they found it.
void OnSignal(int sig) {
  Restore();
  static const char show[] = "\x1b[?25h\r\n";
  (void)!::write(STDOUT_FILENO, show, sizeof show - 1);
  std::signal(sig, SIG_DFL);
  // The default action is put back and the signal raised again, so the process ends the way that
  // signal normally ends it.
  std::raise(sig);
}

}  // namespace

TerminalKeys::TerminalKeys(MessageLoop& loop, WindowHandle window) {
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
  termios raw = g_saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With VMIN and VTIME at 0, read never blocks; waiting is left to poll.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
  g_raw = true;
  active_ = true;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  reader_ = std::thread([this, &loop, window] { ReadLoop(loop, window); });
}

TerminalKeys::~TerminalKeys() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  if (active_) Restore();
}

void TerminalKeys::ReadLoop(MessageLoop& loop, WindowHandle window) {
  int escape = 0;  // 1 after ESC, 2 after ESC [
  while (!stop_) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // The 100 ms poll timeout bounds how long the destructor's join waits after stop_ is set.
    if (::poll(&p, 1, 100) <= 0) continue;
    unsigned char c = 0;
    if (::read(STDIN_FILENO, &c, 1) != 1) continue;
    // The byte after ESC is dropped unless it is '[', and after ESC [ any byte other than C or D
    // (such as A for up) is dropped.
    if (escape == 1) {
      escape = c == '[' ? 2 : 0;
      continue;
    }
    if (escape == 2) {
      escape = 0;
      if (c == 'C') loop.Post(window, kKeyMessage, kKeyRight);
      if (c == 'D') loop.Post(window, kKeyMessage, kKeyLeft);
      continue;
    }
    if (c == 0x1B) {
      escape = 1;
      continue;
    }
    loop.Post(window, kKeyMessage, c);
  }
}

}  // namespace cz::cli
