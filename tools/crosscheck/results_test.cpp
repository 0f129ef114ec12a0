// The cross-checker's records: the join of a split run's shards (one table of cases: all right, a
// shard with a failure, one missing, one twice, one of another seed, one cut short) and the report
// page as a real browser renders it (headless Chromium): the planted fault's cells, the filter that
// leaves only failing rows, the reproduce command. The page's screenshot is left in the build folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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

// The rows of the matrix as the browser left them: their class, whether hidden, their cells' classes.
struct Row {
  std::string cls;
  bool hidden = false;
  std::vector<std::string> cells;
};

// The text of `attribute="..."` within `tag`, or nothing.
std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
  const std::size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t from = at + name.size() + 3;
  return tag.substr(from, tag.find('"', from) - from);
}

// (std::regex is not used: GCC 12 warns inside it under the sanitizers.)
std::vector<Row> matrix_rows(const std::string& dom) {
  std::vector<Row> rows;
  const std::size_t table = dom.find("<table class=\"matrix\">");
  if (table == std::string::npos) return rows;
  const std::string body = dom.substr(table, dom.find("</table>", table) - table);
  for (std::size_t at = body.find("<tr"); at != std::string::npos; at = body.find("<tr", at + 1)) {
    const std::string tag = body.substr(at, body.find('>', at) - at);
    const std::string inside = body.substr(at, body.find("</tr>", at) - at);
    Row r;
    r.cls = attribute(tag, "class").value_or("");
    if (r.cls.empty() || r.cls == "grouphead") continue;  // the heading row, a group's heading
    r.hidden = attribute(tag, "hidden").has_value();
    for (std::size_t c = inside.find("<td class=\"c "); c != std::string::npos; c = inside.find("<td class=\"c ", c + 1))
      r.cells.push_back(inside.substr(c + 13, inside.find('"', c + 13) - c - 13));
    rows.push_back(r);
  }
  return rows;
}

// The page of a run with tips_sorted wrong, loaded in headless Chromium with #failing: checked from
// the DOM after the page's script ran, not from the file's text.
TEST(CrosscheckReport, ShowsAPlantedFaultInAHeadlessBrowser) {
  if (shell("command -v chromium").status != 0) {
    if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true") FAIL() << "chromium is not installed: .ci/run installs it";
    GTEST_SKIP() << "chromium is not installed (Debian: apt-get install chromium): the report page is not checked in a browser";
  }
  const Folder folder("tips_wrong");
  const std::string page = (folder.dir / "report.html").string();
  const Command run = folder.crosscheck("--tests 16 --failures " + (folder.dir / "failures").string() + " --html " + page);
  ASSERT_EQ(run.status, 1) << run.output;
  ASSERT_EQ(last_line_starting(run.output, "report: "), "report: " + page) << run.output;

  const std::string browser = "timeout 120 chromium --headless --disable-gpu --no-first-run --user-data-dir=" + (folder.dir / "profile").string() +
                              (geteuid() == 0 ? " --no-sandbox" : "");
  const Command dom = shell(browser + " --dump-dom 'file://" + page + "#failing' 2>/dev/null");
  if (dom.status != 0 || dom.output.find("<html") == std::string::npos) {
    if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true") FAIL() << "chromium did not start:\n" << dom.output;
    GTEST_SKIP() << "chromium did not start, the page is not checked in a browser:\n" << dom.output;
  }
  const std::string shot = std::string(BUILD_DIR) + "/crosscheck-report.png";
  const Command picture = shell(browser + " --window-size=1200,1400 --screenshot=" + shot + " 'file://" + page + "'");
  EXPECT_TRUE(fs::exists(shot)) << picture.output;

  const std::vector<Row> rows = matrix_rows(dom.output);
  long failing = 0, passing = 0;
  for (const Row& r : rows) {
    ASSERT_EQ(r.cells.size(), 3u) << r.cls;  // tips_sorted, tips_set, tips_quadratic
    if (r.cls == "fail") {
      ++failing;
      EXPECT_FALSE(r.hidden) << "a failing row is hidden by the filter";
      EXPECT_EQ(r.cells[0], "v-WRONG") << "tips_sorted's cell in a failing row";
    } else {
      ++passing;
      EXPECT_TRUE(r.hidden) << "a passing row (" << r.cls << ") is left by the filter";
      EXPECT_TRUE(r.cells[0] == "v-OK" || r.cells[0] == "v-none") << r.cells[0];
    }
    for (std::size_t p = 1; p < r.cells.size(); ++p) EXPECT_TRUE(r.cells[p] == "v-OK" || r.cells[p] == "v-none") << r.cells[p];
  }
  EXPECT_GT(failing, 0);
  EXPECT_GT(passing, 0);
  // The script's own count, so that the checks above saw the page after it ran.
  EXPECT_NE(dom.output.find("<span id=\"shown\">" + std::to_string(failing) + " failing rows shown</span>"), std::string::npos);
  EXPECT_NE(dom.output.find("data-filter=\"failing\""), std::string::npos);
  // Every failure's reproduce command replays it on tips_sorted alone: the example's file, a random
  // test's saved input.
  long commands = 0, saved = 0;
  for (std::size_t pre = dom.output.find("<pre class=\"reproduce\">"); pre != std::string::npos; pre = dom.output.find("<pre class=\"reproduce\">", pre + 1)) {
    const std::string command = dom.output.substr(pre + 23, dom.output.find("</pre>", pre) - pre - 23);
    ++commands;
    EXPECT_NE(command.find(" --only tips_sorted --task tips --replay "), std::string::npos) << command;
    saved += command.find("--replay " + (folder.dir / "failures").string() + "/tips-20261217-") != std::string::npos;
  }
  EXPECT_GT(commands, 0) << "no reproduce command";
  EXPECT_GT(saved, 0) << "no reproduce command of a saved input";
}

}  // namespace
