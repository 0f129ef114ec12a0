// crosscheck: runs the programs of each task on the bundled examples, generated valid inputs and
// malformed ones, and judges every run alone against the validator and the reference judge (the
// checker for zentrofa). `crosscheck --help` explains every flag; README shows the whole flow.
//
// Files: options.cpp (the command line), judge.cpp (running and judging one program on one
// input), phases.cpp (examples, random tests, replay), shrink.cpp, mutations.cpp (malformed inputs,
// as a table), report.cpp (failures and the summary), tasks.cpp (cost classes, inputs taken apart),
// results.cpp (the records of a run, their file, --merge), html.cpp (the report page).
//
// Cost: the budget (--seconds, or --tests) bounds the random tests; every run is bounded by its
// CPU-time limit and every shrink by its own deadline. Memory: the inputs of the tests in flight.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "session.h"

namespace fs = std::filesystem;

namespace xc {
namespace {

std::string names(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& n : list) out += (out.empty() ? "" : ", ") + n;
  return out;
}

[[noreturn]] void nothing_to_check(const std::string& why) {
  std::printf("crosscheck: nothing to check: %s\n", why.c_str());
  std::exit(2);
}

bool wanted(const Options& o, const std::string& name) {
  return o.only.empty() || std::find(o.only.begin(), o.only.end(), name) != o.only.end();
}

// The programs of a task: the table's found in --programs (or given by --program under their
// name), then a person's programs under the principal's row. Says which table programs are missing.
std::vector<Entrant> find_entrants(const Options& o, Task task, std::vector<std::string>& missing) {
  std::vector<Entrant> out;
  for (const Program* p : programs::programs_of(task)) {
    const std::string name(p->name);
    if (!wanted(o, name)) continue;
    auto own = std::find_if(o.own.begin(), o.own.end(), [&](const OwnProgram& q) { return q.name == name; });
    if (own != o.own.end()) {
      out.push_back({name, p, own->path, false});
      continue;
    }
    if (!o.programs_dir) continue;
    const fs::path path = fs::absolute(fs::path(*o.programs_dir) / name);
    if (access(path.c_str(), X_OK) == 0 && fs::is_regular_file(path)) out.push_back({name, p, path.string(), false});
    else missing.push_back(name);
  }
  for (const OwnProgram& q : o.own)
    if (q.task == task && !programs::find_program(q.name) && wanted(o, q.name)) out.push_back({q.name, &programs::principal_of(task), q.path, true});
  return out;
}

void find_all_entrants(Context& cx) {
  const Options& o = cx.options;
  for (const std::string& name : o.only) {
    const bool own = std::any_of(o.own.begin(), o.own.end(), [&](const OwnProgram& q) { return q.name == name; });
    if (!own && !programs::find_program(name)) {
      std::fprintf(stderr, "crosscheck: --only names no program: \"%s\" (see crosscheck --help)\n", name.c_str());
      std::exit(2);
    }
  }
  std::vector<std::string> missing;
  for (Task task : o.tasks) {
    std::vector<std::string> missing_here;
    cx.entrants[task] = find_entrants(o, task, missing_here);
    const std::string t(programs::task_name(task));
    if (cx.entrants[task].empty()) {
      if (!o.only.empty()) nothing_to_check("--only leaves no program of " + t);
      nothing_to_check((o.programs_dir ? *o.programs_dir : std::string("--program")) + " holds no program of " + t + " (" + names(programs::names_of(task)) + ")");
    }
    missing.insert(missing.end(), missing_here.begin(), missing_here.end());
  }
  if (!missing.empty()) std::printf("missing in %s (skipped): %s\n", o.programs_dir->c_str(), names(missing).c_str());
}

// The flags that choose the programs, repeated in every replay command.
std::string program_flags(const Options& o) {
  std::string flags;
  if (o.programs_dir) flags += " --programs " + *o.programs_dir;
  for (const OwnProgram& q : o.own) flags += " --program " + q.name + "=" + q.path;
  if (o.time_scale != build_scale()) flags += " --time-scale " + std::to_string(o.time_scale);
  return flags;
}

Clock::time_point after(Clock::time_point from, double seconds) {
  return from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, seconds)));
}

int main_job(int argc, char** argv) {
  Context cx;
  cx.options = parse_options(argc, argv);
  if (!cx.options.merge.empty()) {
    const int status = merge(cx);
    return cx.results.header.shard == 0 ? finish(cx, status, cx.results.header.seconds) : status;  // 0: joined
  }
  cx.options.command = program_flags(cx.options);
  cx.tty = isatty(1) != 0;
  find_all_entrants(cx);
  if (cx.options.replay) return replay(cx);
  for (Task task : cx.options.tasks) {
    const fs::path dir = fs::path(cx.options.examples_dir) / programs::task_name(task);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) nothing_to_check("no examples folder " + dir.string() + " (see --examples)");
  }
  const auto start = Clock::now();
  const Options& o = cx.options;
  std::printf("crosscheck: seed %llu, %d jobs, %s, CPU-time limits x%.3g, shrink %.0f s\n", static_cast<unsigned long long>(o.seed), o.jobs,
              o.tests ? (std::to_string(*o.tests) + " valid and " + std::to_string(*o.tests) + " malformed tests per task").c_str()
                      : (std::to_string(static_cast<long>(o.seconds)) + " s in all").c_str(),
              o.time_scale, o.shrink_seconds);
  if (o.shards > 1)
    std::printf("crosscheck: shard %d of %d: random tests numbered %d, %d, ... of each stream%s\n", o.shard, o.shards, o.shard - 1,
                o.shard - 1 + o.shards, o.shard == 1 ? ", and the examples" : "");
  std::fflush(stdout);
  for (Task task : o.tasks) run_examples(cx, task);
  const auto end = after(start, o.seconds);
  // Each task gets a share of what is left in proportion to its number of programs (so each run
  // gets about the same time), then spends it on valid and malformed tests together.
  std::size_t runs_left = 0;
  for (Task task : o.tasks) runs_left += cx.entrants[task].size();
  for (Task task : o.tasks) {
    const double left = std::chrono::duration<double>(end - Clock::now()).count();
    const double share = left * static_cast<double>(cx.entrants[task].size()) / static_cast<double>(runs_left);
    runs_left -= cx.entrants[task].size();
    random_tests(cx, task, after(Clock::now(), share));
  }
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  return finish(cx, summary(cx, took), took);
}

}  // namespace
}  // namespace xc

int main(int argc, char** argv) { return xc::main_job(argc, argv); }
