// Running a command as an argument vector and waiting for it: the compilers the tools start. No
// shell stands between: a word (a path with a blank, a quote, a `;`) is passed as it is, never
// read as syntax. The command is found on the PATH when its first word has no slash.
//
//   const Spawned c = run_command({"g++", "-O2", "-o", binary, source}, log_fd);
//   if (!c.started) ... c.error ...;  else if (c.status != 0) ... the messages in the log ...
//
// Cost: one posix_spawnp (no copy of the caller's pages, safe in a threaded caller) and a waitpid.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace tools {

struct Spawned {
  bool started = false;
  int error = 0;   // errno of the spawn when it did not start
  int status = 0;  // the exit status, or 128 + the signal that ended it
};

// Runs `args` with standard output and standard error both on the descriptor `messages` (2: the
// caller's standard error), standard input the caller's; returns once it has ended.
inline Spawned run_command(const std::vector<std::string>& args, int messages) {
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, messages, 1);
  posix_spawn_file_actions_adddup2(&actions, messages, 2);
  pid_t pid = 0;
  Spawned result;
  result.error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result.error != 0) return result;
  result.started = true;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace tools
