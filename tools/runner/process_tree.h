// A run's process tree as /proc shows it: the children of a process, found through
// /proc/PID/task/TID/children (the children of each of its threads), and the killing of every
// process below a root. Used by the trampoline (runner_exec.cpp), which ends its tree once the
// program has ended, and by the runner, which samples the tree and ends it as a last resort.
// Plain system calls only: the trampoline is a small static program.
//
// Cost: one directory listing and one small read per thread of each process visited.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace process_tree {

// Appends the pids listed in /proc/PID/task/*/children. Nothing when PID has ended.
inline void children_of(pid_t pid, std::vector<pid_t>& into) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
  DIR* tasks = opendir(path);
  if (tasks == nullptr) return;
  while (const dirent* task = readdir(tasks)) {
    if (task->d_name[0] < '0' || task->d_name[0] > '9') continue;
    char list_path[96];
    std::snprintf(list_path, sizeof list_path, "/proc/%d/task/%.16s/children", static_cast<int>(pid), task->d_name);
    const int fd = open(list_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char text[4096];
    ssize_t got = 0;
    long value = 0;
    bool in_number = false;
    while ((got = read(fd, text, sizeof text)) > 0) {
      for (ssize_t i = 0; i < got; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
          value = value * 10 + (text[i] - '0');
          in_number = true;
        } else if (in_number) {
          into.push_back(static_cast<pid_t>(value));
          value = 0;
          in_number = false;
        }
      }
    }
    if (in_number) into.push_back(static_cast<pid_t>(value));
    close(fd);
  }
  closedir(tasks);
}

// The parent pid in /proc/PID/stat ("pid (comm) state ppid ..."), or -1 once PID has ended.
inline long parent_of(pid_t pid) {
  char path[64], text[512];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return -1;
  text[got] = '\0';
  const char* close_paren = std::strrchr(text, ')');
  char state = 0;
  long ppid = -1;
  return close_paren != nullptr && std::sscanf(close_paren + 1, " %c %ld", &state, &ppid) == 2 ? ppid : -1;
}

// SIGKILL to `pid`, listed as a child of `parent`. Its parent may have reaped it since, and its pid
// may belong to another process by now, so it is pinned with a pidfd first and signalled only
// while its parent is still `parent`. `reaped_only_by_caller`: the caller is `parent` and reaps
// its children itself, so the pid cannot have been reused and is signalled at once.
inline void kill_listed(pid_t pid, pid_t parent, bool reaped_only_by_caller) {
  if (reaped_only_by_caller) {
    kill(pid, SIGKILL);
    return;
  }
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (parent_of(pid) == parent) {
    if (pidfd >= 0) syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
    else kill(pid, SIGKILL);  // a kernel without pidfds
  }
  if (pidfd >= 0) close(pidfd);
}

// Kills every process below `root`, as far as /proc lists them now. A process may fork while the
// tree is walked: a caller that must leave nothing repeats it until nothing is left.
inline void kill_below(pid_t root) {
  const bool root_is_caller = root == getpid();
  std::vector<pid_t> parents{root};
  std::vector<pid_t> found;
  for (std::size_t next = 0; next < parents.size() && parents.size() < 100000; ++next) {
    found.clear();
    children_of(parents[next], found);
    for (const pid_t child : found) {
      kill_listed(child, parents[next], root_is_caller && next == 0);
      parents.push_back(child);
    }
  }
}

}  // namespace process_tree
