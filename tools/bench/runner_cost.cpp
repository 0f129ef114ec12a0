// The runner's own cost per run: runner::run of a program against a bare posix_spawn + waitpid of
// the same program on the same input, in alternating runs (so that a change of load touches both
// sides alike), many times; the medians of both sides' wall time and CPU time.
//
//   bench --runner-cost [--out DIR] [--quick]       writes DIR/runner-cost.md
//
// The program is tips_sorted on a 3-line tips input: a run that does almost nothing, so that what
// the runner adds (its folder, the trampoline, the watch, reading back the files) shows at full
// size. The runner runs it under the limits the cross-checker sets (a CPU limit, a memory limit,
// the idle watch, an address-space limit), so that its sampling is switched on as in a real run.
// CPU time is everything the caller spends on a run: its own user + system time (getrusage
// RUSAGE_SELF) and that of every process it started and reaped (RUSAGE_CHILDREN): the bare side's
// program; the runner's trampoline, the program and anything they started.
//
// Then the whole tool's path, when the cross-checker is built beside this tool: the CPU time of
// `crosscheck --replay FILE --repeat 600 --jobs 1 --only tips_sorted --task tips` (its start, its
// judging of every run and its end included) over 600, against a block of 600 bare runs right
// before it, in kRounds alternating rounds; the medians of the rounds' per-run figures.
// Cost: 2 x kRuns runs of a few milliseconds, then 2 x kRounds x 600 (about 5 s and 15 s; a tenth
// of that in quick mode).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "driver.h"
#include "figures.h"
#include "fit.h"
#include "runner.h"

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 301;
constexpr int kQuickRuns = 31;
constexpr int kRounds = 5;
constexpr int kQuickRounds = 1;
constexpr int kRepeats = 600;  // the cross-checker's runs in one round (its --repeat)
constexpr int kQuickRepeats = 60;
const char kProgram[] = "tips_sorted";
const char kInput[] = "2\n1 3\n2 2\n";

// CPU seconds the caller and its reaped children have used so far.
double cpu_used() {
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) + seconds(children.ru_stime);
}

struct Cost {
  std::vector<double> wall, cpu;  // seconds, one per run
};

// Times `one_run` once into `cost`; false when the run failed.
template <typename Run>
bool timed(Cost& cost, Run one_run) {
  const double cpu_before = cpu_used();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = one_run();
  cost.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  cost.cpu.push_back(cpu_used() - cpu_before);
  return ok;
}

// The bare side: posix_spawn in `folder` (which holds the input), standard streams on /dev/null,
// waitpid. True when the program exited with status 0.
bool bare_run(const std::string& program, const std::string& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string milliseconds(double seconds) { return tools::significant(seconds * 1000) + " ms"; }

// Runs `argv` with its standard streams on /dev/null and waits; its exit status, or -1.
int run_tool(std::vector<std::string> argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The cross-checker built beside this tool, or nothing.
std::optional<std::string> crosscheck_beside() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const fs::path crosscheck = self.parent_path() / "crosscheck";
  if (!is_runnable(crosscheck.string())) return std::nullopt;
  return crosscheck.string();
}

// The table's rows for the whole tool's path (see the header), or "" with a line on standard
// error when the cross-checker is not built here; -1 in `status` when a run failed.
std::string through_the_crosscheck(const Context& ctx, const std::string& program, const fs::path& bare_folder, int& status) {
  status = 0;
  const auto crosscheck = crosscheck_beside();
  if (!crosscheck) {
    std::cerr << "bench: no crosscheck beside this tool: the runner's cost through it is not measured\n";
    return "";
  }
  const fs::path input = bare_folder / "replay.in";
  std::ofstream(input) << kInput;
  const int rounds = ctx.options.quick ? kQuickRounds : kRounds;
  const int repeats = ctx.options.quick ? kQuickRepeats : kRepeats;
  const std::vector<std::string> argv = {*crosscheck, "--programs", ctx.options.programs, "--replay", input.string(), "--repeat",
                                         std::to_string(repeats), "--jobs", "1", "--only", kProgram, "--task", "tips"};
  std::vector<double> bare_wall, bare_cpu, tool_wall, tool_cpu;
  for (int round = 0; round < rounds; ++round) {
    stop_if_requested();
    Cost bare, tool;
    const auto block = [&] {
      for (int i = 0; i < repeats; ++i)
        if (!bare_run(program, bare_folder.string())) return false;
      return true;
    };
    if (!timed(bare, block) || !timed(tool, [&] { return run_tool(argv) == 0; })) {
      std::cerr << "bench: " << kProgram << " failed on the runner-cost input, bare or through " << *crosscheck << "\n";
      status = -1;
      return "";
    }
    bare_wall.push_back(bare.wall[0] / repeats), bare_cpu.push_back(bare.cpu[0] / repeats);
    tool_wall.push_back(tool.wall[0] / repeats), tool_cpu.push_back(tool.cpu[0] / repeats);
  }
  std::vector<double> ratio;
  for (std::size_t i = 0; i < tool_cpu.size(); ++i) ratio.push_back(tool_cpu[i] / bare_cpu[i]);
  std::ostringstream rows;
  rows << "| bare, in blocks of " << repeats << " | " << milliseconds(median(bare_wall)) << " | " << milliseconds(median(bare_cpu)) << " |\n"
       << "| crosscheck --replay --repeat " << repeats << " --jobs 1, per run | " << milliseconds(median(tool_wall)) << " | "
       << milliseconds(median(tool_cpu)) << " |\n"
       << "| crosscheck / bare | " << tools::significant(median(tool_wall) / median(bare_wall)) << "x | "
       << tools::significant(median(tool_cpu) / median(bare_cpu)) << "x (rounds: ";
  for (std::size_t i = 0; i < ratio.size(); ++i) rows << (i ? ", " : "") << tools::significant(ratio[i]) << "x";
  rows << ") |\n";
  return rows.str();
}

}  // namespace

int measure_runner_cost(Context& ctx) {
  const std::string program = program_path(ctx, kProgram);
  if (!is_runnable(program)) {
    std::cerr << "bench: " << kProgram << " is not built in " << ctx.options.programs << "\n";
    return 1;
  }
  const fs::path bare_folder = fs::path(ctx.scratch) / "runner-cost";
  fs::create_directories(bare_folder);
  std::ofstream(bare_folder / "tips.in") << kInput;

  runner::Folder folder;
  folder.files["tips.in"] = kInput;
  runner::Limits limits;  // as the cross-checker sets them for a small test
  limits.cpu_seconds = 1;
  limits.wall_seconds = 34;
  limits.idle_seconds = 10;
  limits.memory_bytes = std::int64_t{256} << 20;
  limits.address_space_bytes = 2 * limits.memory_bytes + (std::int64_t{1} << 30);

  std::string runner_answer;
  const auto runner_run = [&] {
    const runner::Result r = runner::run(program, folder, limits);
    runner_answer = r.file("tips.out").value_or("(no tips.out)");
    return r.exited_with(0);
  };
  const auto bare = [&] { return bare_run(program, bare_folder.string()); };

  const int runs = ctx.options.quick ? kQuickRuns : kRuns;
  Cost bare_cost, runner_cost;
  timed(bare_cost, bare);  // warm-ups, not counted
  timed(runner_cost, runner_run);
  bare_cost = runner_cost = Cost{};
  for (int i = 0; i < runs; ++i) {
    stop_if_requested();
    if (!timed(bare_cost, bare) || !timed(runner_cost, runner_run)) {
      std::cerr << "bench: " << kProgram << " failed on the runner-cost input\n";
      return 1;
    }
  }
  std::ifstream bare_out(bare_folder / "tips.out");
  const std::string bare_answer((std::istreambuf_iterator<char>(bare_out)), std::istreambuf_iterator<char>());
  if (bare_answer.empty() || bare_answer != runner_answer) {
    std::cerr << "bench: " << kProgram << " answered \"" << runner_answer << "\" through the runner and \"" << bare_answer
              << "\" when started bare\n";
    return 1;
  }

  int tool_status = 0;
  const std::string tool_rows = through_the_crosscheck(ctx, program, bare_folder, tool_status);
  if (tool_status != 0) return 1;

  const double bare_wall = median(bare_cost.wall), bare_cpu = median(bare_cost.cpu);
  const double runner_wall = median(runner_cost.wall), runner_cpu = median(runner_cost.cpu);
  std::ostringstream table;
  table << "| per run | wall time | CPU time |\n|---|---|---|\n"
        << "| bare posix_spawn + waitpid | " << milliseconds(bare_wall) << " | " << milliseconds(bare_cpu) << " |\n"
        << "| runner::run | " << milliseconds(runner_wall) << " | " << milliseconds(runner_cpu) << " |\n"
        << "| runner / bare | " << tools::significant(runner_wall / bare_wall) << "x | "
        << tools::significant(runner_cpu / bare_cpu) << "x |\n"
        << tool_rows;
  std::cout << "\n== the runner's cost per run (" << kProgram << ", 3-line input, medians of " << runs << " runs each)\n"
            << table.str();

  const fs::path out = fs::path(ctx.options.out) / "runner-cost.md";
  std::error_code error;
  fs::create_directories(ctx.options.out, error);
  std::ofstream md(out);
  md << "# The runner's cost per run\n\n"
     << "`" << ctx.info.command << "`, " << ctx.info.date << "; " << ctx.info.cpu_model << ", " << ctx.info.cpus
     << " CPUs usable, running on " << ctx.info.cpu << "; load " << ctx.info.load_before << " before, "
     << load_average() << " after.\n\n"
     << kProgram << " on a 3-line tips input, " << runs << " runs on each side in alternation; medians. The bare side "
     << "starts the program with posix_spawn in a folder that holds the input and waits with waitpid. The runner "
     << "side is runner::run with a CPU limit, a memory limit, the idle watch and an address-space limit: a fresh "
     << "folder, the trampoline, the watch, reading back every file and removing the folder. CPU time is the "
     << "caller's own and that of every process it reaped.\n\n"
     << (tool_rows.empty() ? ""
                           : "Through the whole tool: `crosscheck --replay FILE --repeat N --jobs 1 --only " + std::string(kProgram) +
                                 " --task tips` on the same input (its start, its judging of every run and its end included), "
                                 "its CPU time over N, against a block of N bare runs right before it; " +
                                 std::to_string(ctx.options.quick ? kQuickRounds : kRounds) + " rounds, medians (each round's ratio in brackets).\n\n")
     << table.str();
  md.flush();
  if (!md) {
    std::cerr << "bench: cannot write " << out.string() << "\n";
    return 1;
  }
  std::cout << "results: " << out.string() << "\n";
  return 0;
}

}  // namespace bench
