// The packages judged as a judge judges them, from their files alone: for each task the packager
// writes a package into a scratch folder; then every validator and submission folder is compiled
// with the format's command (g++ -O2 -std=gnu++23 -static, every .cpp of the folder), the input
// validator must accept every .in (42) and refuse the scheduled malformed inputs (43), the output
// validator (zentrofa) or a token compare must accept every .ans, the limit and each submission's
// folder must follow from the package's recorded measurements (measurements.tsv) at every speed of
// the machine within their spread, and each submission's answers and exits (what no load changes)
// must agree with its folder. Then the project's planted faults, run as a judge runs a submission,
// must each fail some secret test; and the same seed must write the same data/.
//
// No run here is judged by its time against the package's limit: on a loaded machine such a run
// says more about the load than about the program (the packager measures, this checks its figures).
//
// Cost: a minute or two a task on an idle machine (the packager's own measuring, about 20 static
// compilations, every submission but the slow ones on every test, the sleeping fault at the idle
// watch's 10 s).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "contest.h"
#include "levels.h"
#include "measure.h"
#include "mutations.h"
#include "programs.h"
#include "random.h"
#include "runner.h"
#include "select.h"
#include "slowest.h"
#include "validate.h"

namespace {

namespace fs = std::filesystem;
using package::tokens_of;
using programs::Task;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The status of a shell command whose words are all this test's own paths.
int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool same_tokens(const std::string& a, const std::string& b) {
  auto x = tokens_of(a), y = tokens_of(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i].size() != y[i].size()) return false;
    for (std::size_t k = 0; k < x[i].size(); ++k)
      if (std::tolower(static_cast<unsigned char>(x[i][k])) != std::tolower(static_cast<unsigned char>(y[i][k]))) return false;
  }
  return true;
}

// A package as a judge reads it.
struct Package {
  fs::path root;
  int seconds = 0;        // .timelimit
  long memory_mib = 0;    // problem.yaml limits: memory
  bool custom = false;    // validation: custom
  std::vector<fs::path> tests;  // the .in files, samples first, then secret, each folder in name order
  std::vector<fs::path> secret;
};

Package read_package(const fs::path& root) {
  Package p;
  p.root = root;
  p.seconds = std::atoi(read_file(root / ".timelimit").c_str());
  const std::string yaml = read_file(root / "problem.yaml");
  std::smatch m;
  if (std::regex_search(yaml, m, std::regex("\\n  memory: (\\d+)"))) p.memory_mib = std::atol(m[1].str().c_str());
  p.custom = yaml.find("validation: custom") != std::string::npos;
  for (const char* folder : {"sample", "secret"}) {
    std::vector<fs::path> in;
    for (const auto& e : fs::directory_iterator(root / "data" / folder))
      if (e.path().extension() == ".in") in.push_back(e.path());
    std::sort(in.begin(), in.end());
    p.tests.insert(p.tests.end(), in.begin(), in.end());
    if (std::string(folder) == "secret") p.secret = in;
  }
  return p;
}

std::string yaml_of(const fs::path& root) { return read_file(root / "problem.yaml"); }

// A number as problem.yaml writes it ("2", "1.5").
std::string number_text(double x) {
  std::ostringstream text;
  text << x;
  return text.str();
}

// measurements.tsv: the figures behind .timelimit and each submission's folder.
struct MeasuredRow {
  std::string folder, test;
  double seconds = 0, ratio = 0;  // a ratio to the slowest accepted time; ">=" in the file: a lower bound
};
struct Measurements {
  int limit = 0;
  double multiplier = 0, margin = 0, spread = 0, accepted_seconds = 0;
  std::map<std::string, MeasuredRow> rows;  // by program
};

Measurements read_measurements(const fs::path& path) {
  Measurements m;
  std::istringstream in(read_file(path));
  bool rows = false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::istringstream words(line);
    for (std::string w; std::getline(words, w, '\t');) f.push_back(w);
    if (f[0] == "program") {
      rows = true;
    } else if (rows && f.size() == 5) {
      if (f[4].rfind(">=", 0) == 0) f[4].erase(0, 2);
      m.rows[f[0]] = {f[1], f[2], std::atof(f[3].c_str()), std::atof(f[4].c_str())};
    } else if (!rows && f.size() >= 2) {
      const double x = std::atof(f[1].c_str());
      if (f[0] == "limit") m.limit = static_cast<int>(x);
      if (f[0] == "multiplier") m.multiplier = x;
      if (f[0] == "margin") m.margin = x;
      if (f[0] == "spread") m.spread = x;
      if (f[0] == "accepted_seconds") m.accepted_seconds = x;
    } else {
      ADD_FAILURE() << path << ": a line not understood: " << line;
    }
  }
  EXPECT_GT(m.accepted_seconds, 0) << path;
  EXPECT_GT(m.multiplier, 0) << path;
  return m;
}

// The first speed f (on a fine scale from 1 / spread to spread) at which a program taking
// `ratio` times the slowest accepted time is not past max(L * margin, L + 1), L the limit a judge
// sets there, max(1, ceil(f * accepted * multiplier)); 0 when there is none.
double first_speed_not_clear(double ratio, const Measurements& m) {
  const int steps = 200000;
  for (int k = 0; k <= steps; ++k) {
    const double f = std::pow(m.spread, 2.0 * k / steps - 1);
    const int limit = std::max(1, static_cast<int>(std::ceil(f * m.accepted_seconds * m.multiplier)));
    if (f * ratio * m.accepted_seconds < std::max(limit * m.margin, limit + 1.0)) return f;
  }
  return 0;
}

// Compiles every .cpp of `folder` into `binary` with the format's command; the compiler's messages
// into `log`.
int compile(const fs::path& folder, const fs::path& binary, const fs::path& log) {
  return shell("g++ -O2 -std=gnu++23 -static -o " + quoted(binary) + " " + quoted(folder) + "/*.cpp > " + quoted(log) + " 2>&1");
}

runner::Result run_on(const fs::path& binary, const std::string& input, const Package& p, double cpu_seconds) {
  runner::Folder folder;
  folder.files["stdin.txt"] = input;
  folder.standard_input = "stdin.txt";
  runner::Limits limits;
  limits.cpu_seconds = cpu_seconds;
  limits.wall_seconds = runner::backstop_seconds(cpu_seconds);
  limits.memory_bytes = p.memory_mib << 20;
  limits.idle_seconds = 10;
  return runner::run(binary.string(), folder, limits);
}

// A judge's verdict of one run on one test: "AC", "WA", "TLE" or "RTE".
std::string verdict_of(const runner::Result& r, const Package& p, const fs::path& test, const fs::path& output_validator, const fs::path& scratch) {
  if (r.timed_out || r.idle) return "TLE";
  if (r.out_of_memory || !r.exited_with(0)) return "RTE";
  fs::path answer = test;
  answer.replace_extension(".ans");
  if (!p.custom) return same_tokens(r.standard_output, read_file(answer)) ? "AC" : "WA";
  static std::atomic<int> serial{0};
  const fs::path dir = scratch / ("judged-" + std::to_string(serial++));
  fs::create_directories(dir / "feedback");
  std::ofstream(dir / "output", std::ios::binary) << r.standard_output;
  const int status = shell(quoted(output_validator) + " " + quoted(test) + " " + quoted(answer) + " " + quoted(dir / "feedback") + " < " +
                           quoted(dir / "output"));
  const bool has_message = fs::exists(dir / "feedback" / "judgemessage.txt");
  fs::remove_all(dir);
  EXPECT_TRUE(has_message) << "the output validator wrote no judgemessage.txt on " << test;
  EXPECT_TRUE(status == 42 || status == 43) << "the output validator ended with " << status << " on " << test;
  return status == 42 ? "AC" : "WA";
}

// The first verdict that is not AC over the tests in order (a judge stops there), or AC.
std::string judge_submission(const fs::path& binary, const Package& p, const std::vector<fs::path>& tests, const fs::path& validator,
                             const fs::path& scratch, double cpu_seconds, std::string& where) {
  for (const fs::path& test : tests) {
    const std::string v = verdict_of(run_on(binary, read_file(test), p, cpu_seconds), p, test, validator, scratch);
    if (v != "AC") {
      where = test.filename().string();
      return v;
    }
  }
  return "AC";
}

const std::map<std::string, std::string> kFolderVerdicts = {
    {"accepted", "AC"}, {"wrong_answer", "WA"}, {"time_limit_exceeded", "TLE"}, {"run_time_error", "RTE"}};

// Every file of a folder, by its path below it, with its bytes.
std::map<std::string, std::string> tree_of(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = read_file(e.path());
  return out;
}

// A bound as the statement's table writes it ("1\\,000\\,000", "n"), as a number (n: INT64_MIN).
std::int64_t tex_number(std::string text) {
  for (std::size_t at; (at = text.find("\\,")) != std::string::npos;) text.erase(at, 2);
  return text == "n" ? INT64_MIN : std::stoll(text);
}

// A canonical input of `task` whose bounded field `field` (a row of contest::bounds_of) takes the
// value `v` and whose other fields are small and valid; for a position bounded by n, v is its
// distance past n (0: at n) when `past_n`.
std::string edge_text(Task task, std::size_t field, __int128 value, bool past_n = false) {
  const auto number = [](__int128 x) {
    std::string out;
    const bool negative = x < 0;
    unsigned __int128 m = negative ? static_cast<unsigned __int128>(-x) : static_cast<unsigned __int128>(x);
    do out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(m % 10))), m /= 10;
    while (m > 0);
    return negative ? "-" + out : out;
  };
  const auto repeat = [](const std::string& line, __int128 times) {
    std::string out;
    for (__int128 i = 0; i < times; ++i) out += line;
    return out;
  };
  const std::string v = number(value);
  switch (task) {
    case Task::buckets:
      switch (field) {
        case 0: return v + " 1\n" + (value > 0 ? repeat("1 ", value - 1) + "1\n" + repeat("1 ", value - 1) + "1\n" : "\n\n") + "1 1\n";
        case 1: return "1 " + v + "\n1\n1\n" + repeat("1 1\n", value);
        case 2: {  // n^3 m: 5 items and the fewest operations that reach `value` (-1 below 0)
          const __int128 ops = value < 0 ? -1 : (value + 124) / 125;
          return "5 " + number(ops) + "\n1 1 1 1 1\n1 1 1 1 1\n" + repeat("1 1\n", ops);
        }
        case 3: return "1 1\n" + v + "\n1\n1 1\n";
        case 4: return "1 1\n1\n" + v + "\n1 1\n";
        default: return "1 1\n1\n1\n" + v + " " + v + "\n";
      }
    case Task::zentrofa: return field == 0 ? v + " 10000000\n" : "0 " + v + "\n";
    case Task::tips:
      switch (field) {
        case 0: return v + "\n" + repeat("0 0\n", value);
        case 1: return "1\n0 " + v + "\n";
        default: return "1\n" + number(value > 0 ? 2147483647 : -2147483648LL) + " " + number(value > 0 ? value - 2147483647 : value + 2147483648LL) + "\n";
      }
    case Task::kettrix:
      switch (field) {
        case 0: return v + (value == 0 ? " 0\n\n" : " 1\n" + repeat("0 ", value - 1) + "0\n1 1\n");
        case 1: return "1 " + v + "\n0\n" + repeat("1 1\n", value);
        case 2: return "1 0\n" + v + "\n";
        default: return past_n ? "2 1\n0 0\n1 " + number(2 + value) + "\n" : "2 1\n0 0\n" + v + " 2\n";
      }
  }
  return "";
}

// What a contest asks of a package's files, checked from them: the statement's bounds table is
// contest.h's; the input validator (compiled from the package, at `validator`) accepts each bound
// and refuses one past it, and refuses every mutation the format's verifier tries on each sample;
// the secret tests reach both bounds of every field; every test file is canonical; no two are the
// same file; zentrofa's answers keep within N.
void expect_contest_files(Task task, const fs::path& root, const std::vector<fs::path>& tests, const std::vector<fs::path>& secret,
                          const fs::path& validator, const Package& p) {
  const auto bounds = contest::bounds_of(task);
  // A bundled example that the programs answer but that lies past the bounds is no sample, and
  // README's first line names it (buckets' largest set).
  const std::string readme = read_file(root / "README.md");
  for (const auto& e : fs::directory_iterator(fs::path(SOURCE_DIR) / "tests" / "examples" / std::string(programs::task_name(task)))) {
    if (e.path().extension() != ".in") continue;
    const std::string text = read_file(e.path()), name = e.path().stem().string();
    if (check::validate(task, text).fault || contest::contest_form(task, text)) continue;
    EXPECT_FALSE(fs::exists(root / "data" / "sample" / (name + ".in"))) << name;
    EXPECT_NE(readme.substr(0, readme.find('\n', readme.find("Written by"))).find("`" + name + "` ("), std::string::npos)
        << name << ": past the bounds, and not named as left out in README's first lines";
  }
  const std::string tex = read_file(root / "problem_statement" / "problem.en.tex");
  const std::string table = tex.substr(tex.find("\\section*{Bounds}"), tex.find("\\end{tabular}", tex.find("\\section*{Bounds}")) - tex.find("\\section*{Bounds}"));
  const std::regex row("\\n(.+?) & \\$(.+?) \\\\le (.+?) \\\\le (.+?)\\$ \\\\\\\\");
  std::size_t rows = 0;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it, ++rows) {
    ASSERT_LT(rows, bounds.size()) << "the statement's table has more rows than contest.h: " << (*it)[0];
    const contest::Bound& b = bounds[rows];
    EXPECT_EQ((*it)[1].str(), b.what);
    EXPECT_EQ((*it)[3].str(), b.symbol);
    EXPECT_EQ(tex_number((*it)[2].str()), b.lo) << b.what;
    EXPECT_EQ(tex_number((*it)[4].str()), b.up_to_n ? INT64_MIN : b.hi) << b.what;
  }
  EXPECT_EQ(rows, bounds.size()) << "the statement's bounds table:\n" << table;

  const auto verdict = [&](const std::string& text) { return run_on(validator, text, p, 10).status; };
  for (std::size_t f = 0; f < bounds.size(); ++f) {
    const contest::Bound& b = bounds[f];
    const std::string lo = edge_text(task, f, b.lo), below = edge_text(task, f, static_cast<__int128>(b.lo) - 1);
    const std::string hi = b.up_to_n ? edge_text(task, f, 0, true) : edge_text(task, f, b.hi);
    const std::string above = b.up_to_n ? edge_text(task, f, 1, true) : edge_text(task, f, static_cast<__int128>(b.hi) + 1);
    EXPECT_EQ(verdict(lo), 42) << b.what << " at its lower bound:\n" << lo.substr(0, 200);
    EXPECT_EQ(verdict(hi), 42) << b.what << " at its upper bound:\n" << hi.substr(0, 200);
    EXPECT_EQ(verdict(below), 43) << b.what << " one below its lower bound:\n" << below.substr(0, 200);
    EXPECT_EQ(verdict(above), 43) << b.what << " one above its upper bound:\n" << above.substr(0, 200);
  }

  // The verifier's mutations, on every sample: a blank more after white space, line ends doubled,
  // leading zeros, printable junk after the end.
  for (const fs::path& test : tests) {
    if (test.parent_path().filename() != "sample") continue;
    const std::string text = read_file(test);
    std::string blanks, lines;
    for (char c : text) blanks += std::isspace(static_cast<unsigned char>(c)) ? std::string(1, c) + " " : std::string(1, c);
    for (char c : text) lines += c == '\n' ? std::string("\n\n") : std::string(1, c);
    const std::string zeros = std::regex_replace(text, std::regex("(^|[^.]\\b)([0-9]+)\\b"), "$010000000000$2");
    for (const std::string& mutated : {blanks, lines, zeros, text + "x 1\n", text + " "}) {
      EXPECT_EQ(verdict(mutated), 43) << test.filename() << " mutated:\n" << mutated.substr(0, 200);
    }
  }

  std::vector<contest::Extremes> reached(bounds.size());
  for (const fs::path& test : secret) {
    const auto e = contest::field_extremes(task, read_file(test));
    ASSERT_TRUE(e) << test;
    for (std::size_t f = 0; f < bounds.size(); ++f)
      if ((*e)[f].seen) {
        reached[f].least = reached[f].seen ? std::min(reached[f].least, (*e)[f].least) : (*e)[f].least;
        reached[f].most = reached[f].seen ? std::max(reached[f].most, (*e)[f].most) : (*e)[f].most;
        reached[f].seen = true;
      }
  }
  for (std::size_t f = 0; f < bounds.size(); ++f) {
    EXPECT_TRUE(reached[f].seen && reached[f].least == bounds[f].lo) << "no secret test has " << bounds[f].symbol << " = " << bounds[f].lo;
    EXPECT_TRUE(reached[f].seen && reached[f].most == (bounds[f].up_to_n ? 0 : bounds[f].hi))
        << "no secret test has " << bounds[f].symbol << " at its upper bound";
  }

  std::multimap<std::size_t, fs::path> by_hash;  // the files read so far, by the hash of their bytes
  for (const fs::path& test : tests) {
    const std::string text = read_file(test);
    EXPECT_TRUE(contest::canonical_text(task, text) == text) << test << " is not canonical";
    const std::size_t hash = std::hash<std::string>{}(text);
    for (auto [at, end] = by_hash.equal_range(hash); at != end; ++at)
      EXPECT_NE(read_file(at->second), text) << test.filename() << " is the same file as " << at->second.filename();
    by_hash.emplace(hash, test);
    if (task == Task::zentrofa) {
      fs::path answer = test;
      answer.replace_extension(".ans");
      const std::string letters = read_file(answer);
      EXPECT_LE(static_cast<std::int64_t>(letters.size()) - 1, std::stoll(text.substr(text.find(' ') + 1))) << answer << " is longer than N";
    }
  }
}

class Judged : public ::testing::TestWithParam<Task> {};

TEST_P(Judged, AsAJudgeJudgesIt) {
  const Task task = GetParam();
  const std::string name(programs::task_name(task));
  const fs::path scratch = fs::path(runner::scratch_root()) / ("package-test-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "bin");
  const fs::path root = scratch / "package";
  ASSERT_EQ(shell(std::string(TOOL_DIR) + "/package --task " + name + " --out " + quoted(root) + " --jobs 4 > " + quoted(scratch / "tool.log") +
                  " 2>&1"),
            0)
      << read_file(scratch / "tool.log");
  const Package p = read_package(root);
  ASSERT_GE(p.seconds, 1);
  ASSERT_LE(p.seconds, package::kMostSeconds) << "a contest's limit";
  ASSERT_GT(p.memory_mib, 0);
  ASSERT_FALSE(p.secret.empty());
  EXPECT_LE(p.tests.size(), 150u);
  EXPECT_EQ(p.custom, task == Task::zentrofa);
  EXPECT_EQ(read_file(root / "problem_statement" / "problem.en.tex").rfind("\\problemname{", 0), 0u);
  for (const fs::path& test : p.tests) {
    fs::path desc = test;
    desc.replace_extension(".desc");
    if (test.parent_path().filename() == "secret") {
      const std::string line = read_file(desc);
      EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << desc;
    }
  }

  // Every folder compiled as the format says.
  std::vector<std::pair<fs::path, fs::path>> folders;  // source folder, binary
  folders.push_back({root / "input_validators" / "validate", scratch / "bin" / "input_validator"});
  if (p.custom) folders.push_back({root / "output_validators" / "zentrofa_check", scratch / "bin" / "output_validator"});
  std::vector<std::pair<std::string, fs::path>> submissions;  // folder (verdict), source folder
  for (const auto& [folder, verdict] : kFolderVerdicts)
    if (fs::exists(root / "submissions" / folder))
      for (const auto& e : fs::directory_iterator(root / "submissions" / folder)) {
        submissions.push_back({folder, e.path()});
        folders.push_back({e.path(), scratch / "bin" / e.path().filename()});
      }
  // Every program of the task once, and each contestant solution of the task at most once (one no
  // folder holds at every speed is left out, and README says why).
  std::map<std::string, int> placed_count;
  for (const auto& [folder, dir] : submissions) ++placed_count[dir.filename().string()];
  for (const programs::Program* program : programs::programs_of(task)) EXPECT_EQ(placed_count[std::string(program->name)], 1) << program->name;
  const std::string readme_text = read_file(root / "README.md");
  std::size_t contestants_left_out = 0;
  for (const programs::Program* c : package::contestants_of(task)) {
    const std::string name_of(c->name);
    EXPECT_LE(placed_count[name_of], 1) << name_of;
    if (placed_count[name_of] == 0) {
      ++contestants_left_out;
      EXPECT_NE(readme_text.find("| `" + name_of + "` | left out | "), std::string::npos) << name_of << ": neither a submission nor left out in README";
    } else {
      EXPECT_EQ(read_file(std::find_if(submissions.begin(), submissions.end(), [&](const auto& s) { return s.second.filename() == name_of; })->second /
                          (name_of + ".cpp")),
                read_file(package::contestant_source(SOURCE_DIR, *c)))
          << name_of << ": its file as written";
    }
  }
  EXPECT_EQ(submissions.size(), programs::programs_of(task).size() + package::contestants_of(task).size() - contestants_left_out)
      << "no submission but the task's programs and contestant solutions";

  // Each accepted program's slowest input of the table (slowest.tsv) is a secret test: the bytes its
  // generator command writes, in the contest's layout, with a line that names the program.
  const std::string table = package::default_slowest_table(SOURCE_DIR);
  for (const package::SlowestRow& row : package::read_slowest(table)) {
    if (row.task != name || !package::joins(row)) continue;
    const fs::path generated = scratch / ("slowest-" + row.program + ".in");
    ASSERT_EQ(shell(std::string(TOOL_DIR) + "/" + row.command + " > " + quoted(generated)), 0) << table << ":" << row.line << ": " << row.command;
    const auto form = contest::contest_form(task, read_file(generated));
    ASSERT_TRUE(form) << row.command << ": no contest form";
    const auto at = std::find_if(p.secret.begin(), p.secret.end(), [&](const fs::path& t) { return read_file(t) == *form; });
    ASSERT_NE(at, p.secret.end()) << row.program << "'s slowest input (" << row.command << ") is no secret test";
    fs::path desc = *at;
    desc.replace_extension(".desc");
    const std::string line = read_file(desc);
    EXPECT_NE(line.find("slowest input found for "), std::string::npos) << desc << ": " << line;
    EXPECT_NE(line.find(row.program + " "), std::string::npos) << desc << " does not name " << row.program << ": " << line;
  }
  package::in_parallel(folders.size(), 4, [&](std::size_t i) {
    const fs::path log = folders[i].second.string() + ".log";
    EXPECT_EQ(compile(folders[i].first, folders[i].second, log), 0) << folders[i].first << ":\n" << read_file(log);
  });
  const fs::path input_validator = scratch / "bin" / "input_validator", output_validator = scratch / "bin" / "output_validator";
  ASSERT_TRUE(fs::exists(input_validator));

  // The input validator: 42 on every test, 43 on the scheduled malformed inputs and on the designed
  // shapes past the task's bounds.
  for (const fs::path& test : p.tests) {
    const runner::Result r = run_on(input_validator, read_file(test), p, 10);
    EXPECT_TRUE(r.exited_with(42)) << test << ": " << r.how_it_ended() << " " << r.standard_error;
  }
  std::vector<std::string> malformed;
  const std::string source = read_file(p.tests.front());
  for (long k = 0; k < xc::scheduled_mutation_count(task); ++k) {
    tools::Random random(tools::mix_seed(20261217, static_cast<std::uint64_t>(k)));
    std::string what;
    const std::string text = xc::mutate(task, source, random, what, k);
    if (check::validate(task, text).fault) malformed.push_back(text);
  }
  for (long k = 0; k < xc::opening_count(task); ++k) {
    const std::string text = xc::generate(xc::scheduled_params(task, tools::mix_seed(5, static_cast<std::uint64_t>(k)), k));
    if (text.size() < (1u << 20) && check::validate(task, text).fault) malformed.push_back(text);
  }
  expect_contest_files(task, root, p.tests, p.secret, input_validator, p);
  ASSERT_GE(malformed.size(), 10u);
  for (const std::string& text : malformed) {
    const runner::Result r = run_on(input_validator, text, p, 10);
    EXPECT_TRUE(r.exited_with(43) && !r.standard_error.empty()) << "malformed input:\n" << text.substr(0, 300) << "\n" << r.how_it_ended();
  }

  // The answers: the output validator (or a token compare) accepts every .ans as a submission's output.
  if (p.custom)
    for (const fs::path& test : p.tests) {
      fs::path answer = test;
      answer.replace_extension(".ans");
      runner::Result as_output;
      as_output.exited = true, as_output.status = 0, as_output.standard_output = read_file(answer);
      EXPECT_EQ(verdict_of(as_output, p, test, output_validator, scratch), "AC") << answer;
    }

  // The placements, from the package's measurements (measurements.tsv), never from a run timed
  // here against a limit: on a loaded machine that run says more about the load than about the
  // program. The limit is the slowest accepted time times the multiplier, rounded up; every
  // accepted program's time is at most that; every time_limit_exceeded program, at every speed
  // of the machine within the spread, passes its test's limit (recomputed from the slowest
  // accepted time at that speed) times the margin, and a second past it. Then what does not
  // depend on the time, under a CPU backstop far past the limit: an accepted program answers every
  // test right, a program in wrong_answer or run_time_error answers every test before its
  // recorded one and fails that one with its folder's verdict, and a time_limit_exceeded program
  // answers every test before its recorded one right (it is slow, not wrong).
  const Measurements measured = read_measurements(root / "measurements.tsv");
  EXPECT_EQ(measured.limit, p.seconds) << "measurements.tsv and .timelimit";
  EXPECT_GE(measured.spread, 2.0) << "a placement must hold if the machine is twice as fast or twice as slow";
  EXPECT_NE(yaml_of(root).find("time_multiplier: " + number_text(measured.multiplier) + "\n"), std::string::npos);
  EXPECT_NE(yaml_of(root).find("time_safety_margin: " + number_text(measured.margin) + "\n"), std::string::npos);
  EXPECT_EQ(p.seconds, std::max(1, static_cast<int>(std::ceil(measured.accepted_seconds * measured.multiplier))))
      << "the limit from the slowest accepted time, " << measured.accepted_seconds << " s";
  EXPECT_EQ(measured.rows.size(), submissions.size()) << "one line a submission";
  const auto test_named = [&](const std::string& stem) {
    return std::find_if(p.tests.begin(), p.tests.end(), [&](const fs::path& t) { return t.stem() == stem; });
  };
  bool slowest_accepted_recorded = false;
  for (const auto& [folder, dir] : submissions) {
    const std::string program = dir.filename().string();
    const auto row = measured.rows.find(program);
    ASSERT_NE(row, measured.rows.end()) << program << ": no line in measurements.tsv";
    const MeasuredRow& r = row->second;
    EXPECT_EQ(r.folder, folder) << program;
    EXPECT_NE(test_named(r.test), p.tests.end()) << program << ": its test " << r.test << " is no test of the package";
    if (folder == "accepted") {
      EXPECT_LE(r.ratio, 1 + 1e-9) << program << " is slower than the slowest accepted time";
      slowest_accepted_recorded = slowest_accepted_recorded || r.ratio > 1 - 1e-9;
    }
    if (folder == "time_limit_exceeded") {
      EXPECT_EQ(test_named(r.test)->parent_path().filename(), "secret") << program << " is shown too slow on a sample";
      EXPECT_EQ(first_speed_not_clear(r.ratio, measured), 0.0)
          << program << ", " << r.ratio << " times the slowest accepted time on " << r.test
          << ", is not clear of the limit times the margin at every speed";
    }
  }
  EXPECT_TRUE(slowest_accepted_recorded) << "no accepted program takes the slowest accepted time";
  const double backstop = 4.0 * package::kMostSeconds;
  package::in_parallel(submissions.size(), 4, [&](std::size_t i) {
    const auto& [folder, dir] = submissions[i];
    const MeasuredRow& r = measured.rows.at(dir.filename().string());
    const auto recorded = test_named(r.test);
    if (recorded == p.tests.end()) return;
    const std::vector<fs::path> before(p.tests.begin(), recorded);
    std::string where;
    EXPECT_EQ(judge_submission(scratch / "bin" / dir.filename(), p, folder == "accepted" ? p.tests : before, output_validator, scratch, backstop, where), "AC")
        << dir.filename() << " (" << folder << ") fails " << where << " before its recorded test " << r.test;
    if (folder == "wrong_answer" || folder == "run_time_error") {
      EXPECT_EQ(judge_submission(scratch / "bin" / dir.filename(), p, {*recorded}, output_validator, scratch, backstop, where),
                kFolderVerdicts.at(folder))
          << dir.filename() << " on its recorded test " << r.test;
    }
  });
  EXPECT_TRUE(fs::exists(root / "submissions" / "accepted" / std::string(programs::principal_of(task).name)));
  for (const programs::Program* program : programs::programs_of(task))
    if (program->cost == programs::Cost::quadratic || program->cost == programs::Cost::range_length || program->cost == programs::Cost::greedy_cubic) {
      EXPECT_FALSE(fs::exists(root / "submissions" / "accepted" / std::string(program->name))) << program->name;
    }

  // The project's planted faults, each a stand-in wrapped around the principal program (it reads
  // TASK.in and writes TASK.out), judged on the secret tests by the package's rules and limits:
  // each must fail one. Left out: capacity (the stand-in's condition is one program's capacity,
  // past the task's bounds), flaky (it fails by chance; the package counts its tests for it) and
  // the faults no valid input of the task meets (the package's README names them).
  const std::string readme = read_file(root / "README.md");
  // README's line: "`crash`, `endless` and `octal` fail only on inputs that this package does not allow ...".
  const auto unreachable_at = readme.find(" only on inputs that this package does not allow");
  const auto line_at = unreachable_at == std::string::npos ? std::string::npos : readme.rfind('\n', unreachable_at);
  const std::string unreachable = line_at == std::string::npos ? "" : readme.substr(line_at, unreachable_at - line_at);
  std::vector<std::string> faults;
  for (const package::Fault& f : package::faults_of(task))
    if (f.name != "capacity" && f.chance_in_256 == 0 && unreachable.find("`" + f.name + "`") == std::string::npos) faults.push_back(f.name);
  // Within a contest's canonical files and bounds fewer faults are reachable (buckets: count16,
  // hog, sleeper; a '+', a leading zero, a missing final line end or a count past 55 never occur).
  ASSERT_GE(faults.size(), 3u);
  package::in_parallel(faults.size(), 4, [&](std::size_t i) {
    const fs::path wrapper = scratch / ("fault-" + faults[i]) / std::string(programs::principal_of(task).name);
    fs::create_directories(wrapper.parent_path());
    fs::create_symlink(fs::path(STANDIN_DIR) / ("fault_" + faults[i]), wrapper);
    bool failed = false;
    for (const fs::path& test : p.secret) {
      runner::Folder files;
      files.files[name + ".in"] = read_file(test);
      runner::Limits limits;
      limits.cpu_seconds = p.seconds;
      limits.wall_seconds = 4.0 * p.seconds + 30;
      limits.memory_bytes = p.memory_mib << 20;
      limits.idle_seconds = 10;
      runner::Result r = runner::run(wrapper.string(), files, limits);
      r.standard_output = r.file(name + ".out").value_or("");
      if (verdict_of(r, p, test, output_validator, scratch) != "AC") {
        failed = true;
        break;
      }
    }
    EXPECT_TRUE(failed) << "the planted fault " << faults[i] << " passes every secret test";
  });

  // The same seed writes the same data/.
  const fs::path again = scratch / "again";
  ASSERT_EQ(shell(std::string(TOOL_DIR) + "/package --task " + name + " --out " + quoted(again) + " --tests-only > /dev/null 2>&1"), 0);
  EXPECT_TRUE(tree_of(root / "data") == tree_of(again / "data")) << "the same seed wrote other bytes";
  if (!::testing::Test::HasFailure()) fs::remove_all(scratch);
}

// The greedy cover on random tests alone (no designed test given): each test it chooses for the
// faults catches one that the tests before it miss, every fault it reports caught is caught by a
// chosen test, and the chance faults get enough tests.
TEST(Cover, ChoosesRandomTestsThatEachCatchANewFault) {
  for (Task task : {Task::tips, Task::kettrix}) {
    std::vector<std::string> uncaught;
    const std::vector<package::Test> random = package::random_tests(task, 20261217, 200);
    const std::vector<package::Test> secret = package::cover(task, 20261217, {}, random, uncaught);
    const auto& faults = package::faults_of(task);
    std::set<int> caught;
    bool still_greedy = true;
    for (const package::Test& t : secret) {
      const std::size_t before = caught.size();
      caught.insert(t.catches.begin(), t.catches.end());
      if (still_greedy && caught.size() == before) still_greedy = false;  // the chance faults' tests from here
      EXPECT_TRUE(still_greedy || caught.size() == before) << t.name << ": a test that catches a new fault after the greedy part";
    }
    for (std::size_t f = 0; f < faults.size(); ++f) {
      const bool reported_uncaught = std::find(uncaught.begin(), uncaught.end(), faults[f].name) != uncaught.end();
      if (faults[f].chance_in_256 == 0 && !reported_uncaught) {
        EXPECT_TRUE(caught.count(static_cast<int>(f))) << faults[f].name;
      }
    }
    EXPECT_GE(caught.size(), 3u) << "random tests catch at least count16 (q or a first value past 65,536), hog and sleeper";
    EXPECT_GE(secret.size(), 38u) << "(213/256)^n below 1e-3 needs 38 tests";
    EXPECT_LT(secret.size(), random.size());
  }
}

// Where a time stands at every speed within the spread: the cases where the ends of the range
// decide, and one where only the speed just past a step of the limit does (A = 0.9 s: at 0.556
// times the speed the limit steps from 1 to 2 s, and 5 times the accepted time is 2.5 s there,
// short of the 3 s the margin needs, though clear at both ends).
TEST(Placement, StandingAtEverySpeed) {
  const package::TimeLimit limit;  // multiplier 2, margin 1.5
  struct Case {
    double ratio, accepted;
    package::Standing want;
  };
  const Case cases[] = {
      {0.5, 0.4, package::Standing::under},   // 0.2 s against 1 s, at any speed
      {2.4, 0.4, package::Standing::unsure},  // under at both ends, 1.2 s just short of where the limit steps to 2 s
      {10, 0.156, package::Standing::unsure},  // kettrix_naive measured: 0.78 s at half speed, 3.1 s at twice
      {3.3, 0.44, package::Standing::unsure},  // buckets_gridset against buckets_keyset
      {20, 0.2, package::Standing::clear},     // 2 s at half speed: the limit 1 s plus a second
      {19.9, 0.2, package::Standing::past},    // 1.99 s there: past the limit, not clear
      {5, 0.9, package::Standing::past},       // short only just past the step at 0.556
      {5.5, 0.9, package::Standing::past},
      {6.1, 0.9, package::Standing::clear},
  };
  for (const Case& c : cases)
    EXPECT_EQ(package::standing(c.ratio, c.accepted, limit), c.want) << c.ratio << " times " << c.accepted << " s";
}

// Placing a trial: the tests' ratios given, no run made. A test past the limit at some speeds only
// does not stop a later clear one from showing the method too slow; it does stop a later error
// from being the verdict (at some speeds the judge would stop at the slow test first).
TEST(Placement, PlacesOnlyWhatHoldsAtEverySpeed) {
  const programs::Program& program = *programs::programs_of(Task::kettrix).back();
  std::vector<package::Test> tests(4);
  for (std::size_t i = 0; i < tests.size(); ++i) tests[i].name = "t" + std::to_string(i);
  package::TimeLimit limit;  // 1 s from an accepted 0.2 s
  const double accepted = 0.2, cap = package::trial_seconds(limit.margin);
  struct Case {
    std::vector<double> seconds;  // the runs passed, in order
    package::Verdict failure;     // the run after them (accepted: none)
    bool refused;
    package::Verdict want;
    std::string failed, shown;
  };
  const auto tle = package::Verdict::time_limit_exceeded, rte = package::Verdict::run_time_error, ac = package::Verdict::accepted;
  const Case cases[] = {
      {{0.1, 0.1, 0.1, 0.1}, ac, false, ac, "", ""},
      {{0.1, 0.1}, rte, false, rte, "t2", ""},
      {{0.1, 1.5, 0.1}, tle, false, tle, "t1", "t3"},  // t1 unsure (1.5 s), t3 cut at the cap: clear
      {{0.1, 1.5, 4.5}, ac, false, tle, "t1", "t2"},   // 4.5 s: 2.25 s at half speed, clear of 2 s
      {{0.1, 1.5}, rte, true, ac, "", ""},             // unsure, then an error
      {{0.1, 3.0, 3.0, 3.0}, ac, true, ac, "", ""},    // past at every speed, clear on none
  };
  for (const Case& c : cases) {
    package::Trial trial;
    trial.program = &program;
    trial.seconds = c.seconds;
    if (c.failure != ac) {
      trial.failed = static_cast<int>(c.seconds.size());
      trial.failure.verdict = c.failure;
      trial.failure.cpu_seconds = c.failure == tle ? cap : 0.01;
    }
    const package::Placed placed =
        package::place(trial, tests, accepted, limit, cap, [&](std::size_t i, bool&) { return trial.seconds[i] / accepted; });
    const std::string which = "times " + ::testing::PrintToString(c.seconds);
    EXPECT_EQ(!placed.refusal.empty(), c.refused) << which << ": " << placed.refusal;
    if (c.refused) continue;
    EXPECT_EQ(placed.placement.verdict, c.want) << which;
    EXPECT_EQ(placed.placement.failed_test, c.failed) << which;
    EXPECT_EQ(placed.placement.shown_by, c.shown) << which;
  }
}

// The table of slowest inputs as the packager reads it (package --tests-only --table FILE): a row
// that is stale or malformed is refused before anything is built, with the file, the line and the
// reason; the rows that join become secret tests, one test for rows of the same bytes naming each
// program; a time_limit_exceeded program's row, and a row the principal did not answer, are
// recorded only.
TEST(SlowestTable, RowsBecomeSecretTestsAndBadRowsAreRefused) {
  const fs::path scratch = fs::path(runner::scratch_root()) / ("slowest-table-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const std::string header = std::string(package::kSlowestHeader) + "\n";
  const auto package_with = [&](const std::string& rows, std::string& errors) {
    std::ofstream(scratch / "slowest.tsv", std::ios::binary) << "# a fixture\n" << header << rows;
    const int status = shell(std::string(TOOL_DIR) + "/package --task tips --out " + quoted(scratch / "tips") + " --tests-only --programs " +
                             quoted(STDIO_PROGRAM_DIR) + " --table " + quoted(scratch / "slowest.tsv") + " > " + quoted(scratch / "out") + " 2> " +
                             quoted(scratch / "err"));
    errors = read_file(scratch / "err");
    return status;
  };
  struct Case {
    std::string row, says;
  };
  const Case refused[] = {
      {"tips\ttips_nope\taccepted\tgen_tips --seed 1 --pairs 3\t0.1\t1\t0.1\t10\t2027-01-04\n", "slowest.tsv:3: unknown program \"tips_nope\" of tips"},
      {"tips\ttips_set\taccepted\tgen_tips --seed 1 --pairs 3 --shape nosuch\t0.1\t1\t0.1\t10\t2027-01-04\n", "slowest.tsv:3: gen_tips refuses the parameters of tips_set's row (status 2): gen_tips: "},
      {"tips\ttips_set\taccepted\tgen_tips --seed 1 --pairs 1000001\t0.1\t1\t0.1\t10\t2027-01-04\n", "tips_set's input is not one of the package: "},
      {"tips\ttips_set\taccepted\tgen_kettrix --seed 1 --positions 3\t0.1\t1\t0.1\t10\t2027-01-04\n", "the command must start with gen_tips"},
      {"tips\ttips_hash\ttime_limit_exceeded\tgen_tips --seed 1 --pairs -1\t9\t9\t0.1\t10\t2027-01-04\n", "gen_tips refuses the parameters of tips_hash's row"},
      {"tips\ttips_set\taccepted\t/bin/sh -c true\t0.1\t1\t0.1\t10\t2027-01-04\n", "the command must start with gen_tips"},
      {"tips\ttips_set\taccepted\tgen_tips --seed 1 --pairs 3\t0.1\t1\t10\n", "slowest.tsv:3: 7 fields, not 9"},
      {"tips\ttips_set\taccepted\tgen_tips --seed 1 --pairs 3\tfast\t1\t0.1\t10\t2027-01-04\n", "cpu, limit, principal and budget must be seconds"},
      {"tips\ttips_set\twrong_answer\tgen_tips --seed 1 --pairs 3\t0.1\t1\t0.1\t10\t2027-01-04\n", "neither accepted nor time_limit_exceeded"},
      {"tipz\ttips_set\taccepted\tgen_tips --seed 1 --pairs 3\t0.1\t1\t0.1\t10\t2027-01-04\n", "unknown task \"tipz\""},
  };
  for (const Case& c : refused) {
    std::string errors;
    EXPECT_EQ(package_with(c.row, errors), 1) << c.row;
    EXPECT_NE(errors.find(c.says), std::string::npos) << c.row << "said: " << errors;
    EXPECT_FALSE(fs::exists(scratch / "tips")) << c.row;
  }
  {
    std::ofstream(scratch / "slowest.tsv", std::ios::binary) << "tips\ttips_set\taccepted\tgen_tips --seed 1 --pairs 3\t0.1\t1\t0.1\t10\t2027-01-04\n";
    EXPECT_EQ(shell(std::string(TOOL_DIR) + "/package --task tips --out " + quoted(scratch / "tips") + " --tests-only --table " +
                    quoted(scratch / "slowest.tsv") + " 2> " + quoted(scratch / "err")),
              1);
    EXPECT_NE(read_file(scratch / "err").find("slowest.tsv:1: the header"), std::string::npos) << read_file(scratch / "err");
  }

  // Two accepted programs' rows of the same input, and a too-slow program's row.
  const std::string same = "gen_tips --seed 5 --pairs 3 --shape distinct", slow = "gen_tips --seed 6 --pairs 4";
  std::string errors;
  ASSERT_EQ(package_with("tips\ttips_sorted\taccepted\t" + same + "\t0.001\t1\t0.001\t10\t2027-01-04\n" + "tips\ttips_set\taccepted\t" + same +
                             "\t0.002\t1\t0.001\t10\t2027-01-04\n" + "tips\ttips_quadratic\ttime_limit_exceeded\t" + slow + "\t4\t4\t0.001\t10\t2027-01-04\n" +
                             "tips\ttips_lomuto\taccepted\t" + slow + "\t4\t4\t-\t10\t2027-01-04\n" +
                             "kettrix\tkettrix_ranges\taccepted\tgen_kettrix --seed 1 --positions 3\t0.1\t1\t0.1\t10\t2027-01-04\n",
                         errors),
            0)
      << errors;
  ASSERT_EQ(shell(std::string(TOOL_DIR) + "/" + same + " > " + quoted(scratch / "same.in") + " && " + std::string(TOOL_DIR) + "/" + slow + " > " +
                  quoted(scratch / "slow.in")),
            0);
  int named = 0;
  for (const auto& e : fs::directory_iterator(scratch / "tips" / "data" / "secret")) {
    if (e.path().extension() != ".in") continue;
    const std::string text = read_file(e.path());
    EXPECT_NE(text, *contest::contest_form(Task::tips, read_file(scratch / "slow.in"))) << "a too-slow program's row, or one the principal does not answer, joined: " << e.path();
    fs::path desc = e.path();
    desc.replace_extension(".desc");
    if (read_file(desc).find("slowest input found for") == std::string::npos) continue;
    ++named;
    EXPECT_EQ(text, *contest::contest_form(Task::tips, read_file(scratch / "same.in")));
    EXPECT_NE(e.path().filename().string().find("-slowest-input-found-for-tips-sorted-tips-set.in"), std::string::npos) << e.path();
    EXPECT_NE(read_file(desc).find("the search measured tips_sorted 0.001 s of CPU under a limit of 1 s (the principal 0.001 s; accepted, searched 10 s on 2027-01-04); "
                                   "tips_set 0.002 s"),
              std::string::npos)
        << read_file(desc);
  }
  EXPECT_EQ(named, 1);
  if (!::testing::Test::HasFailure()) fs::remove_all(scratch);
}

std::string task_of(const ::testing::TestParamInfo<Task>& param) { return std::string(programs::task_name(param.param)); }

INSTANTIATE_TEST_SUITE_P(Package, Judged, ::testing::Values(Task::buckets, Task::zentrofa, Task::tips, Task::kettrix), task_of);

}  // namespace
