// The results of a benchmark run: RESULTS.md (machine, date, summary with growth exponents,
// ratios to the baselines and memory checks, the goals, every measured point, the fixed
// workloads), results.csv (every measurement, one line each) and one log-log plot per series,
// drawn by gnuplot as SVG.
//
// Growth exponent of a program in a series: the least-squares slope of log(time above the floor)
// against log(size) over its largest points (up to four) that are fittable (see run.h): well above
// the floor; at least three are needed. Each point counts with its fastest run. The exponent its method states is the slope of its cost
// model over the same points. Memory: the peak above the floor at its largest point against its
// memory model.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>

#include "fit.h"
#include "run.h"

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;

std::string fixed_text(double v, int digits) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(digits) << v;
  return s.str();
}

std::string time_text(double s) {
  if (s < 0.001) return fixed_text(s * 1000, 3) + " ms";
  if (s < 1) return fixed_text(s * 1000, 1) + " ms";
  return fixed_text(s, 2) + " s";
}

std::string mib_text(double kib) { return fixed_text(kib / 1024, 1) + " MiB"; }

std::string size_text(double size) {
  const long long v = std::llround(size);
  std::string digits = std::to_string(v), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// What the report says about one program in one series.
struct Verdict {
  std::string program;
  std::string order;
  bool fitted = false;
  double measured = 0, expected = 0;
  std::string fit_range;     // "250,000 … 2,000,000", or why there is no fit
  std::string ratio;         // to the task's baseline at the largest shared size
  bool memory_known = false;
  double peak = 0, floor = 0; // KiB: its peak at its largest point, and its floor
  double above_floor = 0;    // KiB
  double model = 0;          // KiB
  std::string memory_text;
  std::vector<std::string> flags;
};

double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

const Measurement* baseline_cell(const SeriesResult& r, std::size_t p) {
  for (std::size_t e = 0; e < r.series->entries.size(); ++e)
    if (find_program(r.series->entries[e].program)->baseline && r.cells[e][p].ok()) return &r.cells[e][p];
  return nullptr;
}

Verdict judge(const SeriesResult& r, std::size_t e, const RunInfo& info) {
  const Series& s = *r.series;
  const Entry& entry = s.entries[e];
  const Program& program = *find_program(entry.program);
  Verdict v;
  v.program = entry.program;
  v.order = entry.cost.order;
  v.memory_text = program.memory.text;

  std::vector<std::size_t> usable, measured;
  for (std::size_t p = 0; p < s.points.size(); ++p) {
    const Measurement& m = r.cells[e][p];
    if (!m.ok()) continue;
    measured.push_back(p);
    const double t = fastest(m.cpu);
    if (t >= kFittableFloors * info.floor_fastest && t - info.floor_fastest >= kFittableSeconds &&
        s.points[p].size >= entry.fit_from)
      usable.push_back(p);
  }
  if (usable.size() > 4) usable.erase(usable.begin(), usable.end() - 4);
  if (entry.not_fitted != nullptr) {
    v.fit_range = std::string("not judged: ") + entry.not_fitted;
  } else if (usable.size() < 3 && measured.size() < 3 &&
             std::find(r.notes[e].begin(), r.notes[e].end(), "over the time cap") != r.notes[e].end()) {
    v.fit_range = "not fitted: " + std::to_string(measured.size()) + " point" + (measured.size() == 1 ? "" : "s") +
                  " within the time cap; 3 needed";
  } else if (usable.size() < 3) {
    v.fit_range = measured.empty() ? "not run"
                  : "not fitted: " + std::to_string(usable.size()) + " of " + std::to_string(measured.size()) +
                        " points usable (≥ " + fixed_text(kFittableFloors, 0) + "× the floor" +
                        (entry.fit_from > 0 ? ", size ≥ " + size_text(entry.fit_from) : std::string()) + "); 3 needed";
  } else {
    std::vector<double> x, t, work;
    for (std::size_t p : usable) {
      x.push_back(s.points[p].size);
      t.push_back(fastest(r.cells[e][p].cpu) - info.floor_fastest);
      work.push_back(entry.cost.work(r.workloads[p]));
    }
    v.fitted = true;
    v.measured = log_log_slope(x, t);
    v.expected = log_log_slope(x, work);
    v.fit_range = size_text(x.front()) + " … " + size_text(x.back());
    if (!info.quick && std::fabs(v.measured - v.expected) > kExponentSlack)
      v.flags.push_back("exponent " + fixed_text(v.measured, 2) + " vs " + fixed_text(v.expected, 2));
  }
  if (!program.baseline) {
    for (auto it = measured.rbegin(); it != measured.rend(); ++it) {
      if (const Measurement* b = baseline_cell(r, *it)) {
        v.ratio = fixed_text(median(r.cells[e][*it].cpu) / median(b->cpu), 2) + "× at " + size_text(s.points[*it].size);
        break;
      }
    }
  }
  if (!measured.empty()) {
    const std::size_t p = measured.back();
    v.memory_known = true;
    v.peak = median(r.cells[e][p].peak);
    v.floor = info.floor_of(entry.program);
    v.above_floor = v.peak - v.floor;
    v.model = program.memory.bytes(r.workloads[p]) / 1024;
    if (v.above_floor > v.model + kMemorySlackKiB)
      v.flags.push_back("memory " + mib_text(v.above_floor) + " above the floor, model " + mib_text(v.model));
  }
  for (std::size_t p = 0; p < s.points.size(); ++p)
    if (!r.cells[e][p].failure.empty())
      v.flags.push_back("at " + size_text(s.points[p].size) + ": " + r.cells[e][p].failure);
  return v;
}

std::string cell_text(const Measurement& m, const std::string& note) {
  if (!m.failure.empty()) return "**failed**";
  if (!m.ok()) return note.empty() ? "" : "(" + note + ")";
  return time_text(median(m.cpu)) + " ±" + fixed_text(100 * spread(m.cpu), 0) + "% · " + mib_text(median(m.peak));
}

// ---- plots ----

std::string plot_script(const SeriesResult& r, const RunInfo& info, const std::string& svg) {
  const Series& s = *r.series;
  std::ostringstream g;
  g << "set terminal svg size 960,600 dynamic noenhanced font \"sans,13\" background rgb \"white\"\n"
    << "set output \"" << svg << "\"\n"
    << "set title \"" << s.title << "\"\n"
    << "set logscale xy\nset format x \"%.0s%c\"\nset grid\n"
    << "set xlabel \"" << s.size_name << "\"\nset ylabel \"CPU time (s), median\"\n"
    << "set key outside right top\nset datafile missing \"?\"\n"
    << "$data << EOD\n";
  for (std::size_t p = 0; p < s.points.size(); ++p) {
    g << s.points[p].size;
    for (std::size_t e = 0; e < s.entries.size(); ++e) {
      const Measurement& m = r.cells[e][p];
      g << ' ';
      if (m.ok())
        g << median(m.cpu);
      else
        g << '?';
    }
    g << '\n';
  }
  g << "EOD\nplot ";
  bool first = true;
  for (std::size_t e = 0; e < s.entries.size(); ++e) {
    bool any = false;
    for (std::size_t p = 0; p < s.points.size(); ++p) any = any || r.cells[e][p].ok();
    if (!any) continue;
    if (!first) g << ", \\\n     ";
    first = false;
    const bool baseline = find_program(s.entries[e].program)->baseline;
    g << "$data using 1:" << (e + 2) << " with linespoints lw 2 pt 7 ps 0.6"
      << (baseline ? " dt 2 lc rgb \"black\"" : "") << " title \"" << s.entries[e].program << "\"";
  }
  if (info.floor_cpu > 0)
    g << (first ? "" : ", \\\n     ") << info.floor_cpu << " with lines dt 3 lc rgb \"gray\" title \"idle program\"";
  g << "\n";
  return g.str();
}

// Runs gnuplot on the script; its messages go to a file beside the script, shown only on failure.
bool run_gnuplot(const std::string& script_path) {
  std::string gnuplot = "gnuplot", script = script_path;
  const std::string messages = script_path + ".log";
  char* argv[] = {gnuplot.data(), script.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, "gnuplot", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::ifstream in(messages);
  std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(in), {}).c_str());
  return false;
}

}  // namespace

bool write_report(const std::string& out, const std::string& scratch, RunInfo& info,
                  const std::vector<SeriesResult>& series, const std::vector<FixedResult>& fixed,
                  const std::vector<Profile>& profiles, std::string& error) {
  std::error_code created;
  fs::create_directories(out, created);
  if (created) {
    error = "cannot create " + out + ": " + created.message();
    return false;
  }

  // ---- plots ----
  std::vector<std::string> plotted;
  for (const SeriesResult& r : series) {
    if (r.series == nullptr || !info.gnuplot) continue;
    const std::string svg = (fs::path(out) / (r.series->id + ".svg")).string();
    const std::string script = (fs::path(scratch) / (r.series->id + ".gp")).string();
    std::ofstream(script) << plot_script(r, info, fs::absolute(svg).string());
    if (run_gnuplot(script))
      plotted.push_back(r.series->id);
    else
      std::fprintf(stderr, "bench: gnuplot could not draw %s\n", svg.c_str());
  }

  // ---- results.csv ----
  std::ofstream csv(fs::path(out) / "results.csv");
  csv << "part,workload,size,program,runs,cpu_median_s,cpu_min_s,cpu_max_s,peak_median_kib,failure\n";
  auto csv_row = [&](const std::string& part, const Workload& w, const Measurement& m) {
    if (m.cpu.empty() && m.failure.empty()) return;
    csv << part << ",\"" << w.label << "\"," << std::llround(w.size) << ',' << m.program << ',' << m.cpu.size() << ',';
    if (!m.cpu.empty()) {
      csv << median(m.cpu) << ',' << *std::min_element(m.cpu.begin(), m.cpu.end()) << ','
          << *std::max_element(m.cpu.begin(), m.cpu.end()) << ',' << median(m.peak);
    } else {
      csv << ",,,";
    }
    std::string f = m.failure;
    for (char& c : f)
      if (c == '"') c = '\'';
    csv << ",\"" << f << "\"\n";
  };
  for (const SeriesResult& r : series) {
    if (r.series == nullptr) continue;
    for (std::size_t e = 0; e < r.cells.size(); ++e)
      for (std::size_t p = 0; p < r.cells[e].size(); ++p) csv_row(r.series->id, r.workloads[p], r.cells[e][p]);
  }
  for (const FixedResult& r : fixed) {
    if (r.fixed == nullptr) continue;
    for (const Measurement& m : r.cells) csv_row("fixed", r.workload, m);
  }
  if (!csv.flush()) {
    error = "cannot write " + (fs::path(out) / "results.csv").string();
    return false;
  }

  // ---- RESULTS.md ----
  std::ostringstream md;
  md << "# Benchmark results\n\n";
  md << "Written by `" << info.command << "`"
     << (info.quick ? " in quick mode (tiny workloads, one run each: this checks the tool, it does not judge speed)" : "")
     << ". Run of " << info.date << ", " << static_cast<int>(std::lround(info.seconds)) << " s.\n\n";
  md << "| machine | |\n|---|---|\n"
     << "| CPU | " << info.cpu_model << ", " << info.cores << " cores |\n"
     << "| system | " << info.kernel << " |\n"
     << "| compiler | " << info.compiler << ", " << info.build_type << " build |\n"
     << "| programs ran on | " << info.cpu << " |\n"
     << "| load average (1/5/15 min) | before " << info.load_before << ", after " << info.load_after << " |\n"
     << "| floor: idle program (C++ streams initialised) | " << time_text(info.floor_cpu) << " CPU, "
     << mib_text(info.floor_peak) << " peak |\n"
     << "| benchmark process | " << mib_text(static_cast<double>(info.bench_rss)) << " resident at most, of which "
     << mib_text(static_cast<double>(info.bench_anon)) << " anonymous (inputs stay on disk) |\n"
     << "| runs per point | " << info.runs << (info.quick ? "" : " after one warm-up (3 when a run takes over 0.5 s)")
     << "; a series stops before a run its cost model predicts above " << fixed_text(info.time_cap, 1) << " s |\n\n";
  if (!info.missing.empty()) {
    md << "Not built, so not measured:";
    for (const std::string& m : info.missing) md << " `" << m << "`";
    md << ".\n\n";
  }
  md << "How to read: times are CPU time (user + system) of the program's process, the median of its runs, "
        "with the spread (largest − smallest) / median; memory is the peak resident size. Every program runs on "
        "the same CPU, and after a warm-up each the runs go in rounds over all the programs of a workload (and, "
        "in a series, over all its sizes), so that a change of the machine's speed touches them alike. A "
        "program's "
        "memory *floor* is its own peak on the task's smallest input (the runtime it loads, nothing to hold), "
        "capped at the idle program's peak so that memory taken whatever the input still counts; memory is "
        "compared above it. **exponent** is the least-squares slope of log(time) against log(size) over the "
        "largest points (up to four), taking at each the fastest run above the idle program's fastest run "
        "(a disturbance on a shared machine only ever adds time, and the runs of a point are spread over the "
        "whole series), among the points whose fastest run takes at least "
     << fixed_text(kFittableFloors, 0) << " times the idle program's and " << time_text(kFittableSeconds)
     << " more; **stated** is the slope of the method's cost model over the same points "
        "(for n log n its local slope, about 1.05–1.1). **× baseline** is the program's median time over that of the task's "
        "read-only baseline (a program that reads the same input the same way and does nothing else) at the "
        "largest size both ran. A program is flagged when its exponent differs from the stated one by more than "
     << fixed_text(kExponentSlack, 2) << ", or its peak above the floor exceeds its memory model by more than "
     << mib_text(kMemorySlackKiB) << " (the runtime's buffers and allocator bookkeeping).\n\n";

  // Summary.
  std::vector<std::string> all_flags;
  md << "## Summary\n\n";
  for (const SeriesResult& r : series) {
    if (r.series == nullptr) continue;
    const Series& s = *r.series;
    md << "### " << s.title << "\n\n";
    if (std::find(plotted.begin(), plotted.end(), s.id) != plotted.end())
      md << "![" << s.title << "](" << s.id << ".svg)\n\n";
    md << "| program | stated order | exponent | stated | fitted over " << s.size_name
       << " | × baseline | peak (its floor) | above floor | memory model | flags |\n"
       << "|---|---|---|---|---|---|---|---|---|---|\n";
    for (std::size_t e = 0; e < s.entries.size(); ++e) {
      const Verdict v = judge(r, e, info);
      md << "| `" << v.program << "` | " << v.order << " | "
         << (v.fitted ? fixed_text(v.measured, 2) : "—") << " | " << (v.fitted ? fixed_text(v.expected, 2) : "—") << " | "
         << v.fit_range << " | " << (v.ratio.empty() ? "—" : v.ratio) << " | "
         << (v.memory_known ? mib_text(v.peak) + " (" + fixed_text(v.floor / 1024, 1) + ")" : "—") << " | "
         << (v.memory_known ? mib_text(std::max(0.0, v.above_floor)) : "—") << " | " << (v.memory_known ? mib_text(v.model) : "—")
         << " | ";
      for (std::size_t f = 0; f < v.flags.size(); ++f) md << (f > 0 ? "; " : "") << "**" << v.flags[f] << "**";
      if (v.flags.empty()) md << "—";
      md << " |\n";
      for (const std::string& f : v.flags) all_flags.push_back(s.id + ": `" + v.program + "`: " + f);
    }
    md << "\nMemory models:";
    for (std::size_t e = 0; e < s.entries.size(); ++e)
      md << (e > 0 ? ";" : "") << " `" << s.entries[e].program << "` " << find_program(s.entries[e].program)->memory.text;
    md << ".\n\n";
  }

  // Fixed workloads, with their memory checks and ratios.
  md << "## Fixed workloads\n\n"
     << "| workload | program | CPU time | spread | runs | peak (its floor) | above floor | memory model | × baseline |\n"
     << "|---|---|---|---|---|---|---|---|---|\n";
  std::vector<std::pair<std::string, double>> ratios;  // "program on workload" -> ratio
  for (const FixedResult& r : fixed) {
    if (r.fixed == nullptr) continue;
    const Measurement* base = nullptr;
    for (const Measurement& m : r.cells)
      if (m.ok() && find_program(m.program)->baseline) base = &m;
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
      const Measurement& m = r.cells[i];
      const std::string& name = r.fixed->programs[i];
      const Program& program = *find_program(name);
      md << "| " << r.workload.label << " | `" << name << "` | ";
      if (!m.ok()) {
        md << (m.failure.empty() ? "(" + r.notes[i] + ")" : "**failed: " + m.failure + "**") << " | | | | | | |\n";
        if (!m.failure.empty()) all_flags.push_back("fixed: " + r.workload.label + ": `" + name + "`: " + m.failure);
        continue;
      }
      const double above = median(m.peak) - info.floor_of(name), model = program.memory.bytes(r.workload) / 1024;
      md << time_text(median(m.cpu)) << " | " << fixed_text(100 * spread(m.cpu), 0) << "% | " << m.cpu.size() << " | "
         << mib_text(median(m.peak)) << " (" << fixed_text(info.floor_of(name) / 1024, 1) << ") | "
         << mib_text(std::max(0.0, above))
         << " | " << mib_text(model);
      if (above > model + kMemorySlackKiB) {
        md << " **over**";
        all_flags.push_back("fixed: " + r.workload.label + ": `" + name + "`: memory " + mib_text(above) +
                            " above the floor, model " + mib_text(model));
      }
      md << " | ";
      if (base != nullptr && !program.baseline) {
        const double ratio = median(m.cpu) / median(base->cpu);
        md << fixed_text(ratio, 2) << "×";
        ratios.push_back({name + " on " + r.workload.label, ratio});
      }
      md << " |\n";
    }
  }
  md << "\n";

  // The goals.
  md << "## Goals\n\n";
  auto goal = [&](const std::string& program, const std::string& workload, double limit) {
    for (const auto& [what, ratio] : ratios) {
      if (what == program + " on " + workload) {
        md << "- `" << program << "` within " << fixed_text(limit, 2) << "× its read-only baseline on " << workload << ": "
           << fixed_text(ratio, 2) << "×, " << (ratio <= limit ? "**holds**" : "**missed**") << ".\n";
        return;
      }
    }
    md << "- `" << program << "` within " << fixed_text(limit, 2) << "× its baseline on " << workload << ": not measured.\n";
  };
  goal("tips_sorted", info.quick ? "2,000 pairs, all sums distinct" : "2,000,000 pairs, all sums distinct", 2.4);
  goal("kettrix_diff", info.quick ? "n = 100, q = 1,000 random ranges" : "n = 100,000, q = 1,000,000 random ranges", 1.25);
  if (info.quick) md << "- Quick mode: exponents are not judged.\n";
  if (all_flags.empty()) {
    md << "- Every fitted exponent within " << fixed_text(kExponentSlack, 2)
       << " of its stated order, no program above its memory model, every program answered and agreed.\n";
  } else {
    md << "- Flags:\n";
    for (const std::string& f : all_flags) md << "  - " << f << "\n";
  }
  md << "\n";

  // Every point.
  md << "## Every point\n\nEach cell: median CPU time ± spread · median peak resident size.\n\n";
  for (const SeriesResult& r : series) {
    if (r.series == nullptr) continue;
    const Series& s = *r.series;
    md << "### " << s.title << "\n\n| " << s.size_name << " |";
    for (const Entry& entry : s.entries) md << " `" << entry.program << "` |";
    md << "\n|---|";
    for (std::size_t e = 0; e < s.entries.size(); ++e) md << "---|";
    md << "\n";
    for (std::size_t p = 0; p < s.points.size(); ++p) {
      bool any = false;
      for (std::size_t e = 0; e < s.entries.size(); ++e) any = any || r.cells[e][p].ok() || !r.cells[e][p].failure.empty();
      if (!any) continue;
      md << "| " << size_text(s.points[p].size) << " |";
      for (std::size_t e = 0; e < s.entries.size(); ++e) md << " " << cell_text(r.cells[e][p], r.notes[e][p]) << " |";
      md << "\n";
    }
    md << "\nWorkloads: ";
    bool first = true;
    for (std::size_t p = 0; p < s.points.size(); ++p) {
      bool any = false;
      for (std::size_t e = 0; e < s.entries.size(); ++e) any = any || r.cells[e][p].ok();
      if (!any) continue;
      md << (first ? "" : "; ") << r.workloads[p].label;
      first = false;
    }
    md << ".\n\n";
  }
  if (!profiles.empty()) {
    md << "## Profiles\n\nInstructions counted by callgrind (valgrind) for one run; the functions that executed the "
          "most instructions themselves, inlined code counted in its caller.\n\n";
    for (const Profile& p : profiles) {
      md << "### `" << p.program << "` on " << p.workload << "\n\n";
      if (!p.note.empty()) {
        md << p.note << ".\n\n";
        continue;
      }
      md << p.total << " instructions.\n\n| share | function |\n|---|---|\n";
      for (const auto& [share, function] : p.top) {
        std::string escaped;
        for (char c : function) escaped += c == '|' ? std::string("\\|") : std::string(1, c);
        md << "| " << share << " | `" << escaped << "` |\n";
      }
      md << "\n";
    }
  }
  if (!info.gnuplot) md << "gnuplot was not found, so no plots were drawn (Debian: `apt-get install gnuplot-nox`).\n";

  std::ofstream file(fs::path(out) / "RESULTS.md");
  file << md.str();
  if (!file.flush()) {
    error = "cannot write " + (fs::path(out) / "RESULTS.md").string();
    return false;
  }
  return true;
}

}  // namespace bench
