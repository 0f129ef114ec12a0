// Keeping what a run found: a failure's folder that never replaces an earlier one, the commands
// printed with a failure (replay it, keep it) in a form that works from any folder, the label of
// what the programs must do with a test, and --keep, which copies an input into the examples folder
// as a permanent test.
#pragma once

#include <string>

#include "judge.h"
#include "options.h"

namespace xc {

// Creates and returns `parent/name`, or `parent/name-2`, `-3`, ... when it exists already: a run
// never writes into an earlier run's failure. Empty when nothing could be created.
std::string fresh_folder(const std::string& parent, const std::string& name);

// `word` as one shell word: as it is when it holds only safe characters, else single-quoted.
std::string shell_word(const std::string& word);

// A command line that works from any folder: "cd START && COMMAND" (START where the run began).
std::string from_start(const Options& o, const std::string& command);

// The name suggested for keeping the failure saved in `folder` as an example of `task`: "found_"
// and the folder's name, dashes as underscores ("found_tips_20261217_m3_2": the task, the seed, the
// test and the run's own folder, which no earlier run had), or that with _2, _3, ... while the
// examples folder holds the name (NAME.in or NAME.ans) or another failure of this run was given it.
// The same folder always gets the same name (thread-safe).
std::string keep_name(const Options& o, Task task, const std::string& folder);

// The command that keeps `file` as an example of `task` named `name`.
std::string keep_command(const Options& o, Task task, const std::string& file, const std::string& name);

// What the programs must do with a test: "must answer", "must refuse", or "must refuse for A, B;
// answer for C".
std::string duty(const Test& t);

// --keep FILE --name NAME: writes TASK/NAME.in (and NAME.ans) under --examples and says what was
// kept. Status 0, or 2 with one line (an existing NAME, an unreadable FILE, no examples folder).
int keep_example(const Options& o);

}  // namespace xc
