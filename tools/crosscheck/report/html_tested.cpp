// What the run tested, for the report page (html_parts.h): the programs against their limits,
// every group and named shape reached, the mutations, and the benchmark's plots of the task.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "html.h"
#include "html_parts.h"
#include "levels.h"
#include "session.h"

namespace fs = std::filesystem;

namespace xc {
namespace {

// A mutation's kind: its text with numbers and quoted tokens taken out ("token # \"...\" replaced by \"...\"").
std::string mutation_kind(const std::string& what) {
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < what.size(); ++i) {
    const char c = what[i];
    if (c == '"') {
      out += quoted ? "\"" : "\"...";
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c >= '0' && c <= '9') {
      if (out.empty() || out.back() != '#') out += '#';
    } else {
      out += c;
    }
  }
  return out;
}

// A histogram of fractions of a limit on a log scale, 10^-4 .. 1 and one bin past the limit; the red
// line is the limit, the dark tick the worst run.
std::string limit_plot(const std::vector<double>& fractions) {
  constexpr int kBins = 40, kWidth = 170, kHeight = 24;
  int counts[kBins + 1] = {};
  double worst = 0;
  for (double f : fractions) {
    worst = std::max(worst, f);
    const double x = f <= 1e-4 ? 0 : std::log10(f) + 4;  // 0 .. 4 below the limit
    const int bin = f > 1 ? kBins : std::clamp(static_cast<int>(x / 4 * kBins), 0, kBins - 1);
    ++counts[bin];
  }
  int most = 1;
  for (int c : counts) most = std::max(most, c);
  const double step = static_cast<double>(kWidth - 8) / (kBins + 1);
  std::string svg = "<svg width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) + "\" role=\"img\"><title>" +
                    std::to_string(fractions.size()) + " runs; worst " + fixed(100 * worst, 2) +
                    "% of the limit; scale 0.01% .. 100%, log</title><rect width=\"100%\" height=\"100%\" fill=\"#fafafa\"/>";
  for (int b = 0; b <= kBins; ++b) {
    if (counts[b] == 0) continue;
    const double h = (kHeight - 2) * std::log1p(counts[b]) / std::log1p(most);
    svg += "<rect x=\"" + fixed(b * step, 1) + "\" y=\"" + fixed(kHeight - h, 1) + "\" width=\"" + fixed(step, 1) + "\" height=\"" + fixed(h, 1) +
           "\" fill=\"" + (b == kBins ? "#d03030" : "#5a7fb0") + "\"/>";
  }
  const double limit_x = kBins * step;
  svg += "<line x1=\"" + fixed(limit_x, 1) + "\" x2=\"" + fixed(limit_x, 1) + "\" y1=\"0\" y2=\"" + std::to_string(kHeight) +
         "\" stroke=\"#d03030\" stroke-width=\"1.5\"/>";
  if (!fractions.empty()) {
    const double wx = worst > 1 ? limit_x + step / 2 : worst <= 1e-4 ? 0 : (std::log10(worst) + 4) / 4 * kBins * step;
    svg += "<line x1=\"" + fixed(wx, 1) + "\" x2=\"" + fixed(wx, 1) + "\" y1=\"0\" y2=\"6\" stroke=\"#222\" stroke-width=\"2\"/>";
  }
  return svg + "</svg>";
}

}  // namespace

// The runs of each verdict over a set of tests: "48 runs" and the verdicts' counts, as cells.
void verdict_cells(std::string& out, const std::array<long, kVerdictCount>& verdicts) {
  for (int k = 0; k < kVerdictCount; ++k) out += count_cell(k, verdicts[static_cast<std::size_t>(k)]);
}

void verdict_heads(std::string& out) {
  for (int k = 0; k < kVerdictCount; ++k) out += std::string("<th>") + kVerdictNames[k];
}

// Each program's runs, those that passed and those that failed by verdict (only the verdicts it
// met, so that the table stays narrow), then its CPU time and memory against its limits: a
// histogram each and the worst run.
void limits_table(std::string& out, const TaskView& v) {
  out += "<h3>Programs against their limits</h3><table class=\"list limits\"><tr><th>program<th>runs<th>OK<th>failing runs<th>CPU time / limit<th>worst CPU<th>memory / limit<th>worst memory</tr>";
  for (std::size_t p = 0; p < v.names->size(); ++p) {
    long runs = 0, verdicts[kVerdictCount] = {};
    std::vector<double> cpu, memory;
    double worst_cpu = 0, cpu_limit = 0, worst_fraction = 0;
    long worst_rss = 0;
    std::int64_t memory_limit_then = 0;
    for (const TestRecord* t : v.tests) {
      const RunRecord& run = t->runs[p];
      if (!run.ran) continue;
      ++runs, ++verdicts[run.verdict];
      cpu.push_back(run.cpu / run.cpu_limit);
      const double m = run.memory_limit > 0 ? static_cast<double>(run.rss) * 1024.0 / static_cast<double>(run.memory_limit) : 0;
      memory.push_back(m);
      if (run.cpu >= worst_cpu) worst_cpu = run.cpu, cpu_limit = run.cpu_limit;
      if (m >= worst_fraction) worst_fraction = m, worst_rss = run.rss, memory_limit_then = run.memory_limit;
    }
    out += "<tr><td>" + esc((*v.names)[p]) + "<td class=count>" + std::to_string(runs) + "<td class=count>" + std::to_string(verdicts[0]) + "<td>";
    std::string failing;
    for (int k = 1; k < kVerdictCount; ++k)
      if (verdicts[k]) failing += std::string(" <span class=\"count v-") + kVerdictNames[k] + "\" data-verdict=" + kVerdictNames[k] + ">" +
                                  std::to_string(verdicts[k]) + " " + kVerdictNames[k] + "</span>";
    out += failing.empty() ? "<span class=dim>none</span>" : failing.substr(1);
    out += "<td>" + limit_plot(cpu) + "<td>" + fixed(worst_cpu, 3) + " s of " + fixed(cpu_limit, 0) + " s";
    out += "<td>" + limit_plot(memory) + "<td>" + mib(static_cast<double>(worst_rss)) + " of " +
           mib(static_cast<double>(memory_limit_then) / 1024.0) + "</tr>";
  }
  out += "</table><p class=dim>Each bar: how many runs used that fraction of their own limit (log scale, 0.01% to 100%; the red line is "
         "the limit, a red bar past it a run over it; the black tick the worst run). Memory limits grow with the input's size.</p>";
}

namespace {

std::string base64(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[v & 63] : '=';
  }
  return out;
}

// A file's path as a link from the page's folder: relative, each byte outside the unreserved set
// percent-encoded, so that a page moved together with what it links to keeps its links.
std::string relative_link(const fs::path& target, const fs::path& page_dir) {
  std::error_code ec;
  const fs::path from = fs::weakly_canonical(page_dir, ec);
  const fs::path to = fs::weakly_canonical(target, ec);
  const std::string path = to.lexically_relative(from).generic_string();
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::strchr("-._~/", c)) out += c;
    else out += std::string("%") + hex[byte >> 4] + hex[byte & 15];
  }
  return out;
}

}  // namespace

// The benchmark's plots of the task (bench/TASK-*.svg in the source tree, as `make bench` writes
// them): embedded in the page when small (the plots are some 20 to 40 KB each), so that a copied
// or mailed page keeps them; a larger one, and the tables, linked relative to the page.
void bench_plots(std::string& out, Task task, const fs::path& page_dir) {
#ifdef BENCH_DIR
  constexpr std::uintmax_t kEmbedBytes = 128 * 1024;
  std::error_code ec;
  std::vector<fs::path> plots;
  for (const auto& entry : fs::directory_iterator(BENCH_DIR, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".svg" && name.rfind(task_text(task) + "-", 0) == 0) plots.push_back(entry.path());
  }
  if (plots.empty()) return;
  std::sort(plots.begin(), plots.end());
  std::string figures, links;
  for (const fs::path& plot : plots) {
    const std::string name = esc(plot.stem().string());
    std::ifstream in(plot, std::ios::binary);
    const std::string svg(std::istreambuf_iterator<char>(in), {});
    if (in && !svg.empty() && svg.size() <= kEmbedBytes)
      figures += "<figure><img class=plot alt=\"" + name + "\" src=\"data:image/svg+xml;base64," + base64(svg) + "\"><figcaption>" + name +
                 "</figcaption></figure>";
    else
      links += " <a class=plot href=\"" + esc(relative_link(plot, page_dir)) + "\">" + name + "</a>";
  }
  out += "<h3>Benchmark plots</h3><p class=dim>How fast each method is (<code>make bench</code>";
  const fs::path tables = fs::path(BENCH_DIR) / "RESULTS.md";
  if (fs::exists(tables, ec)) out += ", tables in <a href=\"" + esc(relative_link(tables, page_dir)) + "\">RESULTS.md</a>";
  out += ")" + std::string(links.empty() ? "" : ":" + links) + "</p>" + figures;
#else
  (void)out, (void)task, (void)page_dir;
#endif
}

void coverage_table(std::string& out, const TaskView& v) {
  // A row's tests are those some program was given; those that came up and went to no program are
  // said apart, as the console's "given to no program" line says them.
  struct Count {
    long tests = 0, failing = 0, ungiven = 0;
  };
  std::map<long, Count> shapes;
  std::map<std::string, Count> levels, mutations, files;
  Count examples;
  auto count_of = [&](const TestRecord& t) -> Count& {
    const std::string group = group_of(t);
    return group == "examples"                ? examples
           : group == "the files themselves" ? files[t.what]
           : group == "malformed"            ? mutations[mutation_kind(t.what)]
           : group == "random levels"        ? levels[t.what]
                                              : shapes[t.index];
  };
  for (const TestRecord* t : v.tests) {
    Count& c = count_of(*t);
    ++c.tests;
    c.failing += t->failed();
  }
  for (const TestRecord* t : v.ungiven) ++count_of(*t).ungiven;
  auto row = [&](const std::string& group, const std::string& what, const Count& c) {
    const std::string ungiven = c.ungiven ? std::to_string(c.ungiven) + " given to no program" : "";
    out += "<tr class=\"" + std::string(c.failing ? "fail" : "ok") + (c.tests ? "" : " dim") + "\"><td>" + esc(group) + "<td>" + esc(what) + "<td>" +
           (c.tests ? std::to_string(c.tests) + (ungiven.empty() ? "" : " (and " + ungiven + ")") : ungiven.empty() ? std::string("not reached") : ungiven) +
           "<td>" + (c.failing ? "<b class=failed-line>" + std::to_string(c.failing) + "</b>" : "") + "</tr>";
  };
  out += "<h3>The groups and shapes</h3><table class=\"list coverage\"><tr><th>group<th>what<th>tests<th>failing</tr>";
  row("examples", "bundled examples", examples);
  for (const auto& [what, c] : files) row("the files themselves", what, c);
  // Every named shape of the valid stream's opening, reached or not, under its group.
  const std::vector<Shape>& opening_shapes = opening(v.task);
  long reached = 0;
  for (long i = 0; i < static_cast<long>(opening_shapes.size()); ++i) {
    const Shape& shape = opening_shapes[static_cast<std::size_t>(i)];
    reached += shapes.count(i) > 0;
    row(std::string(kGroupNames[static_cast<int>(shape.group)]) + "s", shape.name, shapes.count(i) ? shapes[i] : Count{});
  }
  for (const auto& [what, c] : levels) row("random levels", what, c);
  for (const auto& [what, c] : mutations) row("malformed", what, c);
  out += "</table><p>" + std::to_string(reached) + " of " + std::to_string(opening_shapes.size()) +
         " named shapes (input forms, limit shapes, structured extremes) reached.</p>";
}

}  // namespace xc
