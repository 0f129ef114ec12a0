// The run's folder and the files the runner writes and reads back: the runner's own I/O, where every
// failure is the machine's (SetupError naming the path and the system's reason), never the
// program's. Internal to the runner library (runner.cpp); not for its callers.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "runner.h"

namespace runner::folder {

[[noreturn]] void setup_failure(const std::string& what, const std::string& path, int error);

// A descriptor closed when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& other) noexcept : fd(other.fd) { other.fd = -1; }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd, other.fd);
    return *this;
  }
  ~Fd();
};

Fd open_or_throw(const std::string& path, int flags, const char* what);
// Reads what the descriptor's file holds, from its start; throws SetupError naming `path`.
std::string read_from_start(int fd, const std::string& path);
// Reads a regular file without following a link; throws SetupError naming the path and reason.
std::string read_whole(const std::filesystem::path& path);
// A capture file for a standard stream, in `folder` but without a name (O_TMPFILE), so that the
// program never sees it among its files and nothing has to remove it; where the file system has
// no unnamed files, a named one removed at once.
Fd capture_file(const std::filesystem::path& folder);
// Writes a file with open/write/close (a stream would lose errno); throws SetupError naming the
// path and the reason, e.g. "cannot write /tmp/runner-Ab12/tips.in: No space left on device".
void write_whole(const std::filesystem::path& path, const std::string& bytes);
void make_directory(const std::filesystem::path& path);

// Removes a folder and everything in it when it goes out of scope, on every path out of run().
// A run's folder holds a few files: each is unlinked by name (one call), and only what is not a
// file (a folder the program made) goes through the general removal.
struct Cleanup {
  std::filesystem::path path;
  ~Cleanup();
};

// A new folder PREFIX-XXXXXX in scratch_root().
std::filesystem::path make_scratch_folder(const std::string& prefix);
// Every entry of the folder: regular files read back, the others only named. Types come from the
// directory listing where the file system gives them (no call per entry).
void collect_files(const std::filesystem::path& work, Result& result);
// A run whose writes failed for want of space may be judged only if the scratch disk has room:
// with less than 1 MiB free (or no inode) the failure is the machine's, not the program's.
void check_not_full(const std::filesystem::path& work, const std::string& standard_error);

}  // namespace runner::folder
