// Ending a run early: an interrupting signal (SIGINT, SIGTERM) or trouble of the machine itself (a
// scratch or failures folder that cannot be written). Either is set once, from any thread; every
// program in flight is killed at once (runner::stop_all), no new one starts, and the phases stop
// at their next test. The trouble is never a program's fault: it ends the run with status 2.
#pragma once

#include <optional>
#include <string>

namespace xc {

// The signal that interrupted the run (SIGINT, SIGTERM); ends every run in flight.
void stop_for_signal(int signal);
// The machine's trouble, in one line ("cannot write /tmp/runner-x/tips.in: No space left on
// device"); the first one is kept. Ends every run in flight.
void stop_for_trouble(const std::string& what);

bool stopping();                    // either of the above has happened
int stop_signal();                  // the interrupting signal, 0 if none
std::optional<std::string> trouble();  // the machine's trouble, if any

}  // namespace xc
