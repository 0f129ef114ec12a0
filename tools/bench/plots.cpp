// One log-log plot per series: the median CPU time of every program against the size, the
// baseline dashed in black, the idle program's time as a horizontal line. The x axis spans the
// sizes measured, and a second title line names the machine and the date of the run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "driver.h"
#include "fit.h"
#include "report_parts.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// A text as a gnuplot string in double quotes: a line end becomes "\n", and quotes and backslashes,
// which would end or escape the string, become ' and /.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else out += c == '"' ? '\'' : c == '\\' ? '/' : c;
  }
  return out + "\"";
}

// "AMD EPYC · GNU 12.2.0 Release · 2026-12-17 21:38 UTC", and the mode when quick.
std::string run_line(const RunInfo& info) {
  return info.cpu_model + " · " + info.compiler + " " + info.build_type + " · " + info.date +
         (info.quick ? " · quick mode" : "");
}

bool has_data(const SeriesResult& r, std::size_t p) {
  for (const auto& row : r.cells)
    if (row[p].ok()) return true;
  return false;
}

// The x range: from the smallest to the largest size measured, so that the axis ends at the data
// (gnuplot would extend a log axis to the next power of ten). A single size gets a margin.
std::string x_range(const SeriesResult& r) {
  const Series& s = *r.series;
  double lo = 0, hi = 0;
  for (std::size_t p = 0; p < s.points.size(); ++p) {
    if (!has_data(r, p)) continue;
    if (lo == 0) lo = s.points[p].size;
    hi = s.points[p].size;
  }
  if (lo == 0) return "";
  if (lo == hi) lo /= 1.5, hi *= 1.5;
  std::ostringstream g;
  g << "set xrange [" << lo << ":" << hi << "]\n";
  return g.str();
}

std::string data_block(const SeriesResult& r) {
  const Series& s = *r.series;
  std::ostringstream g;
  g << "$data << EOD\n";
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
  g << "EOD\n";
  return g.str();
}

// The plot command: a line per entry that has data, then the idle program's time, wide and
// dashed in dark red so that it shows against the grid and the programs' lines.
std::string plot_command(const SeriesResult& r, const RunInfo& info) {
  const Series& s = *r.series;
  std::ostringstream g;
  g << "plot ";
  bool first = true;
  for (std::size_t e = 0; e < s.entries.size(); ++e) {
    bool any = false;
    for (std::size_t p = 0; p < s.points.size(); ++p) any = any || r.cells[e][p].ok();
    if (!any) continue;
    if (!first) g << ", \\\n     ";
    first = false;
    const bool baseline = find_program(s.entries[e].program)->baseline;
    g << "$data using 1:" << (e + 2) << " with linespoints lw 2 pt 7 ps 0.6"
      << (baseline ? " dt 2 lc rgb \"black\"" : "") << " title " << quoted(s.entries[e].program);
  }
  if (info.floor_cpu > 0)
    g << (first ? "" : ", \\\n     ") << info.floor_cpu << " with lines lw 3 dt (12,6) lc rgb \"#b2182b\" title "
      << quoted("idle program (" + time_text(info.floor_cpu) + ")");
  g << "\n";
  return g.str();
}

std::string plot_script(const SeriesResult& r, const RunInfo& info, const std::string& svg) {
  const Series& s = *r.series;
  std::ostringstream g;
  g << "set terminal svg size 960,600 dynamic noenhanced font \"sans,13\" background rgb \"white\"\n"
    << "set output " << quoted(svg) << "\n"
    << "set title " << quoted(s.title + "\n" + run_line(info)) << "\n"
    << "set logscale xy\nset format x \"%.0s%c\"\nset grid\n"
    << x_range(r)
    << "set xlabel " << quoted(s.size_name) << "\nset ylabel \"CPU time (s), median\"\n"
    << "set key outside right top\nset datafile missing \"?\"\n"
    << data_block(r) << plot_command(r, info);
  return g.str();
}

// Runs gnuplot on the script; its messages go to a file beside the script, shown only on failure.
bool run_gnuplot(const std::string& script) {
  const std::string messages = script + ".log";
  if (spawn_to_file({"gnuplot", script}, "/dev/null", messages).empty()) return true;
  std::ifstream in(messages);
  std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(in), {}).c_str());
  return false;
}

}  // namespace

std::vector<std::string> draw_plots(const std::string& out, const std::string& scratch, const RunInfo& info,
                                    const std::vector<SeriesResult>& series) {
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
  return plotted;
}

}  // namespace bench
