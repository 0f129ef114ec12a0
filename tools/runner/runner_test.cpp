// The runner's own behaviour, on a fixture program whose mode is set by a file in its folder.
#include "runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The runs' wall clock is a backstop only (the runner's default, 600 s), except where a test is
// about the backstop itself.
runner::Result run_fixture(const std::string& mode, runner::Folder folder = {}, double wall_seconds = runner::Limits{}.wall_seconds,
                           double cpu_seconds = 0) {
  folder.files["mode"] = mode;
  runner::Limits limits;
  limits.wall_seconds = wall_seconds;
  limits.cpu_seconds = cpu_seconds;
  return runner::run(FIXTURE, folder, limits);
}

runner::Result run_fixture_with(const std::string& mode, const runner::Limits& limits) {
  runner::Folder folder;
  folder.files["mode"] = mode;
  return runner::run(FIXTURE, folder, limits);
}

// The sanitized fixture reserves terabytes of address space: it cannot run under RLIMIT_AS.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Points TMPDIR (the runner's scratch root) at `dir` for the life of the object.
struct ScopedTmpdir {
  std::optional<std::string> old;
  explicit ScopedTmpdir(const std::string& dir) {
    if (const char* value = std::getenv("TMPDIR")) old = value;
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~ScopedTmpdir() {
    if (old) setenv("TMPDIR", old->c_str(), 1);
    else unsetenv("TMPDIR");
  }
};

std::string make_temporary_folder() {
  std::string pattern = (fs::temp_directory_path() / "runner-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  return pattern;
}

// True once `pid` has ended: no such process, or a zombie nobody reaped yet.
bool process_ended(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const std::size_t close_paren = text.rfind(')');
  return close_paren != std::string::npos && close_paren + 2 < text.size() && text[close_paren + 2] == 'Z';
}

// A /bin/sh script in a folder of its own, removed with the object; `fixture` in its text stands
// for the fixture's path, and the script runs in the run's folder (where "pid" files land).
struct Script {
  std::string folder = make_temporary_folder();
  std::string path = folder + "/run.sh";
  explicit Script(const std::string& body, const std::string& name = "run.sh") : path(folder + "/" + name) {
    std::ofstream(path) << "#!/bin/sh\nfixture=" << FIXTURE << "\n" << body;
    fs::permissions(path, fs::perms::owner_all);
  }
  ~Script() { fs::remove_all(folder); }
};

runner::Result run_script(const Script& script, const runner::Limits& limits) {
  return runner::run(script.path, runner::Folder{}, limits);
}

// The pid a fixture wrote to "pid" in the run's folder, or 0.
long written_pid(const runner::Result& r) {
  long pid = 0;
  std::istringstream(r.file("pid").value_or("")) >> pid;
  return pid;
}

TEST(Runner, ReportsStatusStreamsAndEveryFileLeftBehind) {
  runner::Folder folder;
  folder.files["in"] = std::string("a\0b\n", 4);
  auto r = run_fixture("write", folder);
  EXPECT_TRUE(r.exited_with(0)) << r.how_it_ended();
  EXPECT_EQ(r.standard_output, "hi\n");
  EXPECT_EQ(r.standard_error, "hi\n");
  EXPECT_EQ(r.file("out"), std::string("a\0b\n", 4));
  EXPECT_EQ(r.file("in"), std::string("a\0b\n", 4));
  EXPECT_FALSE(r.file("missing").has_value());
  EXPECT_EQ(r.files.size(), 3u);  // mode, in, out
}

// Every figure in three significant figures; a time-out shows at least its limit.
TEST(Runner, HowItEndedShowsThreeSignificantFiguresAndATimeOutAtLeastItsLimit) {
  runner::Result r;
  r.timed_out = r.out_of_cpu = true;
  r.cpu_limit_seconds = 2;
  r.cpu_seconds = 1.99778;
  EXPECT_EQ(r.how_it_ended(), "CPU time limit (2.00 s of CPU)");
  r.cpu_seconds = 2.0468;
  EXPECT_EQ(r.how_it_ended(), "CPU time limit (2.05 s of CPU)");
  r.out_of_cpu = false;
  r.wall_seconds = 40.02;
  EXPECT_EQ(r.how_it_ended(), "wall-clock limit (40.0 s)");
  r = runner::Result{};
  r.idle = true;
  r.cpu_seconds = 0.0123;
  r.wall_seconds = 10.14;
  EXPECT_EQ(r.how_it_ended(), "idle (0.0123 s of CPU in 10.1 s)");
  r = runner::Result{};
  r.out_of_memory = true;
  r.memory_limit_bytes = 64 << 20;
  r.peak_rss_kib = 700 * 1024 + 200;
  EXPECT_EQ(r.how_it_ended(), "memory limit (700 MiB resident, limit 64.0 MiB)");
  r.memory_limit_bytes = 0;
  r.address_space_limit_bytes = std::int64_t{3} << 30;
  EXPECT_EQ(r.how_it_ended(), "memory limit (an allocation failed under the 3070 MiB address-space limit)");
}

TEST(Runner, ReportsSignalsStatusesAndTimeouts) {
  auto aborted = run_fixture("abort");
  EXPECT_FALSE(aborted.exited);
  EXPECT_EQ(aborted.signal, SIGABRT);
  EXPECT_TRUE(run_fixture("exit3").exited_with(3));
  // The wall clock is only a backstop: it ends a spinner, whatever CPU time the spinner got.
  auto spun = run_fixture("spin", {}, 0.3);
  EXPECT_TRUE(spun.timed_out);
  EXPECT_FALSE(spun.out_of_cpu);
  EXPECT_EQ(spun.signal, SIGKILL);
}

// Regression: limits used to be wall-clock only, so a correct program failed on a busy machine.
// The CPU limit ends a spinner after the CPU time it was given, however long that takes on the
// clock, and a program that stays within its CPU time is never stopped by the load.
// The spinner is ended by a sample of its time, or by the kernel's SIGXCPU backstop when the
// runner is starved: either is a time-out, never a crash.
TEST(Runner, CpuLimitEndsASpinnerWhateverTheLoad) {
  auto spun = run_fixture("spin", {}, 600, 1);
  EXPECT_TRUE(spun.timed_out);
  EXPECT_TRUE(spun.out_of_cpu) << spun.how_it_ended();
  // Ended by its CPU limit, not the wall backstop. How much CPU the clock shows at that moment is
  // the kernel's accounting (0.90 s was seen for a 1 s limit), so no figure is asserted.
  EXPECT_LT(spun.wall_seconds, 600.0);
  EXPECT_NE(spun.how_it_ended().find("CPU time limit"), std::string::npos) << spun.how_it_ended();
  auto quick = run_fixture("exit3", {}, 600, 1);
  EXPECT_TRUE(quick.exited_with(3)) << quick.how_it_ended();
  EXPECT_FALSE(quick.timed_out);
}

TEST(Runner, NeverFollowsLinksAndKeepsDirectoriesApart) {
  runner::Folder folder;
  folder.links["out"] = "/dev/full";
  folder.directories.push_back("sub");
  auto r = run_fixture("exit3", folder);
  EXPECT_FALSE(r.file("out").has_value());
  EXPECT_EQ(r.others.size(), 2u);
}

TEST(Runner, MeasuresPeakMemoryAndGivesTheStackReserve) {
  auto r = run_fixture("eat");
  EXPECT_TRUE(r.exited_with(0)) << r.how_it_ended();
  EXPECT_GE(r.peak_rss_kib, 64 * 1024);
  EXPECT_TRUE(run_fixture("stack").exited_with(0)) << "50 MiB of recursion needs the 256 MiB stack reserve";
}

// Regression: a child forked from a large caller used to report the caller's resident size as
// its own peak, since Linux carries the high-water mark across exec.
TEST(Runner, PeakMemoryIsTheProgramsOwnEvenWhenTheCallerIsLarge) {
  std::vector<char> ballast(256u << 20);
  std::memset(ballast.data(), 1, ballast.size());
  auto r = run_fixture("exit3");
  EXPECT_TRUE(r.exited_with(3));
  EXPECT_LT(r.peak_rss_kib, 64 * 1024) << "caller holds " << ballast.size() / 1024 << " KiB";
  EXPECT_EQ(ballast[4096], 1);
}

}  // namespace

namespace {

TEST(Runner, ConnectsStandardInputToAFileOfTheFolder) {
  runner::Folder folder;
  folder.files["in"] = std::string("a\0b\n", 4);
  folder.standard_input = "in";
  auto r = run_fixture("cat", folder);
  EXPECT_TRUE(r.exited_with(0)) << r.how_it_ended();
  EXPECT_EQ(r.standard_output, std::string("a\0b\n", 4));
  EXPECT_EQ(run_fixture("cat").standard_output, "") << "standard input is /dev/null by default";
  folder.standard_input = "missing";
  EXPECT_THROW(run_fixture("cat", folder), std::invalid_argument);
}

// The memory limit is judged while the program runs (it is killed as soon as a sample exceeds
// it), on its measured peak once it ended, and on an allocation failed under the address-space
// limit.
TEST(Runner, MemoryLimit) {
  struct Case {
    const char* mode;
    std::int64_t memory_bytes;
    std::int64_t address_space_bytes;
    bool out_of_memory;
    const char* ended;  // part of how_it_ended()
  };
  const Case cases[] = {
      // grows to 2 GiB and exits 0 unless it is killed on the way
      {"grow", 64 << 20, 0, true, "resident, limit 64.0 MiB)"},
      // touches 64 MiB and exits 0: killed, or judged on its peak once it ended
      {"eat", 16 << 20, 0, true, "resident, limit 16.0 MiB)"},
      {"eat", std::int64_t{1} << 30, 0, false, "exit 0"},
      // the 64 MiB allocation fails (std::bad_alloc, abort)
      {"eat", 0, 32 << 20, true, "memory limit (an allocation failed under the 32.0 MiB address-space limit)"},
      {"eat", 0, std::int64_t{1} << 30, false, "exit 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " memory " + std::to_string(c.memory_bytes) + " address space " + std::to_string(c.address_space_bytes));
    if (kSanitized && c.address_space_bytes > 0) continue;
    runner::Limits limits;
    limits.memory_bytes = c.memory_bytes;
    limits.address_space_bytes = c.address_space_bytes;
    const auto r = run_fixture_with(c.mode, limits);
    EXPECT_EQ(r.out_of_memory, c.out_of_memory) << r.how_it_ended();
    EXPECT_NE(r.how_it_ended().find(c.ended), std::string::npos) << r.how_it_ended();
    EXPECT_FALSE(r.timed_out);
  }
  // Killed on the way, long before its 2 GiB, and its peak is at least what was sampled.
  runner::Limits limits;
  limits.memory_bytes = 64 << 20;
  const auto grown = run_fixture_with("grow", limits);
  EXPECT_EQ(grown.signal, SIGKILL) << grown.how_it_ended();
  EXPECT_GT(grown.peak_rss_kib, 64 * 1024);
  EXPECT_LT(grown.peak_rss_kib, 1024 * 1024);
}

TEST(Runner, AllocationFailureIsNamedByTheStandardError) {
  for (const char* text : {"terminate called after throwing an instance of 'std::bad_alloc'\n", "MemoryError\n",
                           "x: Cannot allocate memory\n", "fatal error: runtime: cannot allocate memory\n"})
    EXPECT_TRUE(runner::allocation_failed(text)) << text;
  EXPECT_FALSE(runner::allocation_failed("tips: tips.in: the file ends after 2 of 5 pairs\n"));
}

// A program that waits (sleep, a blocked read) is stopped as idle, not left to the wall-clock
// backstop; a spinner is never idle, whatever its limits.
TEST(Runner, IdleProgramsAreStoppedAndBusyOnesAreNot) {
  struct Case {
    const char* mode;
    double cpu_seconds;
    bool idle;
  };
  for (const Case& c : {Case{"sleep", 0, true}, Case{"read", 0, true}, Case{"spin", 3, false}}) {
    SCOPED_TRACE(c.mode);
    runner::Limits limits;
    limits.idle_seconds = 1;
    limits.cpu_seconds = c.cpu_seconds;
    limits.wall_seconds = 600;  // a backstop: the spinner ends on its CPU time
    const auto r = run_fixture_with(c.mode, limits);
    EXPECT_EQ(r.idle, c.idle) << r.how_it_ended();
    EXPECT_EQ(r.out_of_cpu, !c.idle) << r.how_it_ended();
    EXPECT_EQ(r.timed_out, !c.idle) << "idle is not a time-out; " << r.how_it_ended();
    if (c.idle) {
      EXPECT_EQ(r.how_it_ended().rfind("idle (0", 0), 0u) << r.how_it_ended();
    }
  }
}

// Loaded machine, no false failure: a program that waits for a CPU is ready to run (state R), not
// idle, however little CPU it gets. Twice as many spinners as CPUs, bounded in time and killed
// after 3 s; the program runs at nice 19 meanwhile (set on the thread that starts it, which its
// processes inherit), so it gets well under 2% of a CPU, as on a machine far busier than this one.
// It needs 0.2 s of CPU, so it finishes only after the spinners are gone (or, beside a load that
// stays, such as tools/runner/under_load.sh, after some tens of seconds at under 1% of a CPU, or
// minutes on a machine loaded already).
TEST(Runner, LoadNeverMakesACorrectProgramIdle) {
  std::vector<pid_t> spinners;
  const long cpus = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
  for (long i = 0; i < 2 * cpus; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      volatile unsigned long spins = 0;
      while (std::chrono::steady_clock::now() < end)
        for (int k = 0; k < 100000; ++k) spins = spins + 1;
      _exit(0);
    }
    spinners.push_back(pid);
  }
  runner::Result r;
  std::thread starved([&r] {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);  // this thread only
    runner::Limits limits;
    limits.idle_seconds = 1;
    limits.wall_seconds = 1200;  // a backstop: at nice 19 beside busy loops it gets well under 1% of a CPU
    r = run_fixture_with("work 0.2", limits);
  });
  std::this_thread::sleep_for(std::chrono::seconds(3));
  for (const pid_t pid : spinners) kill(pid, SIGKILL);
  for (const pid_t pid : spinners) waitpid(pid, nullptr, 0);
  starved.join();
  EXPECT_TRUE(r.exited_with(0)) << r.how_it_ended() << " after " << r.wall_seconds << " s";
  EXPECT_FALSE(r.idle);
}

// stop_all() from another thread ends a run in progress: run() throws Stopped, the program is
// gone, and so is the run's folder; later runs throw Stopped until the runner is resumed.
TEST(Runner, StopAllEndsEveryRunAndRemovesItsFolder) {
  const std::string scratch = make_temporary_folder();
  {
    const ScopedTmpdir tmpdir(scratch);
    long program_pid = 0;
    std::thread stopper([&] {
      // The sleeping fixture writes its pid into its folder: wait for it, then stop everything.
      for (int tries = 0; tries < 60000 && program_pid == 0; ++tries) {  // a backstop of 300 s
        for (const auto& entry : fs::directory_iterator(scratch)) {
          long pid = 0;
          if (std::ifstream(entry.path() / "pid") >> pid) program_pid = pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      runner::stop_all();
    });
    EXPECT_THROW(run_fixture("sleep"), runner::Stopped);
    stopper.join();
    ASSERT_GT(program_pid, 0) << "the fixture never wrote its pid";
    for (int tries = 0; tries < 6000 && !process_ended(program_pid); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(process_ended(program_pid)) << "pid " << program_pid;
    EXPECT_TRUE(fs::is_empty(scratch)) << "the run's folder was left in " << scratch;
    EXPECT_THROW(run_fixture("exit3"), runner::Stopped);
    runner::resume_for_tests();
    EXPECT_TRUE(run_fixture("exit3").exited_with(3));
  }
  fs::remove_all(scratch);
}

// A small tmpfs, mounted for the test and unmounted (lazily, whatever happened) at the end.
struct SmallDisk {
  std::string path = make_temporary_folder();
  bool mounted = false;
  std::string why;
  explicit SmallDisk(const char* size) {
    mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    if (!mounted) why = "cannot mount a tmpfs on " + path + ": " + std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
    rmdir(path.c_str());
  }
};

// A full scratch disk is the runner's trouble, never the program's: run() and check_scratch()
// throw SetupError naming the path and the reason, and a program whose writes filled the disk is
// not judged.
TEST(Runner, AFullScratchDiskIsASetupError) {
  const SmallDisk disk("4m");
  if (!disk.mounted) GTEST_SKIP() << disk.why << " (needs root)";
  const ScopedTmpdir tmpdir(disk.path);
  EXPECT_NO_THROW(runner::check_scratch());

  try {
    const auto r = run_fixture("fill");
    ADD_FAILURE() << "judged as " << r.how_it_ended() << ": " << r.standard_error;
  } catch (const runner::SetupError& error) {
    EXPECT_EQ(std::string(error.what()), "the scratch folder " + disk.path + " is full: No space left on device");
  }
  EXPECT_TRUE(fs::is_empty(disk.path)) << "the run's folder was left behind";

  {  // fill the disk from here, then every step that writes fails with the path and the reason
    std::ofstream ballast(disk.path + "/ballast", std::ios::binary);
    const std::string block(64 << 10, 'x');
    while (ballast.write(block.data(), static_cast<std::streamsize>(block.size())) && ballast.flush()) {
    }
  }
  try {
    run_fixture("exit3");
    ADD_FAILURE() << "ran on a full disk";
  } catch (const runner::SetupError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("cannot write " + disk.path + "/runner-", 0), 0u) << message;
    EXPECT_NE(message.find("/mode: No space left on device"), std::string::npos) << message;
  }
  try {
    runner::check_scratch();
    ADD_FAILURE() << "check_scratch passed on a full disk";
  } catch (const runner::SetupError& error) {
    EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos) << error.what();
  }
  fs::remove(disk.path + "/ballast");
  EXPECT_TRUE(fs::is_empty(disk.path)) << "a folder was left behind";
}

// Regression: a run used to be judged as one process. A shell waiting for a child that computes
// was judged idle ("0.02 s of CPU in 10.1 s"), its child's CPU time was not counted, and the
// child was not stopped at the limit. Now the tree's CPU time counts, a CPU limit ends the tree as
// a time-out, one shell deep or two, and the busy child keeps the run from being idle.
TEST(Runner, AShellWaitingForABusyChildIsTimedOutNotIdle) {
  const Script inner("\"$fixture\" spin\necho \"spin ended: $?\" >&2\n", "inner.sh");
  const Script one_deep("\"$fixture\" spin\necho \"spin ended: $?\" >&2\n");
  const Script two_deep("\"" + inner.path + "\"\necho \"inner ended: $?\" >&2\n");
  for (const Script* script : {&one_deep, &two_deep}) {
    SCOPED_TRACE(script == &one_deep ? "one shell deep" : "two shells deep");
    runner::Limits limits;
    limits.cpu_seconds = 1;
    limits.idle_seconds = 0.5;
    limits.wall_seconds = 600;
    const auto r = run_script(*script, limits);
    EXPECT_TRUE(r.out_of_cpu) << r.how_it_ended();
    EXPECT_FALSE(r.idle) << r.how_it_ended();
    EXPECT_GT(r.cpu_seconds, 0.5) << "the child's CPU time is the run's; " << r.how_it_ended();
    EXPECT_EQ(r.how_it_ended().rfind("CPU time limit (", 0), 0u) << r.how_it_ended();
  }
  // A child that computed and ended: its CPU time is the run's too.
  const Script worker("\"$fixture\" work\nexit $?\n");
  runner::Limits limits;
  limits.wall_seconds = 600;
  const auto worked = run_script(worker, limits);
  EXPECT_TRUE(worked.exited_with(0)) << worked.how_it_ended();
  EXPECT_GE(worked.cpu_seconds, 0.99) << "the fixture computes for 1 s of CPU time";
}

// Regression: a program that ignores SIGCHLD has its children reaped by the kernel, and their CPU
// time then shows in no figure of the tree, its own cutime included: such a run was reported with
// about none of the child's 1 s of CPU. The reported time is never below what a sample saw (the
// child is sampled for 2 s after it computed, so a sample sees all of its time).
TEST(Runner, AChildReapedByTheKernelKeepsItsCpuTime) {
  runner::Limits limits;
  limits.cpu_seconds = 600;  // switches the sampling on
  limits.wall_seconds = runner::backstop_seconds(limits.cpu_seconds);
  const auto r = run_fixture_with("ignore", limits);
  EXPECT_TRUE(r.exited_with(0)) << r.how_it_ended();
  EXPECT_GE(r.cpu_seconds, 0.99) << "the child computes for 1 s of CPU time";
}

// The memory limit holds for the tree: a child's allocation behind a shell is the run's.
TEST(Runner, AChildsMemoryIsTheRuns) {
  const Script grower("\"$fixture\" grow\nexit $?\n");
  runner::Limits limits;
  limits.memory_bytes = 64 << 20;
  limits.wall_seconds = 600;
  const auto r = run_script(grower, limits);
  EXPECT_TRUE(r.out_of_memory) << r.how_it_ended();
  EXPECT_NE(r.how_it_ended().find("resident, limit 64.0 MiB)"), std::string::npos) << r.how_it_ended();
  EXPECT_FALSE(r.timed_out);
}

// Regression: a process that shares its parent's address space (LeakSanitizer's tracer, started
// at every sanitized program's exit) had its resident pages counted again, so the tree's total
// read twice the memory: buckets_gridset's 498 MiB under the sanitizers was judged as 995 MiB.
TEST(Runner, AnAddressSpaceSharedWithAChildIsCountedOnce) {
  runner::Limits limits;
  limits.memory_bytes = 100 << 20;  // 64 MiB held; counted twice it would be past the limit
  limits.wall_seconds = 600;
  const auto r = run_fixture_with("share", limits);
  EXPECT_TRUE(r.exited_with(0)) << r.how_it_ended();
  EXPECT_FALSE(r.out_of_memory) << r.how_it_ended();
  EXPECT_LT(r.peak_rss_kib, 100 << 10) << r.how_it_ended();
}

// Regression: a child that sleeps used to outlive the run, and the run waited for it. Now the
// tree is idle once nothing in it runs, and the sleeper is ended with the run.
TEST(Runner, ASleepingChildMakesTheRunIdleAndIsEnded) {
  const Script sleeper("\"$fixture\" sleep\nexit $?\n");
  runner::Limits limits;
  limits.idle_seconds = 1;
  limits.wall_seconds = 600;
  const auto r = run_script(sleeper, limits);
  EXPECT_TRUE(r.idle) << r.how_it_ended();
  EXPECT_FALSE(r.timed_out);
  const long pid = written_pid(r);
  ASSERT_GT(pid, 0) << "the fixture never wrote its pid";
  EXPECT_TRUE(process_ended(pid)) << "pid " << pid << " outlived the run";
}

// Regression: a background child of a program that passed used to go on running after the run.
// Now every process of the tree ends with the run, however it ended: a child left in the
// background, one that left its session (setsid) and was orphaned, and one that holds the
// standard output open, which never keeps the run waiting, whether the streams are captured
// straight into files or relayed through pipes (under a file-size limit).
TEST(Runner, EveryProcessLeftBehindEndsWithTheRun) {
  const Script background("\"$fixture\" sleep &\nuntil [ -s pid ]; do :; done\necho done\n");
  const Script detached("\"$fixture\" detach\necho done\n");
  struct Case {
    const char* what;
    const Script* script;
    std::optional<std::int64_t> file_size_bytes;
  };
  for (const Case& c : {Case{"background child", &background, std::nullopt},
                        Case{"background child, streams through pipes", &background, 1 << 20},
                        Case{"child in a session of its own", &detached, std::nullopt}}) {
    SCOPED_TRACE(c.what);
    runner::Limits limits;
    limits.wall_seconds = 300;  // a backstop below the child's 600 s of sleep
    limits.file_size_bytes = c.file_size_bytes;
    const auto r = run_script(*c.script, limits);
    EXPECT_TRUE(r.exited_with(0)) << r.how_it_ended();
    EXPECT_EQ(r.standard_output, "done\n");
    const long pid = written_pid(r);
    ASSERT_GT(pid, 0) << "the fixture never wrote its pid";
    EXPECT_TRUE(process_ended(pid)) << "pid " << pid << " outlived the run";
  }
}

// A file-size limit makes a write fail (EFBIG, not a signal), so the program reports it; 0 lets
// no byte be written. Its standard error still gets through.
TEST(Runner, FileSizeLimitMakesAWriteFail) {
  for (const std::int64_t limit : {std::int64_t{0}, std::int64_t{100000}}) {
    SCOPED_TRACE(limit);
    runner::Limits limits;
    limits.file_size_bytes = limit;
    const auto r = run_fixture_with("fill", limits);
    EXPECT_TRUE(r.exited_with(1)) << r.how_it_ended();
    EXPECT_EQ(r.standard_error, "runner_fixture: big: " + std::string(std::strerror(EFBIG)) + "\n");
    EXPECT_EQ(r.file("big").value_or("(none)").size(), static_cast<std::size_t>(limit));
  }
}

}  // namespace
