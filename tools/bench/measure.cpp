// One workload at a time: its input file, the runs of a program on it through the runner, the
// floors every measurement is read against, the agreement of the answers and the progress lines.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "driver.h"
#include "figures.h"
#include "fit.h"
#include "runner.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// Set by SIGINT, SIGTERM, SIGHUP or SIGPIPE (output into a closed pipe). Checked before every
// program run: the run in progress finishes (its program has its own process group, so a Ctrl-C
// does not reach it), then the benchmark stops and removes its scratch folder.
volatile std::sig_atomic_t stop_requested = 0;
extern "C" void request_stop(int) { stop_requested = 1; }

// The number of integers a baseline must report having read.
long long tokens_of(const Workload& w) {
  if (w.task == "buckets") return 2 + 2 * w.items + 2 * w.ops;
  if (w.task == "zentrofa") return 1;
  if (w.task == "tips") return w.pairs;  // the tips baseline writes n through the answer writer
  return 2 + w.n + 2 * w.q;
}

std::string first_bytes(const std::string& path, std::size_t limit, std::uintmax_t* size) {
  std::error_code e;
  *size = fs::file_size(path, e);
  if (e) *size = 0;
  std::ifstream in(path, std::ios::binary);
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// One run of `name` on `w`: the folder holds links to the input and to the output file.
runner::Result run_once(const Context& ctx, const std::string& name, const Workload& w, const std::string& out_path) {
  stop_if_requested();
  std::error_code ignored;
  fs::remove(out_path, ignored);
  runner::Folder folder;
  folder.links[w.task + ".in"] = w.path;
  folder.links[w.task + ".out"] = out_path;
  runner::Limits limits;
  limits.wall_seconds = ctx.options.quick ? 60 : 300;
  return runner::run(program_path(ctx, name), folder, limits);
}

// The task's smallest valid input: nothing to read beyond the counts, nothing to hold.
const char* empty_input(const std::string& task) {
  if (task == "tips") return "0\n";
  return "0 0\n";  // buckets: n = m = 0; kettrix: n = q = 0; zentrofa: goal 0, bound 0
}

std::string idle_path(const Context& ctx) { return (fs::path(ctx.options.tools) / "baseline_idle").string(); }

}  // namespace

void install_stop_handlers() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal_number, request_stop);
}

void stop_if_requested() {
  if (stop_requested != 0) throw Interrupted{};
}

bool selected(const Options& o, const std::string& task, const std::string& name) {
  if (!o.tasks.empty() && o.tasks.count(task) == 0) return false;
  if (o.only.empty()) return true;
  if (o.only.count(name) != 0) return true;
  // A task's baseline runs whenever one of its programs does.
  if (find_program(name)->baseline)
    for (const std::string& p : o.only)
      if (find_program(p)->task == task) return true;
  return false;
}

std::string program_path(const Context& ctx, const std::string& name) {
  const Program* p = find_program(name);
  return (fs::path(p != nullptr && p->baseline ? ctx.options.tools : ctx.options.programs) / name).string();
}

// Notes a missing program or generator once, in the progress and in the results.
void note_missing(Context& ctx, const std::string& name) {
  if (ctx.reported_missing.insert(name).second) {
    std::cout << "  (" << name << " is not built: skipped)\n" << std::flush;
    ctx.info.missing.push_back(name);
  }
}

// Writes the workload's input file into the scratch folder.
std::string prepare(Context& ctx, Workload& w, const std::string& name) {
  w.path = (fs::path(ctx.scratch) / (name + ".in")).string();
  if (w.generator.empty()) {
    std::ofstream out(w.path, std::ios::binary | std::ios::trunc);
    out << w.text;
    if (!out.flush()) return "cannot write " + w.path;
  } else {
    std::vector<std::string> argv = w.generator;
    argv[0] = (fs::path(ctx.options.tools) / argv[0]).string();
    if (!is_runnable(argv[0])) {
      note_missing(ctx, w.generator[0]);
      return w.generator[0] + " is not built";
    }
    const std::string why = spawn_to_file(argv, w.path, w.path + ".err");
    if (!why.empty()) return w.generator[0] + " " + why;
  }
  if (!derive_parameters(w)) return "cannot read back " + w.path;
  return "";
}

void discard(const Workload& w) {
  std::error_code ignored;
  fs::remove(w.path, ignored);
  fs::remove(w.path + ".err", ignored);
}

// The idle program's CPU time and peak at the start: the memory floor, and the time floor until
// the rounds of a series measure it beside their points.
void measure_floor(Context& ctx) {
  if (!is_runnable(idle_path(ctx))) {
    note_missing(ctx, "baseline_idle");
    return;
  }
  Measurement warm, idle;
  run_idle(ctx, warm);
  for (int i = 0; i < 8; ++i) run_idle(ctx, idle);
  if (idle.cpu.empty()) return;
  ctx.info.floor_cpu = median(idle.cpu);
  ctx.info.floor_fastest = *std::min_element(idle.cpu.begin(), idle.cpu.end());
  ctx.info.floor_peak = median(idle.peak);
  char line[96];
  std::snprintf(line, sizeof line, "floor (idle program): %s, %.1f MiB peak", seconds_text(ctx.info.floor_cpu).c_str(),
                ctx.info.floor_peak / 1024);
  std::cout << line << "\n";
}

// One run of the idle program added to `m`, when it is built and ends cleanly; a run that does
// not is left out, so a floor is only ever made of clean runs.
void run_idle(const Context& ctx, Measurement& m) {
  const std::string idle = idle_path(ctx);
  if (!is_runnable(idle)) return;
  stop_if_requested();
  const runner::Result r = runner::run(idle, runner::Folder{});
  if (!r.exited_with(0)) return;
  m.cpu.push_back(r.cpu_seconds);
  m.peak.push_back(static_cast<double>(r.peak_rss_kib));
}

// Measures the program's own memory floor once (see RunInfo::program_floor).
void measure_own_floor(Context& ctx, const std::string& name, const std::string& task) {
  if (ctx.info.program_floor.count(name) != 0) return;
  Workload empty;
  empty.task = task;
  empty.text = empty_input(task);
  empty.path = (fs::path(ctx.scratch) / (task + "-empty.in")).string();
  std::ofstream(empty.path) << empty.text;
  const std::string out_path = (fs::path(ctx.scratch) / (name + ".out")).string();
  std::vector<double> peak;
  for (int i = 0; i < 4; ++i) {
    const runner::Result r = run_once(ctx, name, empty, out_path);
    if (!r.exited_with(0)) return;  // no floor of its own: the idle program's stands
    if (i > 0) peak.push_back(static_cast<double>(r.peak_rss_kib));
  }
  ctx.info.program_floor[name] = median(peak);
}

// One run of `m.program` on `w` added to `m`: false (with the failure noted) when it did not answer.
bool run_into(Context& ctx, Measurement& m, const Workload& w) {
  const std::string out_path = (fs::path(ctx.scratch) / (m.program + ".out")).string();
  const runner::Result r = run_once(ctx, m.program, w, out_path);
  if (!r.exited_with(0) || !r.standard_error.empty()) {
    const std::string line = r.standard_error.substr(0, r.standard_error.find('\n'));
    m.failure = r.how_it_ended() + (line.empty() ? "" : ": " + line);
    return false;
  }
  std::uintmax_t size = 0;
  std::string answer = first_bytes(out_path, 64, &size);
  if (!answer.empty() && answer.back() == '\n' && size <= 64) answer.pop_back();
  if (w.task == "zentrofa" && !find_program(m.program)->baseline)
    answer = std::to_string(size > 0 ? size - 1 : 0) + " letters";
  m.answer = answer;
  m.cpu.push_back(r.cpu_seconds);
  m.peak.push_back(static_cast<double>(r.peak_rss_kib));
  return true;
}

// A baseline answers with the number of integers it read: all of them, or it is marked failed.
void check_tokens_read(Measurement& m, const Workload& w) {
  const std::string expected = std::to_string(tokens_of(w));
  if (m.failure.empty() && find_program(m.program)->baseline && m.answer != expected)
    m.failure = "read " + m.answer + " of " + expected + " integers";
}

// Runs every program of `names` on `w`: a warm-up each (not in quick mode), then rounds in which
// each program runs once, so that a change of load on the machine during the point touches them
// all alike and their ratios stay fair. A program whose warm-up takes over half a second gets 3
// runs instead of the usual number; one that fails is not run again.
std::vector<Measurement> measure_together(Context& ctx, const std::vector<std::string>& names, const Workload& w) {
  std::vector<Measurement> all(names.size());
  std::vector<int> runs(names.size(), ctx.options.runs);
  for (std::size_t i = 0; i < names.size(); ++i) {
    measure_own_floor(ctx, names[i], w.task);
    all[i].program = names[i];
  }
  if (!ctx.options.quick) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      Measurement warm;
      warm.program = names[i];
      if (!run_into(ctx, warm, w)) {
        all[i].failure = warm.failure;
        continue;
      }
      if (warm.cpu.front() > 0.5) runs[i] = std::min(runs[i], 3);
    }
  }
  const int rounds = runs.empty() ? 0 : *std::max_element(runs.begin(), runs.end());
  for (int round = 0; round < rounds; ++round)
    for (std::size_t i = 0; i < names.size(); ++i)
      if (round < runs[i] && all[i].failure.empty()) run_into(ctx, all[i], w);
  for (Measurement& m : all) check_tokens_read(m, w);
  own_memory(ctx.info.bench_rss, ctx.info.bench_anon);
  return all;
}

std::string seconds_text(double s) { return tools::significant(s) + " s"; }

void print_progress(const std::string& name, const std::string& where, const Measurement& m) {
  char line[256];
  if (!m.ok()) {
    std::snprintf(line, sizeof line, "  %-22s %-44s FAILED: %s", name.c_str(), where.c_str(), m.failure.c_str());
  } else {
    std::snprintf(line, sizeof line, "  %-22s %-44s %10s ±%4.1f%%  %8.1f MiB  (%zu run%s)", name.c_str(), where.c_str(),
                  seconds_text(median(m.cpu)).c_str(), 100 * spread(m.cpu), median(m.peak) / 1024, m.cpu.size(),
                  m.cpu.size() == 1 ? "" : "s");
  }
  std::cout << line << "\n" << std::flush;
}

// Programs of a task that give one exact answer must agree; marks those that differ from the
// principal program (or from the first to answer when the principal did not). zentrofa has many
// right answers, and its answers are checked by the cross-checker, not here.
bool agree(const std::string& task, const std::vector<Measurement*>& cells) {
  if (task == "zentrofa") return true;
  const Measurement* reference = nullptr;
  for (const Measurement* m : cells) {
    const Program* p = find_program(m->program);
    if (!m->ok() || p->baseline) continue;
    if (reference == nullptr || p->principal) reference = m;
  }
  bool agreed = true;
  for (Measurement* m : cells) {
    if (!m->ok() || find_program(m->program)->baseline || m == reference) continue;
    if (m->answer != reference->answer) {
      m->failure = "answered \"" + m->answer + "\" where " + reference->program + " answered \"" + reference->answer + "\"";
      std::cout << "  DIFFERS: " << m->program << " " << m->failure << "\n";
      agreed = false;
    }
  }
  return agreed;
}

}  // namespace bench
