// Nothing of a run outlives the tool that ran it: a cross-check ended by SIGTERM mid-run (once, and
// twice, when it ends without waiting for its summary) leaves no process behind, and no run's
// folder. This test process
// is a child subreaper, so a process the cross-checker leaves behind comes back to it, where it is
// seen (and then ended); every process seen in the cross-checker's tree while it ran is looked up
// again by pid and start time through /proc once it has ended.
//
// In a sanitized build the task's programs are sanitized, so their slower deaths are covered too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "process_tree.h"

namespace {

namespace fs = std::filesystem;

// Field 22 of /proc/PID/stat (the start time, in clock ticks since boot) and the state, or
// nothing once PID is gone. A pid with another start time is another process.
struct Seen {
  unsigned long long start = 0;
  char state = '?';
};

std::optional<Seen> look_up(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return std::nullopt;
  const std::size_t close_paren = text.rfind(')');
  if (close_paren == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close_paren + 2));
  Seen seen;
  fields >> seen.state;
  std::string skipped;
  for (int field = 4; field < 22; ++field) fields >> skipped;
  if (!(fields >> seen.start)) return std::nullopt;
  return seen;
}

std::string executable_of(pid_t pid) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  return ec ? "(no executable)" : exe.string();
}

// Every process below `root` now, with its start time, added to `seen`.
void note_tree(pid_t root, std::map<pid_t, Seen>& seen) {
  std::vector<pid_t> processes;
  process_tree::children_of(root, processes);
  for (std::size_t next = 0; next < processes.size(); ++next) {
    if (const auto s = look_up(processes[next])) seen.emplace(processes[next], *s);
    process_tree::children_of(processes[next], processes);
  }
}

struct Folder {
  fs::path path;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "outlive-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// The cross-checker on the task's programs with tips_set replaced by a tree of sleepers (a shell,
// two background fixtures and one in its place), so that runs are in flight when the signal comes.
TEST(Outlive, ACrossCheckEndedBySigtermLeavesNoProcess) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0) << std::strerror(errno);
  for (const int signals : {1, 2}) {
    SCOPED_TRACE(signals == 1 ? "one SIGTERM" : "two SIGTERMs: it ends without its summary");
    const Folder folder;
    const fs::path bin = folder.path / "bin", scratch = folder.path / "scratch", log = folder.path / "log";
    fs::create_directories(bin);
    fs::create_directories(scratch);
    for (const auto& entry : fs::directory_iterator(PROGRAM_DIR))
      if (entry.path().filename() != "tips_set") fs::create_symlink(entry.path(), bin / entry.path().filename());
    std::ofstream(bin / "tips_set") << "#!/bin/sh\n\"" << FIXTURE << "\" sleep &\n\"" << FIXTURE << "\" sleep &\nexec \"" << FIXTURE
                                    << "\" sleep\n";
    fs::permissions(bin / "tips_set", fs::perms::owner_all);

    const std::string command = std::string(TOOL_DIR) + "/crosscheck --programs " + bin.string() + " --task tips --tests 50 --jobs 4";
    const pid_t crosscheck = fork();
    ASSERT_GE(crosscheck, 0) << std::strerror(errno);
    if (crosscheck == 0) {
      setenv("TMPDIR", scratch.c_str(), 1);
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1), dup2(fd, 2);
      execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Watch its tree until the three sleepers run (a backstop of 300 s for a loaded machine).
    std::map<pid_t, Seen> seen;
    int sleepers = 0;
    for (int waited = 0; waited < 30000 && sleepers < 3; ++waited) {
      note_tree(crosscheck, seen);
      sleepers = 0;
      for (const auto& [pid, s] : seen)
        if (executable_of(pid) == FIXTURE && look_up(pid)) ++sleepers;
      if (sleepers < 3) usleep(10000);
    }
    note_tree(crosscheck, seen);
    for (int i = 0; i < signals; ++i) kill(crosscheck, SIGTERM);
    int status = 0;
    while (waitpid(crosscheck, &status, 0) < 0 && errno == EINTR) {
    }
    // What is left of it, looked at the moment it ended: orphans that came back here and still
    // run, and any process seen in its tree that still runs. An orphan that has ended (a
    // trampoline the cross-checker did not reap before its forced exit) is only an exit status
    // nobody collected: it is reaped below, not counted.
    std::vector<pid_t> orphans;
    process_tree::children_of(getpid(), orphans);
    std::string left;
    for (const pid_t pid : orphans)
      if (const auto now = look_up(pid); now && now->state != 'Z')
        left += " " + std::to_string(pid) + " " + executable_of(pid) + " state " + now->state + " (an orphan of the run);";
    for (const auto& [pid, s] : seen) {
      const auto now = look_up(pid);
      if (now && now->start == s.start && now->state != 'Z' && std::find(orphans.begin(), orphans.end(), pid) == orphans.end())
        left += " " + std::to_string(pid) + " " + executable_of(pid) + " state " + now->state + ";";
    }
    std::ifstream log_in(log);
    const std::string output((std::istreambuf_iterator<char>(log_in)), std::istreambuf_iterator<char>());
    EXPECT_GE(sleepers, 3) << "the sleepers never ran: " << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "wait status " << status << ": " << output;
    EXPECT_EQ(left, "") << "outlived the cross-checker:" << left;
    EXPECT_TRUE(fs::is_empty(scratch)) << "a run's folder outlived the cross-checker in " << scratch;
    // Whatever outlived it is ended here: everything below this process now is the run's (the
    // cross-checker has been reaped), an orphan that comes back later included.
    std::vector<pid_t> below;
    for (;;) {
      process_tree::kill_below(getpid(), below);
      const pid_t reaped = waitpid(-1, nullptr, WNOHANG);
      if (reaped > 0) continue;
      if (reaped < 0 && errno == ECHILD) break;
      usleep(1000);
    }
  }
}

}  // namespace
