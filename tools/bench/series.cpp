// A series of doubling workloads and a fixed workload, each run from its first input file to the
// agreement of its answers.
//
// A series runs in two passes. The first goes up the sizes: it writes each input, runs every
// program once on it as a warm-up (in quick mode that run is the measurement), and decides from
// the cost model which program goes on to the next size. The second runs rounds over every chosen
// (size, program) pair, one run each per round, so the runs of a size are spread over the whole
// series and a slow drift of the machine's speed touches every size alike instead of bending the
// exponent. The inputs stay on disk until the series is done.
//
// The idle program runs beside the programs: once per round at every point some program runs on,
// just before them (in quick mode once per point, after its measurements), so the floor a point's
// times are judged against was measured under the load they met, not at the start of the run.
// That costs one process start per point and round, a few milliseconds each.
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "driver.h"

namespace bench {
namespace {

// What a series keeps between its passes.
struct SeriesRun {
  Context& ctx;
  const Series& s;
  SeriesResult& result;
  std::vector<std::vector<int>> runs;  // runs[e][p]: the rounds entry e takes part in on point p
  std::vector<bool> stopped;           // by entry: no larger point for it
  std::vector<bool> prepared;          // by point: its input is on disk
  std::vector<double> last_time, last_work;  // by entry: its warm-up and cost at its last point
  bool clean = true;

  SeriesRun(Context& c, const Series& series, SeriesResult& r)
      : ctx(c), s(series), result(r), runs(series.entries.size(), std::vector<int>(series.points.size(), 0)),
        stopped(series.entries.size(), false), prepared(series.points.size(), false),
        last_time(series.entries.size(), 0), last_work(series.entries.size(), 0) {}
};

// Writes point p's input once; false, with every cell of the point noted, when it cannot.
bool prepare_point(SeriesRun& run, std::size_t p) {
  if (run.prepared[p]) return true;
  Workload& w = run.result.workloads[p];
  const std::string why = prepare(run.ctx, w, run.s.id + "-" + std::to_string(p));
  if (!why.empty()) {
    std::cout << "  " << w.label << ": " << why << "\n";
    for (auto& notes : run.result.notes) notes[p] = why;
    return false;
  }
  run.prepared[p] = true;
  return true;
}

// True when entry e's cost model, scaled from its last point, predicts a run over the time cap.
bool over_time_cap(const SeriesRun& run, std::size_t e, double work) {
  if (run.last_work[e] <= 0) return false;
  const double floor = run.ctx.info.floor_cpu;
  const double predicted = floor + std::max(0.0, run.last_time[e] - floor) * work / run.last_work[e];
  return predicted > run.ctx.options.time_cap;
}

// The warm-up of entry e on point p (the measurement itself in quick mode), which sets how many
// rounds the pair takes part in.
void warm_up(SeriesRun& run, std::size_t e, std::size_t p, double work) {
  const Options& o = run.ctx.options;
  const Workload& w = run.result.workloads[p];
  Measurement& m = run.result.cells[e][p];
  m.program = run.s.entries[e].program;
  Measurement warm;
  warm.program = m.program;
  Measurement& target = o.quick ? m : warm;
  if (!run_into(run.ctx, target, w)) {
    m.failure = target.failure;
    print_progress(m.program, w.label, m);
    run.stopped[e] = true;
    run.clean = false;
    return;
  }
  const double t = target.cpu.back();
  if (o.quick) {
    print_progress(m.program, w.label, m);
  } else {
    run.runs[e][p] = t > 0.5 ? std::min(o.runs, 3) : o.runs;
    char line[200];
    std::snprintf(line, sizeof line, "  %-22s %-44s warm-up %s", m.program.c_str(), w.label.c_str(),
                  seconds_text(t).c_str());
    std::cout << line << "\n" << std::flush;
  }
  run.last_time[e] = t;
  run.last_work[e] = work;
}

// True when some program has a measurement at point p (the quick mode's warm-ups are).
bool ran_on(const SeriesRun& run, std::size_t p) {
  for (const auto& row : run.result.cells)
    if (!row[p].cpu.empty()) return true;
  return false;
}

// The first pass: up the sizes, each entry while it is built, takes the size and stays in time.
void climb(SeriesRun& run) {
  const Series& s = run.s;
  for (std::size_t p = 0; p < s.points.size(); ++p) {
    const Workload& w = run.result.workloads[p];
    for (std::size_t e = 0; e < s.entries.size(); ++e) {
      const Entry& entry = s.entries[e];
      std::string& note = run.result.notes[e][p];
      if (!selected(run.ctx.options, s.task, entry.program)) continue;
      if (w.size > entry.largest_size) continue;  // beyond the inputs it accepts
      if (!is_runnable(program_path(run.ctx, entry.program))) {
        note_missing(run.ctx, entry.program);
        note = "not built";
        continue;
      }
      if (run.stopped[e]) continue;
      if (!prepare_point(run, p)) break;
      const double work = entry.cost.work(w);
      if (over_time_cap(run, e, work)) {
        run.stopped[e] = true;
        note = "over the time cap";
        continue;
      }
      measure_own_floor(run.ctx, entry.program, s.task);
      warm_up(run, e, p, work);
    }
    if (run.ctx.options.quick && ran_on(run, p)) {
      run_idle(run.ctx, run.result.idle[p]);
      print_progress("(idle program)", w.label, run.result.idle[p]);
    }
  }
}

// The second pass: rounds over every chosen (point, entry) pair.
void run_rounds(SeriesRun& run) {
  int rounds = 0;
  for (const auto& row : run.runs) rounds = std::max(rounds, *std::max_element(row.begin(), row.end()));
  for (int round = 0; round < rounds; ++round) {
    std::cout << "  round " << round + 1 << " of " << rounds << "\n" << std::flush;
    for (std::size_t p = 0; p < run.s.points.size(); ++p) {
      std::vector<std::size_t> due;
      for (std::size_t e = 0; e < run.s.entries.size(); ++e)
        if (round < run.runs[e][p] && run.result.cells[e][p].failure.empty()) due.push_back(e);
      if (due.empty()) continue;
      run_idle(run.ctx, run.result.idle[p]);
      for (std::size_t e : due) run_into(run.ctx, run.result.cells[e][p], run.result.workloads[p]);
    }
  }
}

// Checks, prints and compares the cells of each point, then removes its input.
void settle_points(SeriesRun& run) {
  for (std::size_t p = 0; p < run.s.points.size(); ++p) {
    const Workload& w = run.result.workloads[p];
    if (!run.ctx.options.quick && !run.result.idle[p].cpu.empty())
      print_progress("(idle program)", w.label, run.result.idle[p]);
    std::vector<Measurement*> done;
    for (std::size_t e = 0; e < run.s.entries.size(); ++e) {
      Measurement& m = run.result.cells[e][p];
      if (m.program.empty()) continue;
      check_tokens_read(m, w);
      if (!run.ctx.options.quick) print_progress(m.program, w.label, m);
      if (m.ok())
        done.push_back(&m);
      else if (!m.failure.empty())
        run.clean = false;
    }
    if (!agree(run.s.task, done)) run.clean = false;
    if (run.prepared[p]) discard(w);
  }
}

}  // namespace

bool run_series(Context& ctx, const Series& s, SeriesResult& result) {
  result.series = &s;
  result.workloads = s.points;
  result.cells.assign(s.entries.size(), std::vector<Measurement>(s.points.size()));
  result.notes.assign(s.entries.size(), std::vector<std::string>(s.points.size()));
  result.idle.assign(s.points.size(), Measurement{});
  for (Measurement& m : result.idle) m.program = "baseline_idle";
  std::cout << "\n== " << s.title << "\n" << std::flush;
  SeriesRun run(ctx, s, result);
  climb(run);
  run_rounds(run);
  settle_points(run);
  own_memory(ctx.info.bench_rss, ctx.info.bench_anon);
  return run.clean;
}

bool run_fixed(Context& ctx, const FixedCase& c, FixedResult& result) {
  result.fixed = &c;
  result.cells.assign(c.programs.size(), Measurement{});
  result.notes.assign(c.programs.size(), "");
  result.workload = c.workload;
  Workload w = c.workload;
  bool prepared = false;
  std::vector<std::size_t> chosen;  // the programs run on it
  for (std::size_t i = 0; i < c.programs.size(); ++i) {
    const std::string& name = c.programs[i];
    if (!selected(ctx.options, w.task, name)) continue;
    if (!is_runnable(program_path(ctx, name))) {
      note_missing(ctx, name);
      result.notes[i] = "not built";
      continue;
    }
    if (!prepared) {
      const std::string why = prepare(ctx, w, "fixed");
      if (!why.empty()) {
        std::cout << "  " << w.label << ": " << why << "\n";
        for (auto& n : result.notes) n = why;
        return true;
      }
      prepared = true;
    }
    chosen.push_back(i);
  }
  std::vector<std::string> names;
  for (std::size_t i : chosen) names.push_back(c.programs[i]);
  std::vector<Measurement> measured = measure_together(ctx, names, w);
  bool clean = true;
  std::vector<Measurement*> done;
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    Measurement& m = result.cells[chosen[k]];
    m = std::move(measured[k]);
    print_progress(m.program, w.label, m);
    if (!m.ok()) clean = false;
    else done.push_back(&m);
  }
  if (!agree(w.task, done)) clean = false;
  if (prepared) discard(w);
  result.workload = w;
  return clean;
}

}  // namespace bench
