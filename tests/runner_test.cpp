// The runner's own behaviour, on a fixture program whose mode is set by a file in its folder.
#include "runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <vector>

namespace {

runner::Result run_fixture(const std::string& mode, runner::Folder folder = {}, double wall_seconds = 20,
                           double cpu_seconds = 0) {
  folder.files["mode"] = mode;
  runner::Limits limits;
  limits.wall_seconds = wall_seconds;
  limits.cpu_seconds = cpu_seconds;
  return runner::run(FIXTURE, folder, limits);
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
// A whole-second limit ends the spinner by SIGXCPU, whose measured time may read a hair below it:
// still a time-out, never a crash.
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
