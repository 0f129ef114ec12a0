// One log-log plot per series: the median CPU time of every program against the size, the
// baseline dashed in black, the idle program's median time beside each size (measured between the
// rounds, see series.cpp) as a dashed red line. A program with fewer than three sizes is drawn as
// unjoined points, its legend saying how many, since a line through one or two points suggests a
// slope that was not measured. The x axis spans the sizes measured, its tics at those sizes; the
// legend lies below the plot, each program with the cost its method states; under the title the
// series' caption says why the methods cost what they do there, and a last title line names the
// machine and the date of the run. A quick run's plots say across them that they check the tool,
// not the programs: their workloads are tiny and each measured once.
#include <algorithm>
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

// The points entry e answered on.
std::size_t points_of(const SeriesResult& r, std::size_t e) {
  std::size_t n = 0;
  for (const Measurement& m : r.cells[e]) n += m.ok() ? 1 : 0;
  return n;
}

// The x range: from the smallest to the largest size measured, with a margin of a seventh of a
// doubling on either side so that the end points sit inside the frame rather than on its axes
// (gnuplot would extend a log axis to the next power of ten). A single size gets a wider margin.
std::string x_range(const SeriesResult& r) {
  const Series& s = *r.series;
  double lo = 0, hi = 0;
  for (std::size_t p = 0; p < s.points.size(); ++p) {
    if (!has_data(r, p)) continue;
    if (lo == 0) lo = s.points[p].size;
    hi = s.points[p].size;
  }
  if (lo == 0) return "";
  const double margin = lo == hi ? 1.5 : 1.1;
  std::ostringstream g;
  g << "set xrange [" << lo / margin << ":" << hi * margin << "]\n";
  return g.str();
}

// The idle program's median time beside point p, or 0 where it did not run there.
double idle_at(const SeriesResult& r, std::size_t p) {
  return p < r.idle.size() && !r.idle[p].cpu.empty() ? median(r.idle[p].cpu) : 0;
}

// Columns: the size, one median time per entry, then the idle program's median beside the point.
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
    g << ' ';
    if (const double idle = idle_at(r, p); idle > 0)
      g << idle;
    else
      g << '?';
    g << '\n';
  }
  g << "EOD\n";
  return g.str();
}

// The idle line's legend: "idle program (4.1 ms)", or its range over the points when it moved.
std::string idle_title(const SeriesResult& r) {
  double lo = 0, hi = 0;
  for (std::size_t p = 0; p < r.idle.size(); ++p) {
    const double t = idle_at(r, p);
    if (t <= 0) continue;
    lo = lo == 0 ? t : std::min(lo, t);
    hi = std::max(hi, t);
  }
  if (hi <= 0) return "";
  const std::string a = time_text(lo), b = time_text(hi);
  const std::size_t unit = a.find(' ');
  const bool same_unit = a.substr(unit) == b.substr(b.find(' '));
  return "idle program (" + (a == b ? a : same_unit ? a.substr(0, unit) + "–" + b : a + " – " + b) +
         ")";
}

// An entry's legend: its program, how many sizes when drawn as points, and the cost its method
// states here ("tips_set: n log n (d = n)").
std::string entry_title(const SeriesResult& r, std::size_t e) {
  const Entry& entry = r.series->entries[e];
  const std::size_t n = points_of(r, e);
  std::string title = entry.program;
  if (n < kPointsForLine) title += " (" + std::to_string(n) + (n == 1 ? " size)" : " sizes)");
  return title + ": " + entry.cost.order;
}

}  // namespace

// A line per entry measured at three sizes or more, unjoined points for fewer, then the idle
// program's median beside each size, wide and dashed in dark red so that it shows against the grid
// and the programs' lines.
std::string plot_command(const SeriesResult& r) {
  const Series& s = *r.series;
  std::ostringstream g;
  g << "plot ";
  bool first = true;
  for (std::size_t e = 0; e < s.entries.size(); ++e) {
    const std::size_t n = points_of(r, e);
    if (n == 0) continue;
    if (!first) g << ", \\\n     ";
    first = false;
    const bool baseline = find_program(s.entries[e].program)->baseline;
    const std::string colour = baseline ? " lc rgb \"black\"" : "";
    g << "$data using 1:" << (e + 2);
    if (n >= kPointsForLine)
      g << " with linespoints lw 2 pt 7 ps 0.6" << (baseline ? " dt 2" : "") << colour;
    else
      g << " with points pt 7 ps 1.2" << colour;
    g << " title " << quoted(entry_title(r, e));
  }
  if (const std::string idle = idle_title(r); !idle.empty())
    g << (first ? "" : ", \\\n     ") << "$data using 1:" << (s.entries.size() + 2)
      << " with lines lw 3 dt (12,6) lc rgb \"#b2182b\" title " << quoted(idle);
  g << "\n";
  return g.str();
}

namespace {

// The note above the legend when some program is drawn as points: why, and why it has so few.
std::string key_note(const SeriesResult& r) {
  bool short_series = false, capped = false;
  for (std::size_t e = 0; e < r.cells.size(); ++e) {
    const std::size_t n = points_of(r, e);
    if (n == 0 || n >= kPointsForLine) continue;
    short_series = true;
    const std::vector<std::string>& notes = r.notes[e];
    capped = capped || std::find(notes.begin(), notes.end(), "over the time cap") != notes.end();
  }
  if (!short_series) return "";
  return " title " + quoted("Fewer than " + std::to_string(kPointsForLine) + " sizes" +
                            (capped ? " (the next over the time cap)" : "") + ": points, not joined by a line") +
         " left";
}

// The legend's columns: three when its longest entry fits a third of the width (about 34
// characters at this font), two for up to about 52, else one.
std::size_t key_columns(const SeriesResult& r) {
  std::size_t longest = idle_title(r).size();
  for (std::size_t e = 0; e < r.cells.size(); ++e)
    if (points_of(r, e) > 0) longest = std::max(longest, entry_title(r, e).size());
  return longest <= 34 ? 3 : longest <= 52 ? 2 : 1;
}

// The legend's rows: its entries (the programs drawn and the idle line) in key_columns() columns.
std::size_t key_rows(const SeriesResult& r) {
  std::size_t entries = 1;
  for (std::size_t e = 0; e < r.cells.size(); ++e) entries += points_of(r, e) > 0 ? 1 : 0;
  const std::size_t columns = key_columns(r);
  return (entries + columns - 1) / columns;
}

// A size as a tic label: in full up to 9,999 ("1,000", "3,906"), then in k or M with three
// significant digits at most ("15.6k", "2M", "8.39M").
std::string size_label(double size) {
  char text[32];
  if (size < 10000) {
    const auto whole = static_cast<long long>(size + 0.5);
    std::snprintf(text, sizeof text, whole >= 1000 ? "%lld,%03lld" : "%lld", whole >= 1000 ? whole / 1000 : whole, whole % 1000);
    return text;
  }
  const bool mega = size >= 1e6;
  std::snprintf(text, sizeof text, "%.3g%s", size / (mega ? 1e6 : 1e3), mega ? "M" : "k");
  return text;
}

// The x tics: one at each size measured, labelled with it; past 12 sizes only every second or
// third is labelled (the others are minor tics), so that the labels do not run into each other.
std::string x_tics(const SeriesResult& r) {
  const Series& s = *r.series;
  std::vector<double> sizes;
  for (std::size_t p = 0; p < s.points.size(); ++p)
    if (has_data(r, p)) sizes.push_back(s.points[p].size);
  if (sizes.empty()) return "";
  const std::size_t every = (sizes.size() + 11) / 12;
  std::ostringstream g;
  g << "unset mxtics\nset xtics (";
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const bool labelled = (sizes.size() - 1 - k) % every == 0;  // the largest size always
    g << (k ? ", " : "") << quoted(labelled ? size_label(sizes[k]) : "") << " " << sizes[k] << (labelled ? "" : " 1");
  }
  g << ")\n";
  return g.str();
}

// The legend goes below the plot, in three columns, so the plot keeps the full width. The bottom
// margin is set to hold the tic labels, the axis label, the legend's rows and its note: gnuplot's
// own estimate lets a legend below overlap the axis label.
std::string plot_script(const SeriesResult& r, const RunInfo& info, const std::string& svg) {
  const Series& s = *r.series;
  const std::string note = key_note(r);
  std::ostringstream g;
  const std::string caption = info.quick ? "Quick mode: tiny workloads, one run each. These plots check the tool, not the programs."
                                         : s.caption;
  g << "set terminal svg size 960,640 dynamic noenhanced font \"sans,13\" background rgb \"white\"\n"
    << "set output " << quoted(svg) << "\n"
    << "set title " << quoted(s.title + (caption.empty() ? "" : "\n" + caption) + "\n" + run_line(info)) << "\n"
    << "set logscale xy\nset format y \"%.0s %cs\"\nset grid\n"
    << x_range(r) << x_tics(r)
    << "set xlabel " << quoted(s.size_name + ", log scale") << "\nset ylabel \"CPU time, median (log scale)\"\n"
    << "set bmargin " << 4 + key_rows(r) + (note.empty() ? 0 : 1) << "\n"
    << "set key below center horizontal Left reverse width -4 maxrows " << key_rows(r) << " maxcols " << key_columns(r) << note << "\n"
    << "set datafile missing \"?\"\n";
  if (info.quick)
    g << "set label 1 \"QUICK MODE: checks the tool, not the programs\" at graph 0.5, 0.5 center back "
         "font \",26\" textcolor rgb \"#c8c8c8\"\n";
  g << data_block(r) << plot_command(r);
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
