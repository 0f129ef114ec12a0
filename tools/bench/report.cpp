// The results of a benchmark run: RESULTS.md (machine, date, summary with growth exponents,
// ratios to the baselines and memory checks, the goals, every measured point, the fixed
// workloads, the profiles), results.csv (every measurement, one line each) and one log-log plot
// per series (plots.cpp). The verdicts the summary prints are computed in verdict.cpp.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fit.h"
#include "report_parts.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// ---- results.csv ----

void csv_row(std::ostream& csv, const std::string& part, const Workload& w, const Measurement& m) {
  // A cell that neither ran nor failed gets no row, so notes such as "not built" reach only
  // RESULTS.md. A failed cell keeps its row even without a single run.
  if (m.cpu.empty() && m.failure.empty()) return;
  // The label is quoted because labels hold commas, as in "2,000,000 pairs, all sums distinct".
  // Rounding to an integer also keeps the size out of scientific notation: a double of 2000000
  // would be streamed as 2e+06.
  csv << part << ",\"" << w.label << "\"," << std::llround(w.size) << ',' << m.program << ',' << m.cpu.size() << ',';
  if (!m.cpu.empty()) {
    csv << median(m.cpu) << ',' << *std::min_element(m.cpu.begin(), m.cpu.end()) << ','
        << *std::max_element(m.cpu.begin(), m.cpu.end()) << ',' << median(m.peak);
  } else {
    // Three commas separate four empty fields (median, min, max, peak). With the comma already
    // written after the run count and the one before the failure, the row still has ten columns.
    csv << ",,,";
  }
  // Works on a copy, so the measurement keeps its text. A double quote inside the message would
  // end the quoted CSV field early, hence the single quotes.
  std::string f = m.failure;
  for (char& c : f)
    if (c == '"') c = '\'';
  csv << ",\"" << f << "\"\n";
}

// Writes the measurements of the series first, then those of the fixed workloads under the part
// name "fixed". Returns false when the file could not be opened or written.
bool write_csv(const fs::path& path, const std::vector<SeriesResult>& series, const std::vector<FixedResult>& fixed) {
  std::ofstream csv(path);
  csv << "part,workload,size,program,runs,cpu_median_s,cpu_min_s,cpu_max_s,peak_median_kib,failure\n";
  for (const SeriesResult& r : series) {
    // Results without a series carry no id to name the part, so they are passed over. In the loops
    // below, cells are indexed by entry and then by point, and the point index also picks the
    // workload.
    if (r.series == nullptr) continue;
    for (std::size_t e = 0; e < r.cells.size(); ++e)
      for (std::size_t p = 0; p < r.cells[e].size(); ++p) csv_row(csv, r.series->id, r.workloads[p], r.cells[e][p]);
  }
  for (const FixedResult& r : fixed) {
    if (r.fixed == nullptr) continue;
    for (const Measurement& m : r.cells) csv_row(csv, "fixed", r.workload, m);
  }
  // Stream errors stick, so this one test covers a failed open and every write before it. The
  // flush comes first because buffered data could otherwise fail only in the destructor, where
  // nobody would notice.
  return static_cast<bool>(csv.flush());
}

// ---- RESULTS.md ----

// What the sections collect for the goals at the end: every flag, and each program's ratio to
// its baseline on each fixed workload ("program on workload").
struct Findings {
  // Filled by write_summary and write_fixed_row, each text prefixed with the series id or "fixed",
  // since the goals list them away from their tables.
  std::vector<std::string> flags;
  // The key is plain text built in write_fixed_row, and write_goal finds it by exact comparison,
  // so both must compose it the same way.
  std::vector<std::pair<std::string, double>> ratios;
};

// A note when the machine was busy: a 1-minute load average, before or after, at or above the
// CPUs the benchmark may use. Other processes then share the caches and cores, so times are
// noisier and higher than on an idle machine, more so for programs that miss the caches.
void write_load_note(std::ostream& md, const RunInfo& info) {
  // The load strings hold three numbers; atof stops at the first blank and so yields the 1-minute
  // average. An empty string counts as 0.
  const double before = std::atof(info.load_before.c_str()), after = std::atof(info.load_after.c_str());
  // An unknown CPU count (0) gives no note. With 4 usable CPUs, loads of 1.2 before and 4.0 after
  // do give one, because reaching the count is enough.
  if (info.cpus == 0 || std::max(before, after) < info.cpus) return;
  md << "**The machine was busy during this run** (1-minute load average " << fixed_text(before, 1) << " before, "
     << fixed_text(after, 1) << " after, on " << info.cpus << " usable CPUs): other processes shared its caches "
     << "and cores, so times are noisier and somewhat higher than on an idle machine. Compare programs within "
     << "this run, where the rounds spread the load over them alike, rather than with another run.\n\n";
}

// "; beside the points of the series, median 3.9 ms – 4.6 ms": the range of the idle program's median time
// over every point where it ran between the rounds, or nothing when it ran at none.
std::string idle_range(const std::vector<SeriesResult>& series) {
  // Zero means "nothing seen yet" for both bounds: the first median replaces lo outright, where
  // std::min would keep it at 0, and hi still at 0 after the loops means that no point had idle
  // runs.
  double lo = 0, hi = 0;
  for (const SeriesResult& r : series)
    for (const Measurement& m : r.idle) {
      if (m.cpu.empty()) continue;
      const double t = median(m.cpu);
      lo = lo == 0 ? t : std::min(lo, t);
      hi = std::max(hi, t);
    }
  if (hi == 0) return "";
  return "; beside the points of the series, median " + time_text(lo) + " – " + time_text(hi);
}

void write_machine(std::ostream& md, const RunInfo& info, const std::vector<SeriesResult>& series) {
  md << "# Benchmark results\n\n";
  md << "Written by `" << info.command << "`"
     << (info.quick ? " in quick mode (tiny workloads, one run each: this checks the tool, it does not judge speed)" : "")
     << ". Run of " << info.date << ", " << static_cast<int>(std::lround(info.seconds)) << " s.\n\n";
  md << "| machine | |\n|---|---|\n"
     << "| CPU | " << info.cpu_model << "; " << info.cpus << " of its " << info.cpus_online
     << " CPUs usable (the benchmark's affinity mask) |\n"
     << "| system | " << info.kernel << " |\n"
     << "| compiler | " << info.compiler << ", " << info.build_type << " build |\n"
     << "| programs ran on | " << info.cpu << " |\n"
     << "| load average (1/5/15 min) | before " << info.load_before << ", after " << info.load_after << " |\n"
     << "| floor: idle program (C++ streams initialised) | at the start " << time_text(info.floor_cpu) << " CPU, "
     << mib_text(info.floor_peak) << " peak" << idle_range(series) << " |\n"
     << "| benchmark process | " << mib_text(static_cast<double>(info.bench_rss)) << " resident at most, of which "
     << mib_text(static_cast<double>(info.bench_anon)) << " anonymous (inputs stay on disk) |\n"
     << "| runs per point | " << info.runs << (info.quick ? "" : " after one warm-up (3 when a run takes over 0.5 s)")
     << "; a series stops before a run its cost model predicts above " << fixed_text(info.time_cap, 1) << " s |\n\n";
  write_load_note(md, info);
  if (!info.missing.empty()) {
    md << "Not built, so not measured:";
    for (const std::string& m : info.missing) md << " `" << m << "`";
    md << ".\n\n";
  }
}

// The thresholds are printed from the constants in run.h and follow them when they change. The
// rest is fixed prose, such as "up to four" points, and has to be edited by hand when the fitting
// or the measuring changes.
void write_how_to_read(std::ostream& md) {
  md << "How to read: times are CPU time (user + system) of the program's process, the median of its runs, "
        "with the spread (largest − smallest) / median; memory is the peak resident size. Every program runs on "
        "the same CPU, and after a warm-up each the runs go in rounds over all the programs of a workload (and, "
        "in a series, over all its sizes), so that a change of the machine's speed touches them alike. A "
        "program's "
        "memory *floor* is its own peak on the task's smallest input (the runtime it loads, nothing to hold), "
        "capped at the idle program's peak so that memory taken whatever the input still counts; memory is "
        "compared above it. **exponent** is the least-squares slope of log(time) against log(size) over the "
        "largest points (up to four), taking at each the fastest run above the point's floor (a disturbance on "
        "a shared machine only ever adds time, and the runs of a point are spread over the whole series), among "
        "the points whose fastest run takes at least "
     << fixed_text(kFittableFloors, 0) << " times that floor and " << time_text(kFittableSeconds)
     << " more. A point's *floor* is the fastest run of the idle program beside it: in every round the idle "
        "program runs at each point just before the programs, so the floor meets the load they met (the plots "
        "draw its median at each size as the dashed red line); the idle program's runs at the start serve only the "
        "time cap's predictions and the memory floor. **stated** is the slope of the method's cost model over the same points "
        "(for n log n its local slope, about 1.05–1.1). **× baseline** is the program's median time over that of the task's "
        "read-only baseline (a program that reads the same input the same way and does nothing else) at the "
        "largest size both ran. A program is flagged when its exponent differs from the stated one by more than "
     << fixed_text(kExponentSlack, 2) << ", or its peak above the floor exceeds its memory model by more than "
     << mib_text(kMemorySlackKiB) << " (the runtime's buffers and allocator bookkeeping).\n\n";
}

// The ten cells must stay in the order of the header in write_summary. Without a fit both
// exponents become dashes while fit_range still says why. The floor is in KiB and is divided by
// 1024 to stand as a bare MiB number, and a peak below the floor is shown as 0.
void write_verdict_row(std::ostream& md, const Verdict& v) {
  md << "| `" << v.program << "` | " << v.order << " | " << (v.fitted ? fixed_text(v.measured, 2) : "—") << " | "
     << (v.fitted ? fixed_text(v.expected, 2) : "—") << " | " << v.fit_range << " | "
     << (v.ratio.empty() ? "—" : v.ratio) << " | "
     << (v.memory_known ? mib_text(v.peak) + " (" + fixed_text(v.floor / 1024, 1) + ")" : "—") << " | "
     << (v.memory_known ? mib_text(std::max(0.0, v.above_floor)) : "—") << " | "
     << (v.memory_known ? mib_text(v.model) : "—") << " | ";
  for (std::size_t f = 0; f < v.flags.size(); ++f) md << (f > 0 ? "; " : "") << "**" << v.flags[f] << "**";
  if (v.flags.empty()) md << "—";
  md << " |\n";
}

// Judges every entry of every series and prints one table for each. The flags also go into
// `found`, so this has to run before write_goals.
void write_summary(std::ostream& md, const std::vector<SeriesResult>& series, const std::vector<std::string>& plotted,
                   const RunInfo& info, Findings& found) {
  md << "## Summary\n\n";
  for (const SeriesResult& r : series) {
    if (r.series == nullptr) continue;
    const Series& s = *r.series;
    md << "### " << s.title << "\n\n";
    // Only ids that draw_plots returned get an image, so the page has no broken links without
    // gnuplot. The link is a bare file name because the SVGs are drawn into the folder that holds
    // RESULTS.md.
    if (std::find(plotted.begin(), plotted.end(), s.id) != plotted.end())
      md << "![" << s.title << "](" << s.id << ".svg)\n\n";
    md << "| program | stated order | exponent | stated | fitted over " << s.size_name
       << " | × baseline | peak (its floor) | above floor | memory model | flags |\n"
       << "|---|---|---|---|---|---|---|---|---|---|\n";
    for (std::size_t e = 0; e < s.entries.size(); ++e) {
      const Verdict v = judge(r, e, info);
      write_verdict_row(md, v);
      for (const std::string& f : v.flags) found.flags.push_back(s.id + ": `" + v.program + "`: " + f);
    }
    // Each entry's program must be known to find_program, because its result is dereferenced
    // directly.
    md << "\nMemory models:";
    for (std::size_t e = 0; e < s.entries.size(); ++e)
      md << (e > 0 ? ";" : "") << " `" << s.entries[e].program << "` " << find_program(s.entries[e].program)->memory.text;
    md << ".\n\n";
  }
}

// One row of the fixed workloads: a program's time, memory against its model, ratio to `base`.
void write_fixed_row(std::ostream& md, const FixedResult& r, std::size_t i, const Measurement* base,
                     const RunInfo& info, Findings& found) {
  // The index i picks the same program in r.cells, r.notes and the case's program list, so the
  // three must stay parallel.
  const Measurement& m = r.cells[i];
  const std::string& name = r.fixed->programs[i];
  const Program& program = *find_program(name);
  md << "| " << r.workload.label << " | `" << name << "` | ";
  // The note or failure takes the CPU time cell and six empty cells follow, which fills the nine
  // columns. Only a failure becomes a flag; a program that was merely not run does not count
  // against the goals.
  if (!m.ok()) {
    md << (m.failure.empty() ? "(" + r.notes[i] + ")" : "**failed: " + m.failure + "**") << " | | | | | | |\n";
    if (!m.failure.empty()) found.flags.push_back("fixed: " + r.workload.label + ": `" + name + "`: " + m.failure);
    return;
  }
  // Peaks and floors are in KiB while the memory model returns bytes, hence the division by 1024
  // for the model.
  const double floor = info.floor_of(name), above = median(m.peak) - floor;
  const double model = program.memory.bytes(r.workload) / 1024;
  md << time_text(median(m.cpu)) << " | " << fixed_text(100 * spread(m.cpu), 0) << "% | " << m.cpu.size() << " | "
     << mib_text(median(m.peak)) << " (" << fixed_text(floor / 1024, 1) << ") | " << mib_text(std::max(0.0, above))
     << " | " << mib_text(model);
  // With a peak of 9216 KiB and a floor of 3072, `above` is 6144. A model of 5,000,000 bytes is
  // 4882.8 KiB, plus the slack of 1024 makes 5906.8, so the row is flagged. The test uses the
  // unclamped value; only the printed cell stops at 0.
  if (above > model + kMemorySlackKiB) {
    md << " **over**";
    found.flags.push_back("fixed: " + r.workload.label + ": `" + name + "`: memory " + mib_text(above) +
                          " above the floor, model " + mib_text(model));
  }
  md << " | ";
  // The cell stays empty for the baseline itself and when no baseline of this workload succeeded.
  // Otherwise medians are compared: 0.36 s against 0.15 s gives 2.40×.
  if (base != nullptr && !program.baseline) {
    const double ratio = median(m.cpu) / median(base->cpu);
    md << fixed_text(ratio, 2) << "×";
    found.ratios.push_back({name + " on " + r.workload.label, ratio});
  }
  md << " |\n";
}

// Prints one table for all fixed workloads and collects their flags and ratios in `found`, which
// write_goals reads afterwards.
void write_fixed(std::ostream& md, const std::vector<FixedResult>& fixed, const RunInfo& info, Findings& found) {
  md << "## Fixed workloads\n\n"
     << "| workload | program | CPU time | spread | runs | peak (its floor) | above floor | memory model | × baseline |\n"
     << "|---|---|---|---|---|---|---|---|---|\n";
  for (const FixedResult& r : fixed) {
    if (r.fixed == nullptr) continue;
    // The baseline is looked up before any row is written, since it may stand after the programs
    // compared with it. Should several succeed, the last one is used.
    const Measurement* base = nullptr;
    for (const Measurement& m : r.cells)
      if (m.ok() && find_program(m.program)->baseline) base = &m;
    for (std::size_t i = 0; i < r.cells.size(); ++i) write_fixed_row(md, r, i, base, info, found);
  }
  md << "\n";
}

// The goal is judged on the unrounded ratio: with a limit of 2.4, a ratio of 2.404 prints as 2.40×
// and is still missed.
void write_goal(std::ostream& md, const Findings& found, const std::string& program, const std::string& workload,
                double limit) {
  for (const auto& [what, ratio] : found.ratios) {
    if (what == program + " on " + workload) {
      md << "- `" << program << "` within " << fixed_text(limit, 2) << "× its read-only baseline on " << workload << ": "
         << fixed_text(ratio, 2) << "×, " << (ratio <= limit ? "**holds**" : "**missed**") << ".\n";
      return;
    }
  }
  // Reached when no ratio was recorded under this exact text: the program or its baseline has no
  // good measurement, or the workload's label differs from the one passed in.
  md << "- `" << program << "` within " << fixed_text(limit, 2) << "× its baseline on " << workload << ": not measured.\n";
}

// Needs `found` complete, so it comes after the summary and the fixed workloads. The workload
// names given here must equal the labels of the fixed cases letter for letter, in quick mode and
// in full runs alike.
void write_goals(std::ostream& md, const RunInfo& info, const Findings& found) {
  md << "## Goals\n\n";
  write_goal(md, found, "tips_sorted", info.quick ? "2,000 pairs, all sums distinct" : "2,000,000 pairs, all sums distinct",
             2.4);
  write_goal(md, found, "kettrix_diff",
             info.quick ? "n = 100, q = 1,000 random ranges" : "n = 100,000, q = 1,000,000 random ranges", 1.25);
  if (info.quick) md << "- Quick mode: exponents are not judged.\n";
  if (found.flags.empty()) {
    md << "- Every fitted exponent within " << fixed_text(kExponentSlack, 2)
       << " of its stated order, no program above its memory model, every program answered and agreed.\n";
  } else {
    md << "- Flags:\n";
    for (const std::string& f : found.flags) md << "  - " << f << "\n";
  }
  md << "\n";
}

// A failure is tested first so that it wins over a note. A cell with neither runs nor a note stays
// blank, as for a size beyond what the entry takes. The spread is a fraction, so 0.03 prints as
// ±3%.
std::string cell_text(const Measurement& m, const std::string& note) {
  if (!m.failure.empty()) return "**failed**";
  if (!m.ok()) return note.empty() ? "" : "(" + note + ")";
  return time_text(median(m.cpu)) + " ±" + fixed_text(100 * spread(m.cpu), 0) + "% · " + mib_text(median(m.peak));
}

// The table is turned against the storage: rows are points and columns are entries, while cells
// and notes are indexed by entry first.
void write_points(std::ostream& md, const SeriesResult& r) {
  const Series& s = *r.series;
  const std::size_t entries = s.entries.size();
  md << "### " << s.title << "\n\n| " << s.size_name << " |";
  for (const Entry& entry : s.entries) md << " `" << entry.program << "` |";
  md << "\n|---|";
  for (std::size_t e = 0; e < entries; ++e) md << "---|";
  md << "\n";
  for (std::size_t p = 0; p < s.points.size(); ++p) {
    bool any = false;
    // A row appears when at least one program ran or failed at the point. A point where all cells
    // hold only notes is dropped, notes included.
    for (std::size_t e = 0; e < entries; ++e) any = any || r.cells[e][p].ok() || !r.cells[e][p].failure.empty();
    if (!any) continue;
    md << "| " << size_text(s.points[p].size) << " |";
    for (std::size_t e = 0; e < entries; ++e) md << " " << cell_text(r.cells[e][p], r.notes[e][p]) << " |";
    md << "\n";
  }
  md << "\nWorkloads: ";
  bool first = true;
  for (std::size_t p = 0; p < s.points.size(); ++p) {
    bool any = false;
    // Stricter than the test for the rows: a point where programs only failed has a row above but
    // no label here.
    for (std::size_t e = 0; e < entries; ++e) any = any || r.cells[e][p].ok();
    if (!any) continue;
    md << (first ? "" : "; ") << r.workloads[p].label;
    first = false;
  }
  md << ".\n\n";
}

void write_profiles(std::ostream& md, const std::vector<Profile>& profiles) {
  // Without valgrind the list of profiles is empty, and the section is left out, heading included.
  if (profiles.empty()) return;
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
      // A bare | would end the table cell even between backticks, so a name such as operator| is
      // written with a backslash.
      for (char c : function) escaped += c == '|' ? std::string("\\|") : std::string(1, c);
      md << "| " << share << " | `" << escaped << "` |\n";
    }
    md << "\n";
  }
}

// Builds the whole page in memory. The sections share `found`, so the order of the calls matters:
// summary and fixed workloads fill it, the goals read it.
std::string results_md(const RunInfo& info, const std::vector<SeriesResult>& series,
                       const std::vector<FixedResult>& fixed, const std::vector<Profile>& profiles,
                       const std::vector<std::string>& plotted) {
  std::ostringstream md;
  Findings found;
  write_machine(md, info, series);
  write_how_to_read(md);
  write_summary(md, series, plotted, info, found);
  write_fixed(md, fixed, info, found);
  write_goals(md, info, found);
  md << "## Every point\n\nEach cell: median CPU time ± spread · median peak resident size.\n\n";
  for (const SeriesResult& r : series)
    if (r.series != nullptr) write_points(md, r);
  write_profiles(md, profiles);
  if (!info.gnuplot) md << "gnuplot was not found, so no plots were drawn (Debian: `apt-get install gnuplot-nox`).\n";
  return md.str();
}

}  // namespace

bool write_report(const std::string& out, const std::string& scratch, RunInfo& info,
                  const std::vector<SeriesResult>& series, const std::vector<FixedResult>& fixed,
                  const std::vector<Profile>& profiles, std::string& error) {
  std::error_code created;
  fs::create_directories(out, created);
  // The error code is tested, not the return value, because create_directories also returns false
  // when the folder already exists, which is no error here.
  if (created) {
    error = "cannot create " + out + ": " + created.message();
    return false;
  }
  // The plots are drawn before the page is composed, since the summary links only to the series
  // listed in `plotted`.
  const std::vector<std::string> plotted = draw_plots(out, scratch, info, series);
  // A failure here ends the report, so RESULTS.md is then not written, though plots may already
  // lie in the folder.
  if (!write_csv(fs::path(out) / "results.csv", series, fixed)) {
    error = "cannot write " + (fs::path(out) / "results.csv").string();
    return false;
  }
  std::ofstream file(fs::path(out) / "RESULTS.md");
  file << results_md(info, series, fixed, profiles, plotted);
  if (!file.flush()) {
    error = "cannot write " + (fs::path(out) / "RESULTS.md").string();
    return false;
  }
  return true;
}

}  // namespace bench
