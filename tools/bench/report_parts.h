// The parts of the report, shared by the files that write it:
//   verdict.cpp   numbers as the tables print them, and the verdict on one program in one series
//   plots.cpp     one log-log SVG per series, drawn by gnuplot
//   report.cpp    results.csv, RESULTS.md section by section, and write_report
#pragma once

#include <string>
#include <vector>

#include "run.h"

namespace bench {

// ---- verdict.cpp ----
std::string fixed_text(double v, int digits);  // "1.07"
std::string time_text(double seconds);         // "4.2 ms", "0.012 ms", "1.22 s"
std::string mib_text(double kib);              // "3.1 MiB"
std::string size_text(double size);            // "2,000,000"
double fastest(const std::vector<double>& runs);

// What the report says about one program in one series.
struct Verdict {
  std::string program;
  std::string order;
  bool fitted = false;
  double measured = 0, expected = 0;
  std::string fit_range;      // "250,000 … 2,000,000", or why there is no fit
  std::string ratio;          // to the task's baseline at the largest shared size
  bool memory_known = false;
  double peak = 0, floor = 0; // KiB: its peak at its largest point, and its floor
  double above_floor = 0;     // KiB
  double model = 0;           // KiB
  std::string memory_text;
  std::vector<std::string> flags;
};

// The growth exponent of entry e of the series (see report.cpp), its ratio to the baseline, its
// memory against its model, and the flags they raise.
Verdict judge(const SeriesResult& r, std::size_t e, const RunInfo& info);

// ---- plots.cpp ----
// A program with fewer points than this is drawn as points: a line through them would suggest a slope.
inline constexpr std::size_t kPointsForLine = 3;
// The gnuplot plot command of one series (its data block is $data), as plot_script uses it.
std::string plot_command(const SeriesResult& r);
// Draws one SVG per series into `out` (the gnuplot scripts go to `scratch`); returns the ids of the
// series drawn. Nothing when gnuplot is missing.
std::vector<std::string> draw_plots(const std::string& out, const std::string& scratch, const RunInfo& info,
                                    const std::vector<SeriesResult>& series);

}  // namespace bench
