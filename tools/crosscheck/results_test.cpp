// The cross-checker's records: the join of a split run's shards (one table of cases: all right, a
// shard with a failure, one missing, one twice, one of another seed, one cut short) and the report
// page as a real browser lays it out (headless Chromium, a window 1280 px wide): the verdict first,
// then the failures with their commands, the matrix in test order, what the run tested; the width;
// the coloured counts; the filter; bytes outside printable ASCII; the embedded plots. The page's
// screenshot is left in the build folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "test_shell.h"

namespace fs = std::filesystem;

namespace {

using xc_test::Command;
using xc_test::shell;

const std::string kCrosscheck = std::string(TOOL_DIR) + "/crosscheck";

// A temporary folder with bin/: the real tips programs, tips_sorted replaced by a stand-in if given.
struct Folder {
  fs::path dir;
  explicit Folder(const std::string& tips_sorted = "") {
    char pattern[] = "/tmp/crosscheck-results-XXXXXX";
    dir = mkdtemp(pattern);
    fs::create_directory(dir / "bin");
    for (const char* name : {"tips_sorted", "tips_set", "tips_quadratic"}) {
      const bool stand_in = name == std::string("tips_sorted") && !tips_sorted.empty();
      fs::create_symlink(stand_in ? std::string(STANDIN_DIR) + "/" + tips_sorted : std::string(PROGRAM_DIR) + "/" + name, dir / "bin" / name);
    }
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  Command crosscheck(const std::string& flags) const {
    return shell(kCrosscheck + " --programs " + (dir / "bin").string() + " --task tips --keep-going --shrink-seconds 0 --jobs 2 " + flags);
  }
};

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find(by, at);
    out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return out;
    at = end + 1;
  }
}

std::vector<std::string> words(const std::string& line) { return split(line, ' '); }

std::string last_line_starting(const std::string& output, const std::string& start) {
  const std::size_t at = output.rfind("\n" + start);
  return at == std::string::npos ? "" : output.substr(at + 1, output.find('\n', at + 1) - at - 1);
}

// Shards of one run of 12 tests in 4 parts; shard 1 again with a wrong tips_sorted (a host with a bad
// build: its failures are in that shard alone), shard 1 again with another seed, shard 4 cut short.
TEST(CrosscheckMerge, JoinsTheShardsOfOneRunAndNamesWhatIsWrong) {
  const Folder right, wrong("tips_wrong");
  const std::string common = "--tests 12 ";
  const Command single = right.crosscheck(common + "--failures " + (right.dir / "f").string());
  ASSERT_EQ(single.status, 0) << single.output;
  auto shard = [&](const Folder& f, const std::string& name, const std::string& flags) {
    const std::string dir = (right.dir / name).string();
    const Command c = f.crosscheck(common + flags + " --results " + dir);
    EXPECT_NE(c.status, 2) << c.output;
    return dir;
  };
  const std::string s1 = shard(right, "s1", "--shard 1/4"), s2 = shard(right, "s2", "--shard 2/4"), s3 = shard(right, "s3", "--shard 3/4"),
                    s4 = shard(right, "s4", "--shard 4/4"), w1 = shard(wrong, "w1", "--shard 1/4"),
                    seed7 = shard(right, "seed7", "--shard 1/4 --seed 7");
  const std::string cut = (right.dir / "cut").string();
  fs::create_directory(cut);
  {
    std::ifstream in(s4 + "/results.tsv");
    std::ofstream out(cut + "/results.tsv");
    std::string line;
    while (std::getline(in, line) && line != "end") out << line << "\n";
  }
  // A shard whose first test record was edited to a negative test number (it picks a shape out of
  // the stream's tables).
  const std::string negative = (right.dir / "negative").string();
  fs::create_directory(negative);
  {
    std::ifstream in(s4 + "/results.tsv");
    std::ofstream out(negative + "/results.tsv");
    bool edited = false;
    for (std::string line; std::getline(in, line);) {
      if (!edited && line.rfind("test\t", 0) == 0) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        f[3] = "-3", edited = true, line = f[0];
        for (std::size_t i = 1; i < f.size(); ++i) line += "\t" + f[i];
      }
      out << line << "\n";
    }
    ASSERT_TRUE(edited);
  }
  const std::string ok_line = last_line_starting(single.output, "OK: ");
  ASSERT_FALSE(ok_line.empty()) << single.output;

  const struct {
    const char* name;
    std::vector<std::string> dirs;
    int status;
    std::string says;
  } cases[] = {
      {"all shards right", {s1, s2, s3, s4}, 0, ok_line},
      {"in any order", {s4, s2, s1, s3}, 0, ok_line},
      {"one shard with a failure", {w1, s2, s3, s4}, 1, "FAILED: tips_sorted ("},
      {"a shard missing", {s1, s2, s4}, 2, "crosscheck: shard 3/4 is missing"},
      {"a shard twice", {s1, s2, s2, s3, s4}, 2, "crosscheck: shard 2/4 is given 2 times: " + s2 + ", " + s2},
      {"the same shard from two runs", {s1, w1, s2, s3, s4}, 2, "crosscheck: shard 1/4 is given 2 times: " + s1 + ", " + w1},
      {"another seed", {s1, s2, s3, s4, seed7}, 2, "are shards of different runs (seed 20261217 and seed 7)"},
      {"a shard cut short", {s1, s2, s3, cut}, 2, "the file ends without its \"end\" line"},
      {"a negative test number", {s1, s2, s3, negative}, 2, "test number -3 is negative"},
  };
  for (const auto& c : cases) {
    std::string flags;
    for (const std::string& d : c.dirs) flags += " " + d;
    const std::string html = (right.dir / "merged.html").string();
    fs::remove(html);
    const Command merged = shell(kCrosscheck + " --merge" + flags + " --html " + html);
    EXPECT_EQ(merged.status, c.status) << c.name << "\n" << merged.output;
    EXPECT_NE(merged.output.find(c.says), std::string::npos) << c.name << ": wants \"" << c.says << "\"\n" << merged.output;
    EXPECT_EQ(fs::exists(html), c.status != 2) << c.name;  // a refused join writes no report
  }
  // The failing shard's failures, each with its reproduce command, come through the join.
  const Command merged = shell(kCrosscheck + " --merge " + w1 + " " + s2 + " " + s3 + " " + s4);
  EXPECT_NE(merged.output.find("reproduce: "), std::string::npos) << merged.output;
  EXPECT_NE(merged.output.find("--replay " + w1 + "/failures/tips-20261217-"), std::string::npos) << merged.output;
}

// What the page shows once laid out in a window 1280 px wide, as a script added to a copy of it
// writes it down after the page's own script ran and the page loaded: one fact a line.
const char kProbe[] = R"(<script>
window.addEventListener('load',function(){var out=[];try{
var q=function(s){return Array.prototype.slice.call(document.querySelectorAll(s));};
function top(e){return e?Math.round(e.getBoundingClientRect().top+scrollY):-1;}
out.push('width '+document.documentElement.scrollWidth+' '+innerWidth);
out.push('top verdict '+top(document.getElementById('verdict')));
out.push('top summary '+top(document.querySelector('table.summary')));
out.push('top failures '+top(document.getElementById('failures')));
out.push('top matrix '+top(document.querySelector('table.matrix')));
out.push('top tested '+top(document.querySelector('details.tested')));
var link=document.querySelector('#verdict a'),first=document.querySelector('div.failure');
out.push('verdict-link '+(link?link.getAttribute('href'):'none'));
out.push('first-failure '+(first?first.id:'none'));
q('.count[data-verdict]').forEach(function(e){out.push('count '+e.getAttribute('data-verdict')+' '+parseInt(e.textContent,10)+' '+getComputedStyle(e).backgroundColor.replace(/ /g,''));});
q('section.task').forEach(function(sec){
  var task=sec.id.replace('task-',''),tested=sec.querySelector('details.tested');
  out.push('section '+task+' '+sec.getAttribute('data-failing')+' '+(sec.hidden?1:0)+' '+(tested&&tested.open?1:0));
  sec.querySelectorAll('details.group').forEach(function(g){
    var numbers=[];
    g.querySelectorAll('tbody tr').forEach(function(r){
      var cells=[];r.querySelectorAll('td.c').forEach(function(c){cells.push(c.className.replace('c ',''));});
      out.push('row '+task+' '+r.className+' '+(r.hidden?1:0)+' '+cells.join(','));
      numbers.push(r.cells[0].textContent);});
    out.push('group '+task+' '+g.getAttribute('data-failing')+' '+(g.open?1:0)+' '+(g.hidden?1:0)+' '+numbers.join(' '));});
  sec.querySelectorAll('table.coverage tr.ok').forEach(function(r){out.push('quiet '+task+' '+(r.hidden?1:0));});});
q('pre.reproduce,pre.keep').forEach(function(e){out.push(e.className+' '+e.textContent);});
q('img.plot').forEach(function(e){out.push('plot '+(e.complete&&e.naturalWidth>0?1:0)+' '+e.getAttribute('src').slice(0,5));});
out.push('file-links '+q('[href^="file:"],[src^="file:"]').length);
out.push('shown '+document.getElementById('shown').textContent);
out.push('replacement '+(document.body.innerText.indexOf('\uFFFD')>=0?1:0));
out.push('escaped '+document.body.innerText.split('\\xff').length);
}catch(e){out.push('error '+e);}
var pre=document.createElement('pre');pre.id='probe';pre.textContent=out.join('\n');document.body.appendChild(pre);
});
</script>)";

// The probe's lines of `page` opened at `hash`, from a copy in its own folder (so the page must
// carry what it shows), or nothing when Chromium is missing or did not start (a failure under CI).
struct Probe {
  std::vector<std::string> lines;
  // The lines starting with `key `, that prefix taken off.
  std::vector<std::string> all(const std::string& key) const {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (line.rfind(key + " ", 0) == 0) out.push_back(line.substr(key.size() + 1));
    return out;
  }
  std::string one(const std::string& key) const {
    const auto found = all(key);
    return found.empty() ? "" : found[0];
  }
  long number(const std::string& key) const { return std::strtol(one(key).c_str(), nullptr, 10); }
};

std::string unescape_html(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    static const std::pair<const char*, char> entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    bool replaced = false;
    for (const auto& [entity, c] : entities)
      if (text.compare(i, std::strlen(entity), entity) == 0) out += c, i += std::strlen(entity) - 1, replaced = true;
    if (!replaced) out += text[i];
  }
  return out;
}

bool chromium_missing() { return shell("command -v chromium").status != 0; }

std::string browser(const fs::path& scratch) {
  return "timeout 120 chromium --headless --disable-gpu --no-first-run --hide-scrollbars --window-size=1280,900 --user-data-dir=" +
         (scratch / "profile").string() + (geteuid() == 0 ? " --no-sandbox" : "");
}

std::optional<Probe> probe(const std::string& page, const fs::path& scratch, const std::string& hash) {
  const fs::path copy = scratch / "copied" / "page.html";
  fs::create_directories(copy.parent_path());
  {
    std::ifstream in(page, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t body = text.rfind("</body>");
    if (body == std::string::npos) return std::nullopt;
    std::ofstream(copy, std::ios::binary) << text.substr(0, body) << kProbe << text.substr(body);
  }
  const Command dom = shell(browser(scratch) + " --virtual-time-budget=10000 --dump-dom 'file://" + copy.string() + hash + "'", false);
  const std::size_t at = dom.output.find("<pre id=\"probe\">");
  if (dom.status != 0 || at == std::string::npos) {
    ADD_FAILURE() << "chromium left no probe in the page:\n" << dom.output.substr(0, 2000);
    return std::nullopt;
  }
  const std::string text = unescape_html(dom.output.substr(at + 16, dom.output.find("</pre>", at) - at - 16));
  Probe p;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) p.lines.push_back(text.substr(from, end - from));
  p.lines.push_back(text.substr(from));
  EXPECT_EQ(p.one("error"), "") << "the probe stopped";
  return p;
}

// The layout every page must have: within 1280 px, the verdict, the summary, the failures, the
// matrix and what the run tested one below the other, the FAILED line linked to the first failure,
// a failing verdict's non-zero count coloured and a zero plain, rows in test order, no file:// link.
void expect_verdict_first(const Probe& p, const std::string& name) {
  const auto width = words(p.one("width"));
  ASSERT_EQ(width.size(), 2u) << name;
  EXPECT_LE(std::stol(width[0]), std::stol(width[1])) << name << ": the page is wider than the window (scrolls sideways)";
  EXPECT_EQ(width[1], "1280") << name;
  const long verdict = p.number("top verdict"), summary = p.number("top summary"), failures = p.number("top failures"),
             matrix = p.number("top matrix"), tested = p.number("top tested");
  EXPECT_TRUE(0 <= verdict && verdict < summary && summary < failures && failures < matrix && matrix < tested)
      << name << ": verdict " << verdict << ", summary " << summary << ", failures " << failures << ", matrix " << matrix << ", tested " << tested;
  EXPECT_NE(p.one("first-failure"), "none") << name;
  EXPECT_EQ(p.one("verdict-link"), "#" + p.one("first-failure")) << name << ": the FAILED line links elsewhere";
  long coloured = 0;
  for (const std::string& line : p.all("count")) {
    const auto w = words(line);  // verdict, count, background
    ASSERT_EQ(w.size(), 3u) << line;
    const bool plain = w[2] == "rgba(0,0,0,0)";
    if (w[0] != "OK" && w[1] != "0") {
      EXPECT_FALSE(plain) << name << ": a non-zero " << w[0] << " count is not coloured";
    } else if (w[1] == "0") {
      EXPECT_TRUE(plain) << name << ": a zero " << w[0] << " count is coloured";
    }
    coloured += !plain;
  }
  EXPECT_GT(coloured, 0) << name;
  for (const std::string& line : p.all("group")) {
    const auto w = words(line);  // task, failing, open, hidden, the rows' numbers
    long last = -1;
    for (std::size_t k = 4; k < w.size(); ++k) {
      if (w[k].empty() || w[k] == "see") continue;  // an example: no number
      const long n = std::stol(w[k]);
      EXPECT_LT(last, n) << name << ": rows out of test order: " << line;
      last = n;
    }
  }
  EXPECT_EQ(p.one("file-links"), "0") << name;
  EXPECT_EQ(p.one("replacement"), "0") << name << ": a byte shown as the replacement character";
}

std::set<std::string> console_lines(const std::string& output, const std::string& start) {
  std::set<std::string> out;
  for (std::size_t at = output.find("\n  " + start + " "); at != std::string::npos; at = output.find("\n  " + start + " ", at + 1))
    out.insert(output.substr(at + start.size() + 4, output.find('\n', at + 1) - at - start.size() - 4));
  return out;
}

// The page of a run with tips_sorted wrong, under #failing: the layout above, the planted fault's
// cells, the filter, the commands as the console printed them, the benchmark plots shown from a copy.
TEST(CrosscheckReport, OpensOnTheVerdictOfARunWithAPlantedFault) {
  if (chromium_missing()) {
    if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true") FAIL() << "chromium is not installed: .ci/run installs it";
    GTEST_SKIP() << "chromium is not installed (Debian: apt-get install chromium): the report page is not checked in a browser";
  }
  const Folder folder("tips_wrong");
  const std::string page = (folder.dir / "report.html").string();
  const Command run = folder.crosscheck("--tests 16 --failures " + (folder.dir / "failures").string() + " --html " + page);
  ASSERT_EQ(run.status, 1) << run.output;
  ASSERT_EQ(last_line_starting(run.output, "report: "), "report: " + page) << run.output;
  const auto p = probe(page, folder.dir, "#failing");
  ASSERT_TRUE(p);
  const std::string shot = std::string(BUILD_DIR) + "/crosscheck-report.png";
  const Command picture = shell(browser(folder.dir) + " --window-size=1280,1400 --screenshot=" + shot + " 'file://" + page + "'");
  EXPECT_TRUE(fs::exists(shot)) << picture.output;

  expect_verdict_first(*p, "a run");
  long failing = 0, passing = 0;
  for (const std::string& line : p->all("row")) {
    const auto w = words(line);  // task, class, hidden, cells
    ASSERT_EQ(w.size(), 4u) << line;
    const auto cells = split(w[3], ',');
    ASSERT_EQ(cells.size(), 3u) << line;  // tips_sorted, tips_set, tips_quadratic
    if (w[1] == "fail") {
      ++failing;
      EXPECT_EQ(w[2], "0") << "a failing row is hidden by the filter";
      EXPECT_EQ(cells[0], "v-WRONG") << "tips_sorted's cell in a failing row";
    } else {
      ++passing;
      EXPECT_EQ(w[2], "1") << "a passing row (" << w[1] << ") is left by the filter";
      EXPECT_TRUE(cells[0] == "v-OK" || cells[0] == "v-none") << cells[0];
    }
    for (std::size_t k = 1; k < cells.size(); ++k) EXPECT_TRUE(cells[k] == "v-OK" || cells[k] == "v-none") << cells[k];
  }
  EXPECT_GT(failing, 0);
  EXPECT_GT(passing, 0);
  EXPECT_EQ(p->one("shown"), std::to_string(failing) + " failing rows shown");  // the page's script ran
  for (const std::string& line : p->all("quiet")) EXPECT_EQ(line, "tips 1") << "a passing coverage row is left by the filter";
  for (const std::string& line : p->all("group")) EXPECT_EQ(words(line)[3], words(line)[1] == "0" ? "1" : "0") << line;
  // Each failure's commands, exactly as the console printed them: replay it, keep it.
  const std::vector<std::string> reproduce = p->all("reproduce"), keep = p->all("keep");
  EXPECT_EQ(std::set<std::string>(reproduce.begin(), reproduce.end()), console_lines(run.output, "reproduce:"));
  EXPECT_EQ(std::set<std::string>(keep.begin(), keep.end()), console_lines(run.output, "keep:"));
  EXPECT_FALSE(keep.empty()) << "no keep command";
  for (const std::string& command : reproduce) EXPECT_NE(command.find(" --only tips_sorted --task tips --replay "), std::string::npos) << command;
  // The benchmark's plots of tips (bench/tips-*.svg) are in the page: shown from its copy.
  const std::vector<std::string> plots = p->all("plot");
  EXPECT_FALSE(plots.empty()) << "no benchmark plot in the page";
  for (const std::string& plot : plots) EXPECT_EQ(plot, "1 data:") << "a plot not embedded or not shown";
}

// A joined run of two tasks written by hand: tips with one failure on a malformed test whose
// token is the byte 0xFF, its rows recorded out of order (3, 1, 2, 0); kettrix passing on 300
// tests. The byte shows as \xff; rows stand in test order; the passing task's matrix is folded
// into a count per group, what it tested folded too, and #failing hides it.
TEST(CrosscheckReport, FoldsAPassingTaskAndShowsBytesAsTheConsoleDoes) {
  if (chromium_missing()) GTEST_SKIP() << "chromium is not installed (see the test above)";
  const Folder folder;
  const fs::path shard = folder.dir / "shard";
  fs::create_directories(shard);
  auto run = [](int verdict, const std::string& why) {
    return "\t1\t" + std::to_string(verdict) + "\t1\t0\t0.01\t2000\t10\t268435456\t" + why;
  };
  const std::string token = "token 1 \"5\" replaced by \"\xff\"";
  {
    std::ofstream f(shard / "results.tsv", std::ios::binary);
    f << "crosscheck-results 2\nseed\t5\ntests\t300\nseconds\t1\nshard\t1\t1\nkeep_going\t1\ntime_scale\t1\n"
      << "programs\ttips\ttips_sorted\ttips_set\nprograms\tkettrix\tkettrix_diff\tkettrix_naive\n";
    for (int index : {3, 1, 2, 0}) {
      const bool bad = index == 2;
      f << "test\ttips\t2\t" << index << "\t" << (bad ? token : "dropped token " + std::to_string(index + 1))
        << run(bad ? 1 : 0, bad ? "answer \"\xff\", expected \"5\"" : "") << run(0, "") << "\n";
    }
    for (int index = 0; index < 300; ++index) f << "test\tkettrix\t1\t" << index << "\tlevel 1" << run(0, "") << run(0, "") << "\n";
    f << "failure\ttips\t2\t2\tFAILURE tips mutated test m2, must answer (" << token << ")\t  tips_sorted WRONG: answer \"\xff\"\\n\t1\\n\xff\\n\t\t"
      << "outcomes\\n\tcrosscheck --replay m2.in\tcrosscheck --keep m2.in --task tips --name found_5_m2\nblamed\ttips_sorted\t1\nend\n";
  }
  const std::string page = (folder.dir / "joined.html").string();
  const Command merged = shell(kCrosscheck + " --merge " + shard.string() + " --html " + page);
  ASSERT_EQ(merged.status, 1) << merged.output;
  const auto all = probe(page, folder.dir, ""), failing = probe(page, folder.dir, "#failing");
  ASSERT_TRUE(all && failing);
  expect_verdict_first(*all, "a joined run");
  EXPECT_EQ(std::stol(all->one("escaped")), 5) << "the byte 0xFF is not shown as \\xff in the row, the blame and the input";
  EXPECT_EQ(all->one("keep"), "crosscheck --keep m2.in --task tips --name found_5_m2");
  const std::vector<std::string> groups = all->all("group");
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups[0], "tips 1 1 0 0 1 2 3") << "the malformed group: open, its rows in test order";
  for (std::size_t k = 1; k < groups.size(); ++k) {
    const auto w = words(groups[k]);  // task, failing, open, hidden
    EXPECT_TRUE(w[0] == "kettrix" && w[1] == "0" && w[2] == "0" && w[3] == "0") << "a passing group is open: " << groups[k];
  }
  EXPECT_EQ(all->all("section"), (std::vector<std::string>{"tips 1 0 1", "kettrix 0 0 0"})) << "what a passing task tested is not folded";
  EXPECT_EQ(failing->all("section"), (std::vector<std::string>{"tips 1 0 1", "kettrix 0 1 0"})) << "#failing leaves the passing task";
}

}  // namespace
