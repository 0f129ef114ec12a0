// Ending a run early; see stop.h.
#include "stop.h"

#include <atomic>
#include <mutex>

#include "runner.h"

namespace xc {
namespace {

std::atomic<int> signal_seen{0};
std::atomic<bool> any{false};
std::mutex mutex;
std::optional<std::string> first_trouble;  // guarded by mutex

}  // namespace

void stop_for_signal(int signal) {
  int none = 0;
  // Succeeds only while the stored value is 0, so SIGINT followed by SIGTERM stays SIGINT.
  signal_seen.compare_exchange_strong(none, signal);
  // Set before the kill, so that whoever sees a program ended by it finds stopping() true and can
  // discard the result, as shrinking does.
  any = true;
  runner::stop_all();
}

void stop_for_trouble(const std::string& what) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!first_trouble) first_trouble = what;
  }
  any = true;
  runner::stop_all();
}

bool stopping() { return any; }
int stop_signal() { return signal_seen; }

std::optional<std::string> trouble() {
  // The string is copied under the lock, as another thread may be assigning it.
  std::lock_guard<std::mutex> lock(mutex);
  return first_trouble;
}

}  // namespace xc
