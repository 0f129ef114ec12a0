// The run's folder and the runner's own file I/O; see folder.h.
#include "folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace runner::folder {
namespace fs = std::filesystem;

// The error number comes as an argument because not every caller finds it in errno: collect_files
// passes an error_code's value, and posix_spawn returns its error.
[[noreturn]] void setup_failure(const std::string& what, const std::string& path, int error) {
  throw SetupError("cannot " + what + " " + path + ": " + std::strerror(error));
}

// A descriptor of -1 means nothing is owned, as after a move, so each one is closed once.
Fd::~Fd() {
  if (fd >= 0) close(fd);
}

Fd open_or_throw(const std::string& path, int flags, const char* what) {
  Fd f(open(path.c_str(), flags | O_CLOEXEC, 0644));
  if (f.fd < 0) setup_failure(what, path, errno);
  return f;
}

std::string read_from_start(int fd, const std::string& path) {
  std::string bytes;
  struct stat info {};
  // The size is only a hint for the allocation; the loop below reads on until pread returns 0.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  // pread keeps its own offset: a captured stream shares its file position with the program that
  // wrote it, so a plain read would start where the writing stopped.
  for (off_t offset = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
    if (got == 0) return bytes;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) setup_failure("read", path, errno);
    bytes.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
}

std::string read_whole(const fs::path& path) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer.
  const Fd f = open_or_throw(path.string(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, "read");
  return read_from_start(f.fd, path.string());
}

Fd capture_file(const fs::path& folder) {
  Fd f(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (f.fd >= 0) return f;
  std::string pattern = (folder / ".runner-capture-XXXXXX").string();
  // mkostemp fills in the pattern in place, so the unlink below gets the real name.
  f = Fd(mkostemp(pattern.data(), O_CLOEXEC));
  if (f.fd < 0) setup_failure("create", pattern, errno);
  if (unlink(pattern.c_str()) != 0) setup_failure("remove", pattern, errno);
  return f;
}

void write_whole(const fs::path& path, const std::string& bytes) {
  Fd f = open_or_throw(path.string(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, "write");
  // A write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at byte 4
  // with 6 left.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(f.fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) setup_failure("write", path.string(), errno);
    done += static_cast<std::size_t>(wrote);
  }
  // Closed by hand because close can report a delayed write error, which the destructor would
  // drop. The field is set to -1 first, so a throw doesn't close the number twice.
  const int fd = f.fd;
  f.fd = -1;
  if (close(fd) != 0) setup_failure("write", path.string(), errno);
}

void make_directory(const fs::path& path) {
  if (mkdir(path.c_str(), 0755) != 0) setup_failure("create", path.string(), errno);
}

Cleanup::~Cleanup() {
  // check_scratch clears the path once it has removed the folder itself.
  if (path.empty()) return;
  if (DIR* folder = opendir(path.c_str())) {
    while (const dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // With flags 0 unlinkat refuses a directory, which then goes to remove_all; its error_code
      // form keeps the destructor from throwing.
      if (unlinkat(dirfd(folder), name.c_str(), 0) != 0) {
        std::error_code ignored;
        fs::remove_all(path / name, ignored);
      }
    }
    closedir(folder);
  }
  if (rmdir(path.c_str()) != 0) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
}

fs::path make_scratch_folder(const std::string& prefix) {
  const std::string root = scratch_root();
  std::string pattern = root + "/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) setup_failure("create a folder in", root, errno);
  return pattern;
}

void collect_files(const fs::path& work, Result& result) {
  std::error_code error;
  fs::directory_iterator entries(work, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    // The link test comes first because is_regular_file follows links.
    if (entries->is_symlink(error) || !entries->is_regular_file(error)) result.others.push_back(name);
    else result.files[name] = read_whole(entries->path());
  }
  if (error) setup_failure("list", work.string(), error.value());
}

void check_not_full(const fs::path& work, const std::string& standard_error) {
  struct statvfs disk {};
  if (statvfs(work.c_str(), &disk) != 0) setup_failure("examine", work.string(), errno);
  // With 4096-byte units, 255 free count as full and 256, exactly 1 MiB, do not.
  const bool no_blocks = static_cast<double>(disk.f_bavail) * static_cast<double>(disk.f_frsize) < 1 << 20;
  // Some file systems report 0 inodes in total, so 0 free means nothing there.
  const bool no_inodes = disk.f_files > 0 && disk.f_favail == 0;
  if (!no_blocks && !no_inodes) return;
  const char* reason = standard_error.find("Disk quota exceeded") != std::string::npos ? "Disk quota exceeded" : std::strerror(ENOSPC);
  throw SetupError("the scratch folder " + work.parent_path().string() + " is full: " + reason);
}

}  // namespace runner::folder
