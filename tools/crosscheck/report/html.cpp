// The report page; see html.h. Built as one string: the page of a run of a thousand tests is a few
// hundred KB, written once at the end of the run (some milliseconds).
#include "html.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

#include "html_parts.h"
#include "levels.h"
#include "session.h"

namespace fs = std::filesystem;

namespace xc {

// The helpers html_parts.h shares with html_tested.cpp.
std::string esc(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\n': out += c; break;
      default:
        if (byte >= 0x20 && byte <= 0x7e) out += c;
        else out += std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
    }
  }
  return out;
}

std::string fixed(double value, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

std::string mib(double kib) { return fixed(kib / 1024.0, 1) + " MiB"; }

std::string task_text(Task task) { return std::string(programs::task_name(task)); }

std::string count_cell(int verdict, long count) {
  if (count == 0) return std::string("<td class=\"count dim\" data-verdict=") + kVerdictNames[verdict] + ">0";
  return std::string("<td class=\"count") + (verdict != 0 ? std::string(" v-") + kVerdictNames[verdict] : "") + "\" data-verdict=" +
         kVerdictNames[verdict] + ">" + std::to_string(count);
}

namespace {

// The groups of the page in the order a run meets them: the examples, the files themselves, the
// valid stream's groups (levels.h), the malformed stream. group_of() names a test's group.
const std::vector<std::string>& groups() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> out = {"examples", "the files themselves"};
    for (const char* name : kGroupNames) out.push_back(std::string(name) + "s");
    out.push_back("malformed");
    return out;
  }();
  return all;
}

// The place of a test's group in groups(): with its number, the test order of the page's matrix
// and of its failures.
long group_rank(const TestRecord& t) {
  const std::vector<std::string>& all = groups();
  return std::find(all.begin(), all.end(), group_of(t)) - all.begin();
}

std::string verdict_class(const RunRecord& run) { return run.ran ? std::string("v-") + kVerdictNames[run.verdict] : "v-none"; }

// The id of a failure's section, so that its matrix row and the FAILED line link to it.
std::string failure_id(Task task, int origin, long index) {
  return "failure-" + task_text(task) + "-" + kOriginNames[origin] + "-" + std::to_string(index);
}

// One colour per verdict, by index (kVerdictNames may grow: later verdicts take the later colours).
const char* const kColours[] = {"#cfeccf", "#f4a4a4", "#f7c68a", "#d3a6f0", "#f0e08a", "#a6c8f0", "#f0a6d8", "#c8c8a6", "#9fd8d0"};

// The page fits a window 1280 px wide: wide texts wrap or scroll inside their own box (pre), the
// matrix's columns have fixed widths and its "what" column cuts its text.
const char kStyle[] = R"(
body{font:14px/1.4 system-ui,-apple-system,"Segoe UI",sans-serif;margin:1.5em;color:#222;background:#fff;overflow-wrap:break-word}
h1{font-size:1.5em;margin:.2em 0}h2{margin-top:1.6em;border-bottom:2px solid #ccc}h3{margin:1.2em 0 .4em}
.ok-line{color:#176117}.failed-line,.failed-line a{color:#a01010}
table{border-collapse:collapse;margin:.3em 0}th,td{padding:1px 6px;text-align:left;vertical-align:top}
table.list td,table.list th{border-bottom:1px solid #eee}.limits td{white-space:nowrap}td.count{text-align:right}span.count{padding:0 4px;white-space:nowrap}
table.matrix{table-layout:fixed;max-width:100%;margin:0}table.matrix col.t{width:4em}table.matrix col.c{width:4.5em}
.matrix td.c{text-align:center;font-size:11px;border:1px solid #fff;overflow:hidden}
.matrix th.p{writing-mode:vertical-rl;transform:rotate(180deg);font-weight:normal;font-size:12px;max-height:12em;overflow:hidden}
.matrix td.what{overflow:hidden;text-overflow:ellipsis;white-space:nowrap;font-size:12px}
.matrix tr.agg td.what{font-style:italic}
details.group>summary{background:#eee;padding:2px 6px;margin-top:2px;cursor:pointer}
details.tested>summary{cursor:pointer;font-weight:bold;margin:1.2em 0 .4em}
td.v-none{background:#f4f4f4;color:#999}
.dim{color:#999}
pre{background:#f6f6f6;padding:.4em .6em;overflow-x:auto;margin:.2em 0;font-size:12px}
.failure{border-left:4px solid #d04040;padding-left:.8em;margin:1em 0}
.cmd{display:flex;gap:.5em;align-items:flex-start}.cmd pre{flex:1;min-width:0;white-space:pre-wrap;word-break:break-all}
figure{display:inline-block;width:48%;margin:.3em 1% .3em 0}figure img{width:100%;border:1px solid #ddd}
svg{vertical-align:middle}#controls{position:sticky;top:0;background:#fff;padding:.3em 0;border-bottom:1px solid #ddd;z-index:1}
)";

// The filter: rows of passing tests, groups and coverage rows without a failing test, and the
// sections of tasks that passed are hidden (the attribute, so that a dump of the page shows it).
// #failing in the address turns it on.
const char kScript[] = R"(
(function(){
var box=document.getElementById('only-failing'),shown=document.getElementById('shown');
function all(q){return document.querySelectorAll(q);}
function apply(){
  var on=box.checked,n=0,i;
  var rows=all('table.matrix tbody tr');
  for(i=0;i<rows.length;i++){rows[i].hidden=on&&!rows[i].classList.contains('fail');if(!rows[i].hidden)n++;}
  var quiet=all('table.coverage tr.ok');for(i=0;i<quiet.length;i++)quiet[i].hidden=on;
  var parts=all('details.group,section.task');
  for(i=0;i<parts.length;i++)parts[i].hidden=on&&parts[i].getAttribute('data-failing')==='0';
  shown.textContent=n+(on?' failing rows shown':' rows shown');
  document.body.setAttribute('data-filter',on?'failing':'all');
}
box.addEventListener('change',function(){history.replaceState(null,'',box.checked?'#failing':'#');apply();});
window.addEventListener('hashchange',function(){if(location.hash==='#failing'||location.hash===''){box.checked=location.hash==='#failing';apply();}
document.body.setAttribute('data-script-ms',Math.round(performance.now()));});
box.checked=location.hash==='#failing';apply();
document.body.setAttribute('data-script-ms',Math.round(performance.now()));
var buttons=all('button.copy');
for(var j=0;j<buttons.length;j++)buttons[j].addEventListener('click',function(e){
  var pre=e.target.parentNode.querySelector('pre'),text=pre.textContent,b=e.target;
  function done(){b.textContent='copied';setTimeout(function(){b.textContent='copy';},1500);}
  if(navigator.clipboard&&window.isSecureContext){navigator.clipboard.writeText(text).then(done);return;}
  var s=window.getSelection(),range=document.createRange();range.selectNodeContents(pre);s.removeAllRanges();s.addRange(range);
  try{document.execCommand('copy');done();}catch(x){b.textContent='selected: press Ctrl+C';}
});
})();
)";

std::string cell(const RunRecord& run) {
  if (!run.ran) return "<td class=\"c v-none\" title=\"not run: outside its cost class\">-</td>";
  std::string title = std::string(kVerdictNames[run.verdict]) + ": " + fixed(run.cpu, 3) + " s of " + fixed(run.cpu_limit, 0) + " s CPU, " +
                      mib(static_cast<double>(run.rss)) + " of " + mib(static_cast<double>(run.memory_limit) / 1024.0);
  if (run.verdict != 0) title += "\n" + run.why;
  return "<td class=\"c " + verdict_class(run) + "\" title=\"" + esc(title) + "\">" + (run.verdict != 0 ? kVerdictNames[run.verdict] : "") + "</td>";
}

// One row for a stretch of passing tests: each program's worst time and memory over it.
std::string aggregate_row(const std::vector<const TestRecord*>& stretch, std::size_t programs) {
  std::string row = "<tr class=\"agg ok\"><td>" + std::to_string(stretch.front()->index) + "-" + std::to_string(stretch.back()->index) +
                    "<td class=what>" + std::to_string(stretch.size()) + " passing tests, joined";
  for (std::size_t p = 0; p < programs; ++p) {
    long runs = 0, rss = 0;
    double cpu = 0;
    for (const TestRecord* t : stretch)
      if (t->runs[p].ran) ++runs, cpu = std::max(cpu, t->runs[p].cpu), rss = std::max(rss, t->runs[p].rss);
    row += runs ? "<td class=\"c v-OK\" title=\"" + std::to_string(runs) + " runs OK, worst " + fixed(cpu, 3) + " s CPU, " +
                      mib(static_cast<double>(rss)) + "\">" + std::to_string(runs) + "</td>"
                : std::string("<td class=\"c v-none\">-</td>");
  }
  return row + "</tr>";
}

// The opening tag and columns of a matrix table: fixed widths, the same in every group's table,
// so that their columns line up under the one heading of program names.
std::string matrix_table(std::size_t programs, const char* cls) {
  const std::string width = fixed(4 + 28 + 4.5 * static_cast<double>(programs), 1);
  std::string out = std::string("<table class=\"") + cls + "\" style=\"width:" + width + "em\"><colgroup><col class=t><col>";
  for (std::size_t p = 0; p < programs; ++p) out += "<col class=c>";
  return out + "</colgroup>";
}

// The matrix: one heading of program names, then one folded block per group, open when the group
// holds a failing test, so that a passing run's matrix is a few lines of counts. Rows in test order.
void matrix(std::string& out, const TaskView& v, const std::set<std::string>& failure_ids) {
  const std::size_t width = v.names->size();
  const bool join = v.tests.size() > kMaxRowsPerTask;
  out += "<h3>Tests &times; programs</h3>";
  if (join) out += "<p class=dim>" + std::to_string(v.tests.size()) + " tests: stretches of passing tests are joined into one row each.</p>";
  out += matrix_table(width, "matrix head") + "<thead><tr><th>test<th>what";
  for (const std::string& name : *v.names) out += "<th class=p>" + esc(name);
  out += "</tr></thead></table>";
  std::size_t at = 0;
  for (const std::string& group : groups()) {
    std::vector<const TestRecord*> rows;
    for (; at < v.tests.size() && group_of(*v.tests[at]) == group; ++at) rows.push_back(v.tests[at]);
    if (rows.empty()) continue;
    const long failing = std::count_if(rows.begin(), rows.end(), [](const TestRecord* t) { return t->failed(); });
    out += "<details class=group data-failing=" + std::to_string(failing) + (failing ? " open" : "") + "><summary>" + esc(group) + ": " +
           std::to_string(rows.size()) + (rows.size() == 1 ? " test, " : " tests, ") +
           (failing ? "<b class=failed-line>" + std::to_string(failing) + " failing</b>" : std::string("all passed")) + "</summary>" +
           matrix_table(width, "matrix") + "<tbody>";
    std::vector<const TestRecord*> stretch;
    std::size_t failing_shown = 0;
    auto flush = [&]() {
      if (stretch.empty()) return;
      out += aggregate_row(stretch, width);
      stretch.clear();
    };
    for (const TestRecord* t : rows) {
      const bool fail = t->failed();
      if (join && (!fail || failing_shown >= kMaxFailingRowsPerGroup)) {
        if (fail) {
          flush();
          continue;  // past the cap: counted in the heading, listed in results.tsv
        }
        stretch.push_back(t);
        continue;
      }
      flush();
      failing_shown += fail;
      const std::string id = failure_id(t->task, t->origin, t->index);
      const std::string number = t->origin == 0 ? "" : std::to_string(t->index);
      out += std::string("<tr class=\"") + (fail ? "fail" : "ok") + "\"><td>" +
             (failure_ids.count(id) ? "<a href=\"#" + id + "\">" + number + (number.empty() ? "see" : "") + "</a>" : number) + "<td class=what title=\"" +
             esc(t->what) + "\">" + esc(t->what);
      for (const RunRecord& run : t->runs) out += cell(run);
      out += "</tr>";
    }
    flush();
    out += "</tbody></table></details>";
  }
}

// A command with its copy button.
std::string command_block(const char* what, const std::string& command) {
  return std::string("<div>") + what + ":</div><div class=cmd><pre class=" + what + ">" + esc(command) +
         "</pre><button class=copy type=button>copy</button></div>";
}

// Every failure of the run in test order, each with its commands first: replay it, keep it.
void failure_sections(std::string& out, const std::vector<const FailureRecord*>& failures) {
  if (failures.empty()) return;
  out += "<section id=failures><h2>Failures (" + std::to_string(failures.size()) + ")</h2>";
  for (const FailureRecord* x : failures) {
    out += "<div class=failure id=\"" + failure_id(x->task, x->origin, x->index) + "\"><b>" + esc(x->header) + "</b><pre>" + esc(x->blame) + "</pre>";
    if (!x->reproduce.empty()) out += command_block("reproduce", x->reproduce);
    if (!x->keep.empty()) out += command_block("keep", x->keep);
    out += "<div>input (first lines):</div><pre>" + esc(x->input) + "</pre>";
    if (!x->shrunk.empty()) out += "<div>shrunk input:</div><pre>" + esc(x->shrunk) + "</pre>";
    out += "<div>outcomes" + std::string(x->shrunk.empty() ? "" : " on the shrunk input") + ":</div><pre>" + esc(x->outcomes) + "</pre>";
    out += "</div>";
  }
  out += "</section>";
}

// The verdict at a glance: per task its tests, failing tests and every program's runs by verdict.
void summary_table(std::string& out, const std::vector<TaskView>& views) {
  out += "<table class=\"list summary\"><tr><th>task<th>tests<th>failing<th>runs";
  verdict_heads(out);
  out += "</tr>";
  for (const TaskView& v : views) {
    const Counts& c = v.counts;
    out += "<tr><td><a href=\"#task-" + task_text(v.task) + "\">" + task_text(v.task) + "</a><td class=count>" + std::to_string(c.tests) +
           "<td class=count>" + (c.failing ? "<b class=failed-line>" + std::to_string(c.failing) + "</b>" : std::string("0")) +
           "<td class=count>" + std::to_string(c.runs);
    verdict_cells(out, c.verdicts);
    out += "</tr>";
  }
  out += "</table>";
}

}  // namespace

std::string group_of(const TestRecord& t) {
  if (t.origin == static_cast<int>(Origin::example)) return "examples";
  if (t.origin == static_cast<int>(Origin::malformed)) return "malformed";
  if (t.origin == static_cast<int>(Origin::files)) return "the files themselves";
  return std::string(kGroupNames[static_cast<int>(scheduled_shape(t.task, t.index).group)]) + "s";
}

std::string html_report(const Results& r, const std::string& file) {
  const RunHeader& h = r.header;
  std::string status = "OK";
  if (!r.blamed.empty()) {
    status = "FAILED:";
    for (const auto& [name, count] : r.blamed) status += " " + name + " (" + std::to_string(count) + (count == 1 ? " test)," : " tests),");
    status.pop_back();
  }
  std::string run = "seed " + std::to_string(h.seed) + ", " +
                    (h.tests ? std::to_string(*h.tests) + " valid and " + std::to_string(*h.tests) + " malformed tests per task" : "a time budget") + ", " +
                    fixed(h.seconds, 0) + " s, CPU-time limits x" + fixed(h.time_scale, 2) + (h.keep_going ? ", --keep-going" : "");
  if (h.shard == 0) run += ", merged from " + std::to_string(h.shards) + " shards";
  else if (h.shards > 1) run += ", shard " + std::to_string(h.shard) + " of " + std::to_string(h.shards);

  // Tests and failures in test order (a run records them as its jobs finish): by task, group, number.
  auto order = [](Task task, long rank, long index) { return std::make_tuple(static_cast<int>(task), rank, index); };
  std::vector<TaskView> views;
  std::set<std::string> failure_ids;
  for (const FailureRecord& x : r.failures) failure_ids.insert(failure_id(x.task, x.origin, x.index));
  for (const auto& [task, names] : h.programs) {
    TaskView v{task, &names, {}, {}, task_counts(r, task)};
    for (const TestRecord& t : r.tests)
      if (t.task == task && t.runs.size() == names.size())
        (std::any_of(t.runs.begin(), t.runs.end(), [](const RunRecord& one) { return one.ran; }) ? v.tests : v.ungiven).push_back(&t);
    std::stable_sort(v.tests.begin(), v.tests.end(), [&](const TestRecord* a, const TestRecord* b) {
      return order(a->task, group_rank(*a), a->index) < order(b->task, group_rank(*b), b->index);
    });
    views.push_back(std::move(v));
  }
  std::vector<const FailureRecord*> failures;
  for (const FailureRecord& x : r.failures) failures.push_back(&x);
  auto failure_rank = [](const FailureRecord& x) {
    TestRecord t;
    t.task = x.task, t.origin = x.origin, t.index = x.index;
    return group_rank(t);
  };
  std::stable_sort(failures.begin(), failures.end(), [&](const FailureRecord* a, const FailureRecord* b) {
    return order(a->task, failure_rank(*a), a->index) < order(b->task, failure_rank(*b), b->index);
  });

  std::string out = "<!doctype html><html lang=en><head><meta charset=utf-8><meta name=viewport content=\"width=device-width\">";
  out += "<title>crosscheck: " + esc(status.substr(0, status.find(':') == std::string::npos ? status.size() : status.find(':'))) + ", seed " +
         std::to_string(h.seed) + "</title><style>";
  for (int k = 0; k < kVerdictCount; ++k) out += std::string(".v-") + kVerdictNames[k] + "{background:" + kColours[static_cast<std::size_t>(k) % std::size(kColours)] + "}";
  out += kStyle;
  // The verdict: its line (linked to the first failure), the run, the summary by task.
  const std::string first = failures.empty() ? "" : "#" + failure_id(failures[0]->task, failures[0]->origin, failures[0]->index);
  out += "</style></head><body data-filter=all><h1>Cross-check report</h1><p id=verdict class=\"" +
         std::string(r.blamed.empty() ? "ok-line" : "failed-line") + "\"><b>" +
         (r.blamed.empty() || first.empty() ? esc(status) : "<a href=\"" + first + "\">" + esc(status) + "</a>") + "</b></p><p>" + esc(run) + "</p>";
  summary_table(out, views);
  out += "<div id=controls><label><input type=checkbox id=only-failing> only failing</label> &middot; <span id=shown></span> &middot; ";
  if (!failures.empty()) out += "<a href=\"#failures\">failures</a> ";
  for (const TaskView& v : views) out += "<a href=\"#task-" + task_text(v.task) + "\">" + task_text(v.task) + "</a> ";
  out += "&middot; colours:";
  for (int k = 0; k < kVerdictCount; ++k) out += std::string(" <span class=v-") + kVerdictNames[k] + " style=\"padding:0 4px\">" + kVerdictNames[k] + "</span>";
  out += " <span style=\"background:#f4f4f4;padding:0 4px\">not run</span></div>";

  failure_sections(out, failures);
  const fs::path page_dir = fs::absolute(fs::path(file)).parent_path();
  for (const TaskView& v : views) {
    const Counts& c = v.counts;
    out += "<section class=task id=\"task-" + task_text(v.task) + "\" data-failing=" + std::to_string(c.failing) + "><h2>" + task_text(v.task) +
           "</h2><p class=counts>" + std::to_string(c.tests) + " tests (" + std::to_string(c.by_origin[0]) + " examples, " +
           std::to_string(c.by_origin[3]) + " of the files themselves, " + std::to_string(c.by_origin[1]) + " generated, " +
           std::to_string(c.by_origin[2]) + " malformed), " + std::to_string(c.runs) + " runs, " +
           (c.failing ? "<b class=failed-line>" + std::to_string(c.failing) + " failing</b>" : std::string("none failing")) +
           (c.ungiven ? "; " + std::to_string(c.ungiven) + " more inputs came up and were given to no program (outside every contract or cost class run here)" : "") +
           "</p>";
    matrix(out, v, failure_ids);
    // What the run tested: folded for a task that passed.
    out += std::string("<details class=tested") + (c.failing ? " open" : "") + "><summary>What the run tested: programs against their limits, " +
           "the groups and shapes reached, benchmark plots</summary>";
    limits_table(out, v);
    coverage_table(out, v);
    bench_plots(out, v.task, page_dir);
    out += "</details></section>";
  }
  out += "<script>";
  out += kScript;
  out += "</script></body></html>\n";
  return out;
}

std::optional<std::string> write_html(const Results& r, const std::string& file) {
  const std::string page = html_report(r, file);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return std::string(std::strerror(errno));
  out.write(page.data(), static_cast<std::streamsize>(page.size()));
  out.flush();
  if (!out) {
    const std::string why = std::strerror(errno);
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(file, ec))) fs::remove(file, ec);  // a page cut short would read as a whole one; a device stays
    return why;
  }
  return std::nullopt;
}

}  // namespace xc
