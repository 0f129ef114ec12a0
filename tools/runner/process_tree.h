// A run's process tree as /proc shows it: the children of a process, found through
// /proc/PID/task/TID/children (the children of each of its threads), and the killing of every
// process below a root. Used by the trampoline (runner_exec.cpp), which ends its tree once the
// program has ended, and by the runner, which samples the tree and ends it as a last resort.
// System calls only (linux_call.h), no C library: the trampoline is built without one.
//
// Cost: one directory listing and one small read per thread of each process visited.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>

#include "linux_call.h"

namespace process_tree {

// Reads what fits of the file at `path` into `text` (NUL-terminated); the length, or -1.
inline long read_small(const char* path, char* text, long size) {
  const long fd = lx::call(SYS_openat, AT_FDCWD, lx::arg(path), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  long got = 0;
  while (got < size - 1) {
    const long more = lx::call(SYS_read, fd, lx::arg(text + got), size - 1 - got);
    if (more <= 0) break;
    got += more;
  }
  lx::call(SYS_close, fd);
  text[got] = '\0';
  return got;
}

// Appends the pids listed in /proc/PID/task/*/children to `into` (anything with push_back(pid_t)).
// Nothing when PID has ended.
template <typename Pids>
void children_of(pid_t pid, Pids& into) {
  char path[64];
  lx::append(lx::append(lx::append(path, path + sizeof path, "/proc/"), path + sizeof path, static_cast<long>(pid)), path + sizeof path, "/task");
  const long tasks = lx::call(SYS_openat, AT_FDCWD, lx::arg(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks < 0) return;
  alignas(8) char entries[2048];
  for (;;) {
    const long got = lx::call(SYS_getdents64, tasks, lx::arg(entries), sizeof entries);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      // struct linux_dirent64: inode (8 bytes), offset (8), record length (2), type (1), name
      unsigned short length = 0;
      __builtin_memcpy(&length, entries + at + 16, sizeof length);
      const char* task = entries + at + 19;
      at += length;
      if (task[0] < '0' || task[0] > '9') continue;
      char list_path[96];
      char* end = lx::append(lx::append(list_path, list_path + sizeof list_path, path), list_path + sizeof list_path, "/");
      lx::append(lx::append(end, list_path + sizeof list_path, task), list_path + sizeof list_path, "/children");
      const long fd = lx::call(SYS_openat, AT_FDCWD, lx::arg(list_path), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      char text[4096];
      long value = 0;
      bool in_number = false;
      for (long read = 0; (read = lx::call(SYS_read, fd, lx::arg(text), sizeof text)) > 0;) {
        for (long i = 0; i < read; ++i) {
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
      lx::call(SYS_close, fd);
    }
  }
  lx::call(SYS_close, tasks);
}

// The parent pid in /proc/PID/stat ("pid (comm) state ppid ..."), or -1 once PID has ended.
inline long parent_of(pid_t pid) {
  char path[64], text[512];
  lx::append(lx::append(lx::append(path, path + sizeof path, "/proc/"), path + sizeof path, static_cast<long>(pid)), path + sizeof path, "/stat");
  if (read_small(path, text, sizeof text) <= 0) return -1;
  // comm may hold spaces and parentheses: the fields are counted from its last ')'
  const char* close_paren = nullptr;
  for (const char* c = text; *c != '\0'; ++c)
    if (*c == ')') close_paren = c;
  if (close_paren == nullptr || close_paren[1] != ' ' || close_paren[2] == '\0' || close_paren[3] != ' ') return -1;
  long ppid = 0;
  const char* digit = close_paren + 4;
  if (*digit < '0' || *digit > '9') return -1;
  for (; *digit >= '0' && *digit <= '9'; ++digit) ppid = ppid * 10 + (*digit - '0');
  return ppid;
}

// SIGKILL to `pid`, listed as a child of `parent`. Its parent may have reaped it since, and its pid
// may belong to another process by now, so it is pinned with a pidfd first and signalled only
// while its parent is still `parent`. `reaped_only_by_caller`: the caller is `parent` and reaps
// its children itself, so the pid cannot have been reused and is signalled at once.
inline void kill_listed(pid_t pid, pid_t parent, bool reaped_only_by_caller) {
  if (reaped_only_by_caller) {
    lx::call(SYS_kill, pid, SIGKILL);
    return;
  }
  const long pidfd = lx::call(SYS_pidfd_open, pid, 0);
  if (parent_of(pid) == parent) {
    if (pidfd >= 0) lx::call(SYS_pidfd_send_signal, pidfd, SIGKILL, 0, 0);
    else lx::call(SYS_kill, pid, SIGKILL);  // a kernel without pidfds
  }
  if (pidfd >= 0) lx::call(SYS_close, pidfd);
}

// Kills every process below `root`, as far as /proc lists them now; `parents` is scratch space
// (anything with push_back, size, clear and []), emptied first. A process may fork while the tree
// is walked: a caller that must leave nothing repeats it until nothing is left.
template <typename Pids>
void kill_below(pid_t root, Pids& parents) {
  const bool root_is_caller = root == static_cast<pid_t>(lx::call(SYS_getpid));
  parents.clear();
  parents.push_back(root);
  for (decltype(parents.size()) next = 0; next < parents.size() && parents.size() < 100000; ++next) {
    const auto first_child = parents.size();
    const pid_t parent = parents[next];
    children_of(parent, parents);
    for (auto child = first_child; child < parents.size(); ++child) kill_listed(parents[child], parent, root_is_caller && next == 0);
  }
}

}  // namespace process_tree
