// A pseudo-terminal pair for measuring the terminal platform: the program
// side (terminal_fd) is a real terminal of a chosen size for a
// TerminalSession, and the other side counts every byte written to it (a
// reader thread keeps it drained, so the program never blocks on a full
// buffer) and can type bytes as a keyboard would.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace zp {

class PseudoTerminal {
 public:
  // nullptr with a message in `error` when no pseudo-terminal can be had.
  static std::unique_ptr<PseudoTerminal> open(int rows, int cols, std::string& error);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int terminal_fd() const { return slave_; }
  // Waits until what was written to the terminal has all been read, then
  // returns the number of bytes written since the last call.
  std::uint64_t settle();
  // Sends bytes to the program as typed keys; false when they cannot be sent.
  bool type(std::string_view bytes);

 private:
  PseudoTerminal() = default;
  void drain_loop();

  int master_ = -1;
  int slave_ = -1;
  std::mutex mutex_;             // held while a read is counted
  std::uint64_t counted_ = 0;    // bytes read, under mutex_
  std::uint64_t reported_ = 0;   // counted_ at the last settle
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace zp
