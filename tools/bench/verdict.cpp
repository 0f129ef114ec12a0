// The verdict on one program in one series: its growth exponent beside the one its method states,
// its time over the task's baseline, its memory above its floor beside its model, and the flags.
//
// Growth exponent: the least-squares slope of log(time above the floor) against log(size) over the
// program's largest points (up to four) that are fittable (see run.h): well above the floor; at
// least three are needed. Each point counts with its fastest run, above its own floor: the idle
// program's fastest run between the rounds on that point (idle_floor), so that a load that came or
// went during the run moves the floor with the times it is taken from. The exponent its method states
// is the slope of its cost model over the same points. Memory: the peak above the floor at its
// largest point against its memory model.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "fit.h"
#include "report_parts.h"

namespace bench {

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

double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

namespace {

const Measurement* baseline_cell(const SeriesResult& r, std::size_t p) {
  for (std::size_t e = 0; e < r.series->entries.size(); ++e)
    if (find_program(r.series->entries[e].program)->baseline && r.cells[e][p].ok()) return &r.cells[e][p];
  return nullptr;
}

// Why entry e has no exponent, given the points it answered on and those fittable among them.
std::string no_fit(const SeriesResult& r, std::size_t e, std::size_t usable, std::size_t measured) {
  const Entry& entry = r.series->entries[e];
  const std::vector<std::string>& notes = r.notes[e];
  if (measured < 3 && std::find(notes.begin(), notes.end(), "over the time cap") != notes.end())
    return "not fitted: " + std::to_string(measured) + " point" + (measured == 1 ? "" : "s") +
           " within the time cap; 3 needed";
  if (measured == 0) return "not run";
  return "not fitted: " + std::to_string(usable) + " of " + std::to_string(measured) + " points usable (≥ " +
         fixed_text(kFittableFloors, 0) + "× the floor" +
         (entry.fit_from > 0 ? ", size ≥ " + size_text(entry.fit_from) : std::string()) + "); 3 needed";
}

// The measured and the stated exponent over the usable points (three or more).
void fit(const SeriesResult& r, std::size_t e, const std::vector<std::size_t>& usable, const RunInfo& info, Verdict& v) {
  const Series& s = *r.series;
  std::vector<double> x, t, work;
  for (std::size_t p : usable) {
    x.push_back(s.points[p].size);
    t.push_back(fastest(r.cells[e][p].cpu) - idle_floor(r, p, info));
    work.push_back(s.entries[e].cost.work(r.workloads[p]));
  }
  v.fitted = true;
  v.measured = log_log_slope(x, t);
  v.expected = log_log_slope(x, work);
  v.fit_range = size_text(x.front()) + " … " + size_text(x.back());
  if (!info.quick && std::fabs(v.measured - v.expected) > kExponentSlack)
    v.flags.push_back("exponent " + fixed_text(v.measured, 2) + " vs " + fixed_text(v.expected, 2));
}

// The ratio to the baseline at the largest point both answered on.
std::string baseline_ratio(const SeriesResult& r, std::size_t e, const std::vector<std::size_t>& measured) {
  for (auto it = measured.rbegin(); it != measured.rend(); ++it)
    if (const Measurement* b = baseline_cell(r, *it))
      return fixed_text(median(r.cells[e][*it].cpu) / median(b->cpu), 2) + "× at " +
             size_text(r.series->points[*it].size);
  return "";
}

// The memory at the largest point the program answered on, against its model.
void judge_memory(const SeriesResult& r, std::size_t e, std::size_t p, const RunInfo& info, Verdict& v) {
  const std::string& name = r.series->entries[e].program;
  v.memory_known = true;
  v.peak = median(r.cells[e][p].peak);
  v.floor = info.floor_of(name);
  v.above_floor = v.peak - v.floor;
  v.model = find_program(name)->memory.bytes(r.workloads[p]) / 1024;
  if (v.above_floor > v.model + kMemorySlackKiB)
    v.flags.push_back("memory " + mib_text(v.above_floor) + " above the floor, model " + mib_text(v.model));
}

}  // namespace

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
    const double t = fastest(m.cpu), floor = idle_floor(r, p, info);
    if (t >= kFittableFloors * floor && t - floor >= kFittableSeconds &&
        s.points[p].size >= entry.fit_from)
      usable.push_back(p);
  }
  if (usable.size() > 4) usable.erase(usable.begin(), usable.end() - 4);
  if (entry.not_fitted != nullptr) v.fit_range = std::string("not judged: ") + entry.not_fitted;
  else if (usable.size() < 3) v.fit_range = no_fit(r, e, usable.size(), measured.size());
  else fit(r, e, usable, info, v);
  if (!program.baseline) v.ratio = baseline_ratio(r, e, measured);
  if (!measured.empty()) judge_memory(r, e, measured.back(), info, v);
  for (std::size_t p = 0; p < s.points.size(); ++p)
    if (!r.cells[e][p].failure.empty())
      v.flags.push_back("at " + size_text(s.points[p].size) + ": " + r.cells[e][p].failure);
  return v;
}

}  // namespace bench
