// The tools' own tests: the generators are deterministic and write valid inputs, the zentrofa
// checker gives the right verdicts, and the cross-checker catches and blames every kind of planted
// fault (stand-ins from standins/, pointed at under the real programs' names, beside the real
// programs), saves, shrinks and replays a failure, checks a person's own program, and never
// passes when it checked nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "generate.h"
#include "hash_buckets.h"
#include "levels.h"
#include "mutations.h"
#include "nearest.h"
#include "programs.h"
#include "session.h"
#include "shapes.h"
#include "tasks.h"
#include "test_shell.h"
#include "validate.h"

namespace fs = std::filesystem;

namespace {

using xc_test::Command;
using xc_test::shell;

std::string tool(const std::string& name) { return std::string(TOOL_DIR) + "/" + name; }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder of programs: the stand-ins under the given program names and, with `real_of`, the
// real programs of that task under the other names.
struct Programs {
  fs::path dir;
  explicit Programs(const std::map<std::string, std::string>& links, std::optional<programs::Task> real_of = std::nullopt) {
    char pattern[] = "/tmp/crosscheck-test-XXXXXX";
    dir = mkdtemp(pattern);
    fs::create_directory(dir / "bin");
    for (const auto& [name, standin] : links) fs::create_symlink(std::string(STANDIN_DIR) + "/" + standin, dir / "bin" / name);
    if (real_of)
      for (const std::string& name : programs::names_of(*real_of))
        if (!links.count(name)) fs::create_symlink(std::string(PROGRAM_DIR) + "/" + name, dir / "bin" / name);
  }
  ~Programs() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  Command crosscheck(const std::string& flags) const {
    return shell(tool("crosscheck") + " --programs " + (dir / "bin").string() + " --failures " + (dir / "failures").string() + " " + flags);
  }
  // The one shrunk failure's input, and checks that the folder holds the original and its notes.
  std::string shrunk() const {
    for (const auto& entry : fs::directory_iterator(dir / "failures")) {
      EXPECT_TRUE(fs::exists(entry.path() / "input.in"));
      EXPECT_TRUE(fs::exists(entry.path() / "info.txt"));
      if (fs::exists(entry.path() / "shrunk.in")) return read_file(entry.path() / "shrunk.in");
    }
    ADD_FAILURE() << "no shrunk.in under " << dir / "failures";
    return "";
  }
};

long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }
// Tokens, whatever the white space between them (a failure may come from an input form that puts
// one token on each line).
long tokens(const std::string& text) {
  std::istringstream in(text);
  long count = 0;
  for (std::string token; in >> token;) ++count;
  return count;
}

TEST(Generators, SameFlagsSameBytesAndTheSeedMatters) {
  const std::string commands[] = {
      "gen_buckets --items 40 --ops 50",
      "gen_zentrofa --goal-min 0 --goal-max 1000000000000 --shape boundary",
      "gen_tips --pairs 1000 --shape distinct --range 100000",
      "gen_tips --pairs 500 --distinct 7",
      "gen_kettrix --n 300 --q 200 --shape point",
  };
  for (const std::string& command : commands) {
    const Command first = shell(tool(command) + " --seed 5", false), again = shell(tool(command) + " --seed 5", false);
    const Command other = shell(tool(command) + " --seed 6", false);
    EXPECT_EQ(first.status, 0) << command;
    EXPECT_EQ(first.output, again.output) << command;
    EXPECT_NE(first.output, other.output) << command;
  }
}

TEST(Generators, ShapesHoldWhatTheyPromise) {
  using programs::Task;
  // Inside the contract of at least one program of the task (the largest levels reach the capacity
  // of the program that holds the most).
  auto valid = [](Task task, const std::string& text) {
    for (const programs::Program* p : programs::programs_of(task))
      if (!check::validate(task, text, p).fault) return true;
    return false;
  };
  struct Row {
    Task task;
    gen::TipsParams tips;
    std::size_t distinct_sums;
  };
  // Exact distinct-sum counts, and every input valid for its task.
  auto distinct_sums = [](const std::string& text) {
    std::istringstream in(text);
    long long n = 0, a = 0, b = 0;
    in >> n;
    std::set<long long> sums;
    while (n-- > 0 && in >> a >> b) sums.insert(a + b);
    return sums.size();
  };
  const Row rows[] = {
      {Task::tips, {3, 1000, "distinct", std::nullopt, 600, std::nullopt}, 1000},
      {Task::tips, {4, 1000, "random", 17, 1000000, std::nullopt}, 17},
      {Task::tips, {5, 50, "random", 80, 30, std::nullopt}, 50},
      {Task::tips, {6, 400, "equal", std::nullopt, 1000, std::nullopt}, 1},
  };
  for (const Row& row : rows) {
    const std::string text = gen::tips(row.tips);
    EXPECT_TRUE(valid(Task::tips, text));
    EXPECT_EQ(distinct_sums(text), row.distinct_sums) << row.tips.shape;
  }
  const std::string extremes = gen::tips({7, 300, "extremes", std::nullopt, 5, std::nullopt});
  EXPECT_TRUE(valid(Task::tips, extremes));  // every sum within 32 bits
  {
    std::istringstream in(extremes);
    long long n = 0, a = 0, b = 0;
    in >> n;
    while (n-- > 0 && in >> a >> b) EXPECT_GE(std::llabs(a + b), 2147483632LL) << a << " " << b;
  }

  EXPECT_EQ(gen::buckets({1, 55, 90, "largest", 32, std::nullopt}).substr(0, 6), "55 90\n");
  EXPECT_EQ(gen::buckets({1, 5, 1, "largest", 32, std::nullopt}), "5 1\n1 2 2 3 3\n1 2 2 3 3\n1 2\n");  // the larger counts last
  for (int level = 0; level < xc::kLevels; ++level)
    for (Task task : programs::kTasks)
      for (std::uint64_t seed = 1; seed <= (level < 3 ? 20u : 3u); ++seed)
        EXPECT_TRUE(valid(task, xc::generate(xc::random_params(task, seed, level))))
            << xc::describe(xc::random_params(task, seed, level));
  // The default bound lets the length-bounded program build its blocks.
  EXPECT_EQ(gen::block_construction_length(100), 19);
  EXPECT_EQ(gen::block_construction_length(3), 6);
  EXPECT_EQ(gen::zentrofa({9, 100, 100, std::nullopt, "random"}).substr(0, 4), "100 ");
}

TEST(Generators, RefuseBadFlagsWithOneLineAndStatus2) {
  for (const std::string command : {"gen_tips --seed 1", "gen_tips --seed 1 --pairs 5 --colour 2", "gen_tips --seed x --pairs 5",
                                    "gen_kettrix --seed 1 --n 0 --q 3", "gen_buckets --seed 1 --items 1001 --ops 1",
                                    "gen_zentrofa --seed 1 --goal-min 5 --goal-max 4", "gen_tips --seed 1 --pairs 5 --shape equal --distinct 2",
                                    "gen_tips --seed 1 --pairs 10 --shape distinct --range 1"}) {
    const Command c = shell(tool(command));
    EXPECT_EQ(c.status, 2) << command;
    EXPECT_EQ(lines(c.output), 1) << command << ": " << c.output;
  }
}

TEST(ZentrofaCheck, Verdicts) {
  struct Row {
    std::string input, output;
    bool bounded;
    int status;
    std::string says;
  };
  const Row rows[] = {
      {"100 20\n", "aaaaaaaabaaacaadaeaf\n", false, 0, "OK"},
      {"100 20\n", "aaaaaaaabaaabaababa\n", true, 0, "OK"},
      {"100 20\n", "aaaaaaaabaaacaadaeaf\n", true, 1, "WRONG: character 16 is 'd'"},
      {"100 18\n", "aaaaaaaabaaacaacaca\n", true, 1, "WRONG: the answer has 19 letters, more than the bound 18"},
      {"0 -3\n", "\n", true, 0, "OK"},
      {"10\n", "aaaa\n", false, 0, "OK"},
      {"10\n", "aaaa", false, 1, "WRONG: the answer does not end with a line end"},
      {"10\n", "aaaa\n\n", false, 1, "WRONG: character 5"},
      {"10\n", "", false, 1, "WRONG: the answer is empty"},
      {"11\n", "aaaa\n", false, 1, "WRONG: the score is 10, the goal 11"},
      {"-5\n", "\n", false, 1, "WRONG: the goal -5 is negative"},
      {"166666666650000\n", std::string(100000, 'a') + "\n", false, 0, "OK"},
      {"abc\n", "\n", false, 2, "zentrofa_check: "},
  };
  char pattern[] = "/tmp/zentrofa-check-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  for (const Row& row : rows) {
    std::ofstream(dir / "z.in", std::ios::binary) << row.input;
    std::ofstream(dir / "z.out", std::ios::binary) << row.output;
    const Command c = shell(tool("zentrofa_check") + " " + (dir / "z.in").string() + " " + (dir / "z.out").string() + (row.bounded ? " --bounded" : ""));
    EXPECT_EQ(c.status, row.status) << row.input << " / " << row.output.substr(0, 30);
    EXPECT_EQ(c.output.rfind(row.says, 0), 0u) << c.output;
  }
  EXPECT_EQ(shell(tool("zentrofa_check") + " " + (dir / "z.in").string()).status, 2);
  EXPECT_EQ(shell(tool("zentrofa_check") + " " + (dir / "nothing.in") .string() + " " + (dir / "z.out").string()).status, 2);
  fs::remove_all(dir);
}

// The programs named on the last line, "FAILED: a (1 test), b (2 tests)"; empty when it is not there.
std::set<std::string> blamed(const std::string& output) {
  std::set<std::string> names;
  const std::size_t at = output.rfind("\nFAILED: ");
  if (at == std::string::npos) return names;
  std::istringstream line(output.substr(at + 9, output.find('\n', at + 1) - at - 9));
  for (std::string word, name; line >> word;) {
    if (word.front() == '(' || word.back() == ',' || word.back() == ')') continue;
    names.insert(word);
  }
  return names;
}

// The command on the line "  reproduce: ...".
std::string replay_command(const std::string& output) {
  const std::size_t at = output.find("reproduce: ");
  if (at == std::string::npos) return "";
  const std::size_t from = at + std::string("reproduce: ").size();
  return output.substr(from, output.find('\n', from) - from);
}

// One planted fault per kind: the stand-in takes the place of the named programs beside the real
// programs of the task, and the cross-checker must name exactly those programs. Each must be caught
// within the tests make's default budget reaches (on 8 idle cores, about 200 valid and 130 malformed
// tests per task): here its opening (input forms, structured extremes, limit shapes) and one cycle
// of the size levels, a count and not a time,
// so that a busy machine cannot make the test fail.
struct Planted {
  const char* kind;
  programs::Task task;
  const char* standin;
  std::set<std::string> faulty;
  // Run in the sanitized build too. Each row runs its task's whole opening on every program of the
  // task; sanitized, that is minutes a row at the suite's load (the buckets rows walk the largest
  // example set), and the cross-checker's judging is the same code in either build. check-asan runs
  // every designed test on the sanitized programs once; these rows keep one fault of each way a
  // run ends (a wrong answer, a crash) under the sanitizers.
  bool sanitized = false;
};

const Planted kPlanted[] = {
    {"shared_module_reversed_range", programs::Task::kettrix, "fault_shared", {"kettrix_diff", "kettrix_naive"}},
    {"lenient_parser", programs::Task::tips, "fault_lenient", {"tips_set"}, true},
    {"line_end_added", programs::Task::tips, "fault_line_added", {"tips_sorted"}},
    {"line_end_dropped", programs::Task::buckets, "fault_line_lost", {"buckets_keyset"}},
    {"refusal_names_the_wrong_file", programs::Task::kettrix, "fault_wrong_file", {"kettrix_naive"}},
    {"only_at_its_capacity", programs::Task::kettrix, "fault_capacity", {"kettrix_segtree"}},
    {"only_past_a_16_bit_count", programs::Task::buckets, "fault_count16", {"buckets_nested"}},
    {"only_past_2_63", programs::Task::kettrix, "fault_past63", {"kettrix_diff"}},
    {"crash", programs::Task::zentrofa, "fault_crash", {"zentrofa_bisect"}, true},
    {"endless_loop", programs::Task::tips, "fault_endless", {"tips_sorted"}},
    {"memory_hog", programs::Task::kettrix, "fault_hog", {"kettrix_segtree"}},
    {"wrong_one_run_in_six", programs::Task::tips, "fault_flaky", {"tips_set"}},
    {"sleeps", programs::Task::zentrofa, "fault_sleeper", {"zentrofa_greedy_100k"}},
    {"missing_input_named_as_the_output", programs::Task::buckets, "fault_missing", {"buckets_keyset"}},
    {"refusal_in_other_words", programs::Task::tips, "fault_words", {"tips_quadratic"}},
    {"glued_middle_token_accepted", programs::Task::kettrix, "fault_glued_middle", {"kettrix_segtree"}},
    {"range_check_one_past_n", programs::Task::kettrix, "fault_range_past_n", {"kettrix_naive"}},
    {"refuses_a_plus_sign", programs::Task::buckets, "fault_plus_sign", {"buckets_keyset"}},
    {"reads_a_leading_zero_as_octal", programs::Task::tips, "fault_octal", {"tips_set"}},
    {"refuses_a_file_without_a_final_line_end", programs::Task::zentrofa, "fault_final_line_end", {"zentrofa_greedy_100k"}},
    {"out_of_cpu_on_ascending_input", programs::Task::tips, "fault_ascending", {"tips_sorted"}},
    {"wrong_only_at_a_power_of_two", programs::Task::kettrix, "fault_power_of_two", {"kettrix_segtree"}},
    {"an_unwritable_output_reported_as_success", programs::Task::zentrofa, "fault_unchecked_write", {"zentrofa_bisect"}},
    {"tens_of_times_slower_than_its_method", programs::Task::zentrofa, "fault_slow_down", {"zentrofa_bisect"}},
};

void PrintTo(const Planted& p, std::ostream* out) { *out << p.kind; }

class PlantedFault : public testing::TestWithParam<Planted> {};

TEST_P(PlantedFault, IsCaughtAndBlamedOnTheFaultyProgramsAlone) {
  const Planted& p = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (!p.sanitized) GTEST_SKIP() << "judged in the plain build; sanitized, one wrong answer and one crash stand for the kinds";
#endif
  std::map<std::string, std::string> links;
  for (const std::string& name : p.faulty) links[name] = p.standin;
  const Programs folder(links, p.task);
  const long tests = xc::opening_count(p.task) + 16;
  const Command run = folder.crosscheck("--task " + std::string(programs::task_name(p.task)) + " --tests " + std::to_string(tests) +
                                        " --shrink-seconds 0");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(blamed(run.output), p.faulty) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedFault, testing::ValuesIn(kPlanted), [](const testing::TestParamInfo<Planted>& row) { return std::string(row.param.kind); });

// The verdict each new kind of fault must be reported under, beside its blame (a refusal in other
// words shows both lines). One test a row, so that they run at once: each runs its task's whole
// opening on every program, minutes under the sanitizers.
struct OwnVerdict {
  const char* kind;
  programs::Task task;
  const char *standin, *program, *says;
};
const OwnVerdict kOwnVerdicts[] = {
    {"memory", programs::Task::kettrix, "fault_hog", "kettrix_segtree", "kettrix_segtree MEMORY: memory limit"},
    {"flaky", programs::Task::tips, "fault_flaky", "tips_set", " runs failed; failing: WRONG"},
    {"idle", programs::Task::zentrofa, "fault_sleeper", "zentrofa_greedy_100k", "zentrofa_greedy_100k IDLE: idle"},
    {"other_words", programs::Task::tips, "fault_words", "tips_quadratic", " is out of range -2147483648..2147483647\", expected \"tips_quadratic: tips.in: "},
    {"unchecked_write", programs::Task::zentrofa, "fault_unchecked_write", "zentrofa_bisect",
     "zentrofa_bisect ERROR: answered \"\" where it must refuse: cannot write the answer: File too large"},
};
void PrintTo(const OwnVerdict& row, std::ostream* out) { *out << row.kind; }
class PlantedVerdict : public testing::TestWithParam<OwnVerdict> {};

TEST_P(PlantedVerdict, IsReportedUnderItsOwnName) {
  const OwnVerdict& row = GetParam();
  const Programs folder({{row.program, row.standin}}, row.task);
  const Command run = folder.crosscheck("--task " + std::string(programs::task_name(row.task)) + " --tests 40 --shrink-seconds 0");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(row.says), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedVerdict, testing::ValuesIn(kOwnVerdicts),
                         [](const testing::TestParamInfo<OwnVerdict>& row) { return std::string(row.param.kind); });

TEST(Crosscheck, CatchesSavesShrinksAndReplaysAWrongProgram) {
  const Programs programs({{"tips_sorted", "tips_wrong"}, {"tips_set", "tips_right"}});
  const Command run = programs.crosscheck("--task tips --tests 16 --shrink-seconds 1200");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(blamed(run.output), std::set<std::string>{"tips_sorted"}) << run.output;
  EXPECT_NE(run.output.find("missing in"), std::string::npos);  // tips_quadratic is not there
  const std::string shrunk = programs.shrunk();
  EXPECT_LE(tokens(shrunk), 7) << shrunk;  // n and three pairs: the smallest input with a sum that returns
  EXPECT_FALSE(check::validate(programs::Task::tips, shrunk).fault) << shrunk;

  const Command again = shell(replay_command(run.output));
  EXPECT_EQ(again.status, 1) << again.output;
  EXPECT_NE(again.output.find("tips_sorted"), std::string::npos) << again.output;
}

TEST(Crosscheck, PassesACorrectProgramOnValidAndMalformedInputs) {
  const Programs programs({{"tips_sorted", "tips_right"}, {"tips_set", "tips_right"}});
  const Command run = programs.crosscheck("--task tips --tests 24");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("\nOK: "), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(programs.dir / "failures"));
}

TEST(Crosscheck, BlamesStatusZeroWithoutAnAnswerOnAnInputToRefuse) {
  const Programs programs({{"tips_sorted", "tips_right"}, {"tips_set", "tips_silent"}});
  const Command run = programs.crosscheck("--task tips --tests 24 --shrink-seconds 1200");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("tips_set ERROR: answered \"\" where it must refuse"), std::string::npos) << run.output;
  EXPECT_EQ(blamed(run.output), std::set<std::string>{"tips_set"}) << run.output;
  EXPECT_LE(tokens(programs.shrunk()), 3) << programs.shrunk();
}

// The last line of an output.
std::string last_line(const std::string& output) {
  const std::size_t end = output.size() - (!output.empty() && output.back() == '\n');
  return output.substr(output.rfind('\n', end - 1) + 1, end - output.rfind('\n', end - 1) - 1);
}

// The designed tests (two examples of a folder of its own, the files themselves, the opening of
// the valid stream, the scheduled mutations) run in full whatever the time budget; only --tests cuts
// them, and then the last line counts the ones not run: never a plain OK. A shard counts its own
// share alone (test K of a stream is shard K mod N + 1's; the examples and files are shard 1's).
TEST(Crosscheck, RunsEveryDesignedTestWhateverTheBudget) {
  const Programs programs(std::map<std::string, std::string>{}, programs::Task::tips);
  const fs::path examples = programs.dir / "examples";
  fs::create_directories(examples / "tips");
  std::ofstream(examples / "tips" / "a.in") << "2\n1 2\n2 1\n";
  std::ofstream(examples / "tips" / "a.ans") << "1\n";
  std::ofstream(examples / "tips" / "b.in") << "1\n-5 5\n";
  std::ofstream(examples / "tips" / "b.ans") << "1\n";
  const long files = geteuid() == 0 ? 6 : 7;  // root reads an unreadable input: that case is left out
  const long opening = xc::opening_count(programs::Task::tips), schedule = xc::scheduled_mutation_count(programs::Task::tips);
  ASSERT_GT(opening, 24);  // so that --tests 24 cuts the opening
  auto share = [](long count, long shard, long shards) { return count > shard - 1 ? (count - shard + shards) / shards : 0L; };
  const long shard_two = share(opening, 2, 3) + share(schedule, 2, 3);
  const struct {
    std::string flags;
    long tests;           // tests judged (tips_sorted takes every one)
    std::string shard;    // "shard I/N: " on a shard's line
    std::string not_run;  // the end of the line
  } rows[] = {
      {"--seconds 0", 2 + files + opening + schedule, "", ""},
      {"--tests 24", 2 + files + 24 + 24, "", "; " + std::to_string(opening - 24 + std::max(0L, schedule - 24)) + " designed tests not run: the budget"},
      {"--tests 0", 2, "", "; " + std::to_string(files + opening + schedule) + " designed tests not run: the budget"},
      {"--seconds 0 --shard 2/3", shard_two, "shard 2/3: ", ""},
      {"--tests 6 --shard 2/3", 4, "shard 2/3: ", "; " + std::to_string(shard_two - 4) + " of its designed tests not run: the budget"},
  };
  for (const auto& row : rows) {
    const Command run = programs.crosscheck("--task tips --examples " + examples.string() + " " + row.flags);
    EXPECT_EQ(run.status, 0) << row.flags << "\n" << run.output;
    const std::string last = last_line(run.output), starts = "OK: " + row.shard + std::to_string(row.tests) + " tests, ",
                      ends = " runs, all judged right" + row.not_run;
    EXPECT_EQ(last.substr(0, starts.size()), starts) << row.flags << ": " << last;
    EXPECT_TRUE(last.size() >= ends.size() && last.substr(last.size() - ends.size()) == ends) << row.flags << ": " << last;
  }
}

// A person's program beside the task's programs, under the principal's contract: a wrong one is
// blamed under its own name, shrunk and replayed; a right one (whatever its line end) passes.
TEST(Crosscheck, ChecksOnesOwnProgram) {
  const Programs programs(std::map<std::string, std::string>{}, programs::Task::tips);
  const std::string standins = STANDIN_DIR;
  // The shrink ends when it converges; its limit only bounds a slow machine (a sanitized build
  // beside the rest of the suite took more than 60 s to get there).
  const Command run = programs.crosscheck("--program tips_mine=" + standins + "/tips_wrong --program tips_good=" + standins +
                                          "/tips_right --tests 40 --shrink-seconds 1200");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(blamed(run.output), std::set<std::string>{"tips_mine"}) << run.output;
  EXPECT_LE(tokens(programs.shrunk()), 7) << programs.shrunk();
  const Command again = shell(replay_command(run.output));
  EXPECT_EQ(again.status, 1) << again.output;
  EXPECT_NE(again.output.find("tips_mine"), std::string::npos) << again.output;

  const Command good = shell(tool("crosscheck") + " --program tips_good=" + standins + "/tips_right --tests 16 --failures " +
                             (programs.dir / "f2").string());
  EXPECT_EQ(good.status, 0) << good.output;
}

// The cross-checker started in the background with its own scratch folder (TMPDIR), its output in a
// file; `wait_for` reaps it within a time, killing it if it overstays.
struct Background {
  pid_t pid = -1;
  fs::path log;
  Background(const std::string& command, const fs::path& scratch, const fs::path& log_file) : log(log_file) {
    pid = fork();
    if (pid == 0) {
      setenv("TMPDIR", scratch.c_str(), 1);
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1), dup2(fd, 2);
      execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // The exit status, or -1 when it had not ended within `seconds` (then it is killed).
  int wait_for(double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.05) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  std::string output() const { return read_file(log); }
};

// Processes still running the given executable (by the path their /proc entry shows).
int processes_of(const std::string& executable) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
    if (!ec && exe == fs::canonical(executable)) ++count;
  }
  return count;
}

// What is around the cross-checker, not the programs: a signal ends it cleanly (every program it
// started ended, every scratch folder removed, what it judged printed, 128 + the signal); a failures
// folder it cannot write and a full scratch disk end it with status 2, blaming no program.
TEST(Surroundings, InterruptedItEndsItsProgramsRemovesItsFoldersAndSaysSo) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const Programs folder(std::map<std::string, std::string>{}, programs::Task::tips);
    // A copy of the sleeper of its own, so that no other test's sleepers are counted.
    const fs::path sleeper = folder.dir / "sleeper";
    fs::copy_file(std::string(STANDIN_DIR) + "/fault_sleeper", sleeper);
    fs::remove(folder.dir / "bin" / "tips_set");
    fs::create_symlink(sleeper, folder.dir / "bin" / "tips_set");
    const fs::path scratch = folder.dir / "scratch";
    fs::create_directories(scratch);
    Background run(tool("crosscheck") + " --programs " + (folder.dir / "bin").string() + " --task tips --tests 50 --failures " +
                       (folder.dir / "failures").string(),
                   scratch, folder.dir / "log");
    for (int waited = 0; waited < 6000 && processes_of(sleeper.string()) == 0; ++waited) usleep(50000);
    ASSERT_GT(processes_of(sleeper.string()), 0) << "the sleeper never ran: " << run.output();
    kill(run.pid, signal);
    const int status = run.wait_for(120);
    EXPECT_EQ(status, 128 + signal) << run.output();
    EXPECT_NE(run.output().find(std::string("interrupted by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM")), std::string::npos) << run.output();
    EXPECT_TRUE(fs::is_empty(scratch)) << "a scratch folder is left in " << scratch;
    EXPECT_EQ(processes_of(sleeper.string()), 0) << "a program outlived the cross-checker";
  }
}

// An interrupt while a failure is being shrunk (a stand-in that fails slowly, 0.3 s a run) keeps
// the failure's commands for the input as far as it was shrunk: saved as shrunk.in, named by the
// reproduce: and keep: lines on the console and in info.txt, and still failing when replayed. The
// run's results file is left without its end, so that a merge refuses it as unfinished.
TEST(Surroundings, InterruptedWhileShrinkingItKeepsTheCommandsOfTheShrunkInput) {
  const Programs folder({{"tips_sorted", "tips_slow"}}, programs::Task::tips);
  const fs::path scratch = folder.dir / "scratch", failures = folder.dir / "failures";
  fs::create_directories(scratch);
  Background run(tool("crosscheck") + " --programs " + (folder.dir / "bin").string() + " --task tips --tests 16 --shrink-seconds 300 --failures " +
                     failures.string() + " --results " + (folder.dir / "results").string(),
                 scratch, folder.dir / "log");
  // The first failure's folder and its info.txt are written before its shrinking starts.
  fs::path info;
  for (int waited = 0; waited < 2400 && info.empty(); ++waited) {
    usleep(50000);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(failures, ec))
      if (fs::exists(entry.path() / "info.txt")) info = entry.path() / "info.txt";
  }
  ASSERT_FALSE(info.empty()) << "no failure was saved: " << run.output();
  sleep(4);  // a few steps of shrinking
  kill(run.pid, SIGINT);
  EXPECT_EQ(run.wait_for(120), 128 + SIGINT) << run.output();
  const std::string output = run.output();
  const std::size_t at = output.find("  shrinking interrupted after ");
  ASSERT_NE(at, std::string::npos) << output;
  // Four seconds are a few steps in a plain build; under the sanitizers the stand-in's runs may not
  // have found a smaller input yet, and the block says so and replays the input as it was.
  const bool smaller = output.find(", before a smaller input failed this way: ", at) == std::string::npos;
  const fs::path shrunk = info.parent_path() / (smaller ? "shrunk.in" : "input.in");
  ASSERT_TRUE(fs::exists(shrunk)) << output;
  if (smaller) {
    EXPECT_LT(fs::file_size(shrunk), fs::file_size(info.parent_path() / "input.in"));
  }
  const std::string command = replay_command(output.substr(at));
  EXPECT_NE(command.find(" --replay " + shrunk.string()), std::string::npos) << output;
  const std::size_t keep = output.find("\n  keep: ", at);
  ASSERT_NE(keep, std::string::npos) << output;
  const std::string notes = read_file(info);
  EXPECT_NE(notes.find("\n  reproduce: " + command + "\n"), std::string::npos) << notes;
  EXPECT_NE(notes.find(output.substr(keep, output.find('\n', keep + 1) - keep)), std::string::npos) << notes;
  EXPECT_EQ(shell(command).status, 1) << command;
  const std::string results = read_file(folder.dir / "results" / "results.tsv");
  EXPECT_FALSE(results.empty());
  EXPECT_EQ(results.find("\nend\n"), std::string::npos) << "an interrupted run's results end as a finished run's";
}

TEST(Surroundings, AFolderItCannotWriteIsNoProgramsFault) {
  const Programs folder(std::map<std::string, std::string>{}, programs::Task::tips);
  std::ofstream(folder.dir / "plain") << "a plain file\n";
  // A failing program, so that the failures folder is needed.
  const Programs failing({{"tips_sorted", "tips_wrong"}}, programs::Task::tips);
  const Command c = shell(tool("crosscheck") + " --programs " + (failing.dir / "bin").string() + " --task tips --tests 5 --failures " +
                          (folder.dir / "plain" / "failures").string());
  EXPECT_EQ(c.status, 2) << c.output;
  EXPECT_NE(c.output.find("cannot create " + (folder.dir / "plain" / "failures").string() + ": Not a directory"), std::string::npos) << c.output;
  EXPECT_EQ(c.output.find("FAILED"), std::string::npos) << c.output;

  // A full scratch disk: a tmpfs of 1 MiB with a little room left, so that the first inputs fit and
  // a larger one does not.
  const fs::path disk = folder.dir / "disk";
  fs::create_directories(disk);
  if (std::system(("mount -t tmpfs -o size=1m tmpfs " + disk.string() + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (not root, or no mount rights): the full-disk case is not run";
  std::system(("dd if=/dev/zero of=" + (disk / "filler").string() + " bs=1k count=960 2>/dev/null").c_str());
  const Command full = shell("TMPDIR=" + disk.string() + " " + tool("crosscheck") + " --programs " + std::string(PROGRAM_DIR) +
                             " --task kettrix --tests 30 --failures " + (folder.dir / "f").string());
  std::system(("umount " + disk.string()).c_str());
  EXPECT_EQ(full.status, 2) << full.output;
  EXPECT_NE(full.output.find("No space left on device"), std::string::npos) << full.output;
  EXPECT_EQ(full.output.find("FAILED"), std::string::npos) << full.output;
}

// Twice as many busy processes as CPUs: the programs take longer on the clock, but their CPU time is
// their own, so nothing fails.
TEST(Surroundings, ALoadedMachineFailsNoProgram) {
  const Programs folder(std::map<std::string, std::string>{}, programs::Task::kettrix);
  std::vector<pid_t> spinners;
  for (long k = 0; k < 2 * sysconf(_SC_NPROCESSORS_ONLN); ++k) {
    const pid_t pid = fork();
    if (pid == 0) {
      alarm(300);  // bounded, whatever happens to the test
      for (volatile unsigned long spins = 0;;) spins = spins + 1;
    }
    spinners.push_back(pid);
  }
  const Command run = folder.crosscheck("--task kettrix --tests 40");
  for (pid_t pid : spinners) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
  EXPECT_EQ(run.status, 0) << run.output;
}

// Own solutions as people write them, each run alone (no --programs) on the examples and 40 + 40
// generated tests: a contest solution on standard input and output compiled from its source, right,
// with a slip, and right but with a space before its line end and a debug line on standard error
// (judged by tokens it passes; under --strict it fails every example the same way, one block);
// Python scripts on the task files; and the mistakes a new user makes, each stopped before anything
// runs with status 2. Nothing here depends on time: the suite holds with busy loops beside it.
TEST(Crosscheck, ChecksOwnSolutionsAsPeopleWriteThem) {
  const std::string src = STANDIN_SOURCES;
  const struct {
    std::string program, flags;
    int status;
    std::vector<std::string> says;  // in the output, in this order
    std::string once = "";          // in the output exactly once, when not empty
    // Shrinking seconds: 5 where nothing shrinks; a shrink that must reach shrunk.in gets 1200, a
    // bound for a stalled machine only (idle it converges in about 4 s; under load an attempt of a
    // few pairs costs half a second).
    std::string shrink = "5";
  } rows[] = {
      {"tips_own_right=" + src + "/own_tips_right.cpp", "--stdio", 0, {" -O2 -std=c++20 ", "\nOK: "}},
      {"tips_own_slip=" + src + "/own_tips_slip.cpp", "--stdio", 1,
       {"tips_own_slip WRONG: ", " (compared token by token): token 1 is \"", "/shrunk.in\n", "\nFAILED: tips_own_slip ("}, "", "1200"},
      {"tips_own_chatty=" + src + "/own_tips_chatty.cpp", "--stdio", 0, {"answers compared token by token", "\nOK: "}},
      {"tips_own_chatty=" + src + "/own_tips_chatty.cpp", "--stdio --strict", 1,
       {"tips_own_chatty ERROR: status 0 with standard error: debug: n = ", " examples fail this way (tips_own_chatty ERROR: standard error); the other ",
        "\nFAILED: tips_own_chatty ("},
       "FAILURE tips example "},
      {"tips_own_py=" + src + "/own_tips_right.py", "", 0, {"python: /", "\nOK: "}},
      // a traceback on a malformed input: not given one by default, blamed under --strict
      {"tips_own_py=" + src + "/own_tips_right.py", "--strict", 1, {"tips_own_py ERROR: ", "\nFAILED: tips_own_py ("}},
      {"tips_own_pywrong=" + src + "/own_tips_wrong.py", "", 1, {"tips_own_pywrong WRONG: ", "\nFAILED: tips_own_pywrong ("}},
      // the whole contract, refusals in the validator's words (starting with its file's name)
      {"tips_own_strict=" + std::string(STANDIN_DIR) + "/tips_right", "--strict", 0, {"\nOK: "}},
      {"tips_own_broken=" + src + "/own_tips_broken.cpp", "--stdio", 2, {"error: ", "crosscheck: --program tips_own_broken: ", "does not compile"}},
      {"tips_own_typo=" + src + "/own_tips_rihgt", "", 2,
       {"crosscheck: --program tips_own_typo: no such file: " + src + "/own_tips_rihgt (the nearest file there: " + src + "/own_tips_right.py)\n"}},
      {"tips_own_typo=/no/such/folder/tips.cpp", "", 2, {"crosscheck: --program tips_own_typo: no such file: /no/such/folder/tips.cpp (there is no folder /no/such/folder)\n"}},
      // zentrofa's answers go to the checker, and the summary says so, not "token by token"
      {"zentrofa_own=" + std::string(PROGRAM_DIR) + "/zentrofa_blocks", "", 0, {"answers judged by the checker (", "\nOK: "}},
      {"tips_own_files=" + src + "/own_tips_right.cpp", "", 2, {"exits 0 without writing tips.out", "needs --stdio"}},
      {"tips_own_py=" + src + "/own_tips_right.py", "--python /no/such/python3", 2, {"crosscheck: --python /no/such/python3: no such file"}},
      {"tips_own_py=" + src + "/own_tips_right.py", "--python " + src + "/own_tips_right.py", 2, {"crosscheck: --python ", ": not an executable file"}},
  };
  char pattern[] = "/tmp/crosscheck-own-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  for (const auto& row : rows) {
    const Command c = shell(tool("crosscheck") + " --program " + row.program + " " + row.flags + " --tests 40 --shrink-seconds " + row.shrink + " --failures " +
                            (dir / "failures").string());
    EXPECT_EQ(c.status, row.status) << row.program << " " << row.flags << "\n" << c.output;
    std::size_t at = 0;
    for (const std::string& words : row.says) {
      at = c.output.find(words, at);
      EXPECT_NE(at, std::string::npos) << row.program << " " << row.flags << ": no \"" << words << "\" in\n" << c.output;
      if (at == std::string::npos) break;
    }
    if (!row.once.empty()) {
      const std::size_t first = c.output.find(row.once);
      EXPECT_TRUE(first != std::string::npos && c.output.find(row.once, first + 1) == std::string::npos)
          << row.program << " " << row.flags << ": \"" << row.once << "\" not exactly once in\n" << c.output;
    }
    if (row.status == 2) {  // one line at the end, and nothing run
      EXPECT_EQ(c.output.find("crosscheck: seed"), std::string::npos) << "ran tests:\n" << c.output;
      EXPECT_EQ(c.output.rfind("crosscheck: ", c.output.size() - 2), c.output.rfind('\n', c.output.size() - 2) + 1) << c.output;
    }
  }
  fs::remove_all(dir);
}

// A folder of tips examples of its own: the two inputs the crash stand-ins fail on (a valid input
// with its pairs on one line, and the input without pairs), each with its answer.
struct OwnExamples {
  fs::path dir;
  OwnExamples() {
    char pattern[] = "/tmp/crosscheck-examples-XXXXXX";
    dir = mkdtemp(pattern);
    fs::create_directories(dir / "tips");
    std::ofstream(dir / "tips" / "one_line.in") << "3 1 1 2 2 3 3\n";
    std::ofstream(dir / "tips" / "one_line.ans") << "3\n";
    std::ofstream(dir / "tips" / "no_pairs.in") << "0\n";
    std::ofstream(dir / "tips" / "no_pairs.ans") << "0\n";
  }
  ~OwnExamples() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  Command crosscheck(const std::string& flags) const {
    return shell(tool("crosscheck") + " " + flags + " --examples " + dir.string() + " --failures " + (dir / "failures").string());
  }
};

// The program's row of a task's table in the summary: its run count (-1 when the row is missing).
long runs_of(const std::string& output, const std::string& name) {
  const std::size_t table = output.find("\n  program ");
  const std::size_t at = table == std::string::npos ? table : output.find("\n  " + name + " ", table);
  if (at == std::string::npos) return -1;
  std::istringstream row(output.substr(at + 3 + name.size(), 40));
  long runs = -1;
  row >> runs;
  return runs;
}

// A person's program that crashes on an input it must answer is a runtime error, named with the
// last line of its standard error (a Python exception's own, after the traceback) and how it
// ended; the refusal rules are not applied to it. Under --strict they are, as for the table.
TEST(Crosscheck, NamesARuntimeErrorOfOnesOwnProgramWithItsLastWords) {
  const OwnExamples examples;
  const std::string src = STANDIN_SOURCES;
  const struct {
    std::string program, flags;
    std::vector<std::string> block;  // in the output, in this order, each a line from its start
  } rows[] = {
      {"tips_pycrash=" + src + "/own_tips_crash.py", "--stdio",
       {"FAILURE tips example " + (examples.dir / "tips" / "one_line.in").string() + ", must answer\n",
        "  tips_pycrash CRASH: exit 1: IndexError: list assignment index out of range\n",
        "    tips_pycrash           exit 1 ", "\nFAILED: tips_pycrash (1 test)\n"}},
      {"tips_cccrash=" + src + "/own_tips_crash.cpp", "--stdio",
       {"FAILURE tips example " + (examples.dir / "tips" / "no_pairs.in").string() + ", must answer\n",
        "  tips_cccrash CRASH: signal 11 (", "), nothing on standard error\n", "\nFAILED: tips_cccrash (1 test)\n"}},
  };
  for (const auto& row : rows) {
    const Command c = examples.crosscheck("--program " + row.program + " " + row.flags + " --tests 0");
    EXPECT_EQ(c.status, 1) << row.program << "\n" << c.output;
    std::size_t at = 0;
    for (const std::string& words : row.block) {
      at = c.output.find(words, at);
      EXPECT_NE(at, std::string::npos) << row.program << ": no \"" << words << "\" in\n" << c.output;
      if (at == std::string::npos) break;
    }
    for (const char* never : {"a refusal must be", "Traceback"}) EXPECT_EQ(c.output.find(never), std::string::npos) << c.output;
  }
}

// A person's program (not --strict) alone, on what a contest gives: the examples in their
// canonical layout (a script that reads a pair a line passes an example with its pairs on one line
// and CRLF line ends), no test of the task files for a --stdio program, none of the task's own
// programs run unless asked, and the principal run for the comparison line. Under --strict it gets
// the bytes as they are and fails.
TEST(Crosscheck, GivesOnesOwnProgramAContestsFilesAndRunsItAlone) {
  const OwnExamples examples;
  std::ofstream(examples.dir / "tips" / "lenient.in") << "2 1 1\r\n2 2";
  std::ofstream(examples.dir / "tips" / "lenient.ans") << "2\n";
  std::remove((examples.dir / "tips" / "one_line.in").c_str());  // 3 pairs: the stand-in's own crash
  const std::string reader = "--program tips_reader=" + std::string(STANDIN_SOURCES) + "/own_tips_crash.py --stdio --tests 0";
  const struct {
    std::string flags;
    int status;
    std::vector<std::string> says, never;
  } rows[] = {
      {reader + " --programs " + PROGRAM_DIR, 0,
       {"tips: 2 tests (2 examples, 0 of the files themselves, ", "\n  tips_reader: worst ", "x tips_sorted's ", "\nOK: 2 tests, 2 runs, "},
       {"\n  tips_sorted ", "\n  tips_set "}},
      {reader + " --programs " + PROGRAM_DIR + " --with-task-programs", 0, {"\n  tips_sorted ", "\n  tips_reader "}, {}},
      {reader + " --programs " + PROGRAM_DIR + " --only tips_reader,tips_set", 0, {"\n  tips_set ", "\n  tips_reader "}, {"\n  tips_sorted "}},
      // under --strict its traceback is a refusal that breaks the convention
      {reader + " --strict", 1, {"tips_reader ERROR: a refusal must be exactly one line", "\nFAILED: tips_reader ("}, {}},
  };
  for (const auto& row : rows) {
    const Command c = examples.crosscheck(row.flags);
    EXPECT_EQ(c.status, row.status) << row.flags << "\n" << c.output;
    std::size_t at = 0;
    for (const std::string& words : row.says) {
      at = c.output.find(words, at);
      EXPECT_NE(at, std::string::npos) << row.flags << ": no \"" << words << "\" in\n" << c.output;
      if (at == std::string::npos) break;
    }
    for (const std::string& words : row.never) EXPECT_EQ(c.output.find(words), std::string::npos) << row.flags << ": \"" << words << "\" in\n" << c.output;
  }
}

// A person's program that ends on the same limit three runs in a row, none right between them, is
// not run on the rest of the run's tests: every kind of limit, each exactly 3 runs, the first of
// them the run on a small input before the tests (at most 3 are in flight or on the limit until
// one is right), the tests not run counted against those a right program is given with the same
// flags, and the verdict FAILED. Past the run's own CPU-time limit nothing is said to be known. A
// sleeper's first run and its idle runs are in the summary's time (each idle run waits 10 s of the
// clock: a floor, whatever the load).
TEST(Crosscheck, StopsAHopelessProgramAfterThreeRunsOnOneLimit) {
  const OwnExamples examples;
  // --time-scale 1: the limits as given, in a sanitized build too (the stand-ins are built plain).
  const std::string src = STANDIN_SOURCES, flags = " --stdio --keep-going --tests 40 --shrink-seconds 2 --time-scale 1";
  const Command right = examples.crosscheck("--program tips_ok=" + src + "/own_tips_right.cpp" + flags);
  ASSERT_EQ(right.status, 0) << right.output;
  // The designed tests a right program is given: a stopped one's tests not run are those past its
  // runs (random tests are not counted: a stopped program gets none, whatever the budget).
  const std::size_t judged = right.output.find(" designed tests judged right in ");
  ASSERT_NE(judged, std::string::npos) << right.output;
  const std::size_t row_start = right.output.rfind("\ntips_ok: ", judged);
  ASSERT_NE(row_start, std::string::npos) << right.output;
  const long given = std::stol(right.output.substr(row_start + 10, judged - row_start - 10));
  ASSERT_GT(given, 3) << right.output;
  const struct {
    std::string name, source, flags, runs, worst;
  } rows[] = {
      {"tips_loop", "own_tips_loop.cpp", " --cpu-limit 1.2", "time-outs",
       "; under a 1 s limit: TIMEOUT on 2 tests; under 2 s: not known, every run was stopped at 1.20 s\n"},
      {"tips_sleep", "own_tips_sleep.py", "", "idle runs", ""},
      {"tips_hog", "own_tips_hog.cpp", " --memory-limit 64", "memory-limit runs", ""},
  };
  for (const auto& row : rows) {
    const Command c = examples.crosscheck("--program " + row.name + "=" + src + "/" + row.source + flags + row.flags);
    EXPECT_EQ(c.status, 1) << row.name << "\n" << c.output;
    EXPECT_NE(c.output.find("\n" + row.name + ": that run ended on a limit ("), std::string::npos) << c.output;
    EXPECT_EQ(runs_of(c.output, row.name), 2) << c.output;
    const std::string line = "\n  stopped after 3 " + row.runs + " in a row; " + std::to_string(given - 2) + " tests not run for " + row.name + "\n";
    EXPECT_NE(c.output.find(line), std::string::npos) << "no" << line << "in\n" << c.output;
    EXPECT_NE(c.output.find("\n" + row.name + ": 2 of 2 designed tests failed in "), std::string::npos) << c.output;
    EXPECT_NE(c.output.find("\nFAILED: " + row.name + " (2 tests)\n"), std::string::npos) << c.output;
    if (!row.worst.empty()) {
      EXPECT_NE(c.output.find(row.worst), std::string::npos) << c.output;
    }
    if (row.name == "tips_hog") {
      // The limit as set, and a peak printed above it (never "64.0 MiB resident, limit 64.0 MiB").
      const std::string head = "memory limit (", tail = " MiB resident, limit 64 MiB)";
      const std::size_t end = c.output.find(tail);
      ASSERT_NE(end, std::string::npos) << c.output;
      const std::size_t start = c.output.rfind(head, end);
      ASSERT_NE(start, std::string::npos) << c.output;
      EXPECT_GT(std::stod(c.output.substr(start + head.size(), end - start - head.size())), 64.0) << c.output;
    }
    if (row.name == "tips_sleep") {
      // Announced before it starts; its idle first run and the idle tests after it are the run's time.
      EXPECT_LT(c.output.find("tips_sleep: one run on a small valid input first"), c.output.find("crosscheck: seed")) << c.output;
      const std::size_t at = c.output.rfind("\nseed ");
      ASSERT_NE(at, std::string::npos) << c.output;
      const double seconds = std::stod(c.output.substr(c.output.find(", ", at) + 2));
      EXPECT_GE(seconds, 2 * 10.0) << c.output;
    }
  }
}

// A person is told the limits its program runs under and how to set a contest's (the run's first
// line), and, after the run, its worst CPU time, on which test, against the principal's there.
TEST(Crosscheck, TellsAPersonTheLimitsAndTheWorstTimeAgainstThePrincipal) {
  const OwnExamples examples;
  const std::string right = " --program tips_ok=" + std::string(STANDIN_SOURCES) + "/own_tips_right.cpp --stdio --tests 4 --time-scale 1";
  const struct {
    std::string flags, limits;
  } rows[] = {
      {"", "; own programs get 10.0 s of CPU and 1024 MiB (or the principal's when larger) a run (a contest's limits: --cpu-limit S, --memory-limit MIB)\n"},
      {" --cpu-limit 3 --memory-limit 256", "; own programs get 3.00 s of CPU and 256 MiB a run (a contest's limits: --cpu-limit S, --memory-limit MIB)\n"},
  };
  for (const auto& row : rows) {
    const Command c = examples.crosscheck(right + row.flags);
    EXPECT_EQ(c.status, 0) << c.output;
    const std::size_t first = c.output.find("crosscheck: seed");
    ASSERT_NE(first, std::string::npos) << c.output;
    EXPECT_EQ(c.output.find(row.limits, first), c.output.find('\n', first) + 1 - row.limits.size()) << c.output;
    const std::size_t worst = c.output.find("\n  tips_ok: worst ");
    ASSERT_NE(worst, std::string::npos) << c.output;
    const std::string line = c.output.substr(worst + 3, c.output.find('\n', worst + 1) - worst - 3);
    EXPECT_NE(line.find(" s on "), std::string::npos) << line;
    EXPECT_NE(line.find("x tips_sorted's "), std::string::npos) << line;
    EXPECT_EQ(line.compare(line.size() - 8, 8, " s there"), 0) << line;
    EXPECT_EQ(line.find("under a 1 s limit"), std::string::npos) << line;
  }
}

// A .py solution runs on the interpreter itself, never through the launcher python3 on the PATH may
// be (a version manager's shim: its start-up would be charged to every run): with a shim first on
// the PATH the first line names the interpreter the shim starts, and --python chooses another.
TEST(Crosscheck, RunsPythonOnTheInterpreterItselfNotItsLauncher) {
  const Command real = shell("python3 -c 'import sys; print(sys.executable)'", false);
  if (real.status != 0 || real.output.empty()) GTEST_SKIP() << "no python3 here";
  const std::string interpreter = real.output.substr(0, real.output.find('\n'));
  char pattern[] = "/tmp/crosscheck-python-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  fs::create_directories(dir / "shims");
  std::ofstream(dir / "shims" / "python3") << "#!/bin/sh\n# a launcher, as version managers install them\nexec " << interpreter << " \"$@\"\n";
  fs::permissions(dir / "shims" / "python3", fs::perms::owner_all);
  const std::string program = " --program tips_own_py=" + std::string(STANDIN_SOURCES) + "/own_tips_right.py --tests 2 --failures " + (dir / "f").string();
  auto first_line = [](const std::string& output) {
    const std::size_t at = output.find("crosscheck: seed");
    return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
  };
  const Command shimmed = shell("PATH=" + (dir / "shims").string() + ":$PATH " + tool("crosscheck") + program);
  EXPECT_EQ(shimmed.status, 0) << shimmed.output;
  EXPECT_NE(first_line(shimmed.output).find(", python: " + interpreter), std::string::npos) << shimmed.output;
  EXPECT_EQ(shimmed.output.find((dir / "shims").string()), std::string::npos) << shimmed.output;
  const Command chosen = shell(tool("crosscheck") + program + " --python " + interpreter);
  EXPECT_EQ(chosen.status, 0) << chosen.output;
  EXPECT_NE(first_line(chosen.output).find(", python: " + interpreter), std::string::npos) << chosen.output;
  fs::remove_all(dir);
}

// A finding kept with the printed --keep command (run from another folder) becomes an example that
// fails the faulty solution in every later run and passes a right one; a name is never overwritten;
// a later run with the same seed keeps the first run's failure folders.
TEST(Crosscheck, KeepsAFindingAsAnExample) {
  char pattern[] = "/tmp/crosscheck-keep-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  fs::create_directories(dir / "examples" / "tips");
  const std::string src = STANDIN_SOURCES, examples = " --examples " + (dir / "examples").string();
  auto run = [&](const std::string& program) {
    return shell(tool("crosscheck") + " --program " + program + " --stdio --tests 40 --shrink-seconds 30 --failures " + (dir / "failures").string() +
                 examples);
  };
  const Command first = run("tips_keep_slip=" + src + "/own_tips_slip.cpp");
  ASSERT_EQ(first.status, 1) << first.output;
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(dir / "failures")) folders.insert(entry.path().filename().string());
  const std::size_t at = first.output.find("  keep: ");
  ASSERT_NE(at, std::string::npos) << first.output;
  const std::string keep = first.output.substr(at + 8, first.output.find('\n', at) - at - 8);
  const Command kept = shell("cd / && " + keep);
  EXPECT_EQ(kept.status, 0) << keep << "\n" << kept.output;
  EXPECT_EQ(shell("cd / && " + keep).status, 2);  // never overwritten
  long examples_kept = 0;
  for (const auto& entry : fs::directory_iterator(dir / "examples" / "tips")) examples_kept += entry.path().extension() == ".ans";
  EXPECT_EQ(examples_kept, 1);
  EXPECT_EQ(shell("cd / && " + replay_command(first.output)).status, 1) << replay_command(first.output);

  const Command again = run("tips_keep_slip=" + src + "/own_tips_slip.cpp");
  EXPECT_EQ(again.status, 1) << again.output;
  EXPECT_NE(again.output.find("compiled earlier"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("FAILURE tips example "), std::string::npos) << again.output;
  std::set<std::string> after;
  for (const auto& entry : fs::directory_iterator(dir / "failures")) after.insert(entry.path().filename().string());
  EXPECT_GT(after.size(), folders.size());
  for (const std::string& name : folders) EXPECT_TRUE(after.count(name)) << name;

  EXPECT_EQ(run("tips_keep_right=" + src + "/own_tips_right.cpp").status, 0);
  // An input every program must refuse is kept without an answer.
  std::ofstream(dir / "tips-negative.in") << "-1\n";
  const Command refused = shell(tool("crosscheck") + " --keep " + (dir / "tips-negative.in").string() + " --name negative" + examples);
  EXPECT_EQ(refused.status, 0) << refused.output;
  EXPECT_NE(refused.output.find("must refuse"), std::string::npos) << refused.output;
  EXPECT_TRUE(fs::exists(dir / "examples" / "tips" / "negative.in"));
  EXPECT_FALSE(fs::exists(dir / "examples" / "tips" / "negative.ans"));
  fs::remove_all(dir);
}

// Nothing checked is never a pass: status 2 and one line that says why.
TEST(Crosscheck, NeverPassesWhenNothingWasChecked) {
  const Programs programs(std::map<std::string, std::string>{{"tips_sorted", "tips_right"}});
  fs::create_directories(programs.dir / "examples" / "tips");
  const struct {
    std::string flags, says;
  } rows[] = {
      {"--programs /no/such/folder --task tips", "--programs /no/such/folder: no such folder"},
      {"--programs " + (programs.dir / "bin").string() + " --task tips --examples /no/such/folder", "no examples folder"},
      {"--programs " + (programs.dir / "bin").string() + " --task tips --examples " + (programs.dir / "examples").string() + " --tests 0",
       "nothing was checked"},
      {"--programs " + (programs.dir / "bin").string(), "holds no program of buckets"},
  };
  for (const auto& row : rows) {
    const Command c = shell(tool("crosscheck") + " " + row.flags + " --failures " + (programs.dir / "f").string());
    EXPECT_EQ(c.status, 2) << row.flags << "\n" << c.output;
    const std::string last = c.output.substr(c.output.rfind('\n', c.output.size() - 2) + 1);
    EXPECT_EQ(last.rfind("crosscheck: ", 0), 0u) << c.output;
    EXPECT_NE(last.find(row.says), std::string::npos) << c.output;
  }
}

// A tool's command (a file of TOOL_DIR and its arguments) and the one line it must refuse it with.
struct Refusal {
  std::string command, line;
};

// Each command ends with status 2 and exactly its line.
template <std::size_t N>
void expect_refusals(const Refusal (&rows)[N]) {
  for (const Refusal& row : rows) {
    const Command c = shell(tool(row.command));
    EXPECT_EQ(c.status, 2) << row.command;
    EXPECT_EQ(c.output, row.line + "\n") << row.command;
  }
}

// A mistyped flag, task or program name gets the nearest name in the one line of its refusal, and
// a far one gets none (a far guess misleads): the cross-checker, the generators and the validator.
TEST(Crosscheck, SuggestsTheNearestNameForAnUnknownOne) {
  const Refusal rows[] = {
      {"crosscheck --test 3", "crosscheck: unknown flag \"--test\" (did you mean --tests?)"},
      {"crosscheck --shrink 3", "crosscheck: unknown flag \"--shrink\" (did you mean --shrink-seconds?)"},
      {"crosscheck --jbos 2", "crosscheck: unknown flag \"--jbos\" (did you mean --jobs?)"},
      {"crosscheck --colour 2", "crosscheck: unknown flag \"--colour\" (see crosscheck --help)"},
      {"crosscheck --programs /tmp --task tip", "crosscheck: unknown task \"tip\" (did you mean tips?)"},
      {"crosscheck --programs /tmp --task chess", "crosscheck: unknown task \"chess\" (buckets, zentrofa, tips, kettrix) (see crosscheck --help)"},
      {"crosscheck --programs /tmp --only tips_sortd", "crosscheck: --only names no program: \"tips_sortd\" (did you mean tips_sorted?)"},
      {"crosscheck --program tips_mine=/bin/true --only tips_mien", "crosscheck: --only names no program: \"tips_mien\" (did you mean tips_mine?)"},
      {"crosscheck --program tip_mine=/bin/true",
       "crosscheck: cannot tell the task of --program tip_mine: give one --task, or a name that starts with it (did you mean tips_mine?)"},
      {"gen_tips --seed 1 --pair 5", "gen_tips: unknown flag \"--pair\" (did you mean --pairs?)"},
      {"gen_kettrix --seed 1 --n 5 --q 5 --shpae point", "gen_kettrix: unknown flag \"--shpae\" (did you mean --shape?)"},
      {"validate tip /dev/null", "validate: unknown task \"tip\" (did you mean tips?)"},
      {"validate tips /dev/null --program tips_sortd", "validate: unknown program \"tips_sortd\" (did you mean tips_sorted?)"},
      {"validate tips /dev/null --porgram tips_sorted", "validate: unknown flag \"--porgram\" (did you mean --program?)"},
  };
  expect_refusals(rows);
  // The rules themselves: a short name allows one edit, a longer one two; a prefix of one name alone.
  const std::vector<std::string> flags = {"--seed", "--seconds", "--shard", "--shrink-seconds", "--stdio", "--strict"};
  EXPECT_EQ(tools::nearest("--sed", flags), "--seed");
  EXPECT_EQ(tools::nearest("--sconds", flags), "--seconds");
  EXPECT_EQ(tools::nearest("--strcit", flags), "--strict");
  EXPECT_EQ(tools::nearest("--st", flags), "");       // a prefix of two names, and too short
  EXPECT_EQ(tools::nearest("--shrin", flags), "--shrink-seconds");
  EXPECT_EQ(tools::nearest("--xyz", flags), "");
  EXPECT_EQ(tools::nearest("TIPS", {"tips"}), "tips");  // case aside, the same name: the right case suggested
  EXPECT_EQ(tools::nearest("tips", {"tips"}), "");      // the name itself is no suggestion
}

TEST(Crosscheck, RefusesBadUsage) {
  for (const std::string flags : {"", "--programs /tmp --task chess", "--programs /tmp --tests x", "--programs /tmp --replay f",
                                  "--programs /tmp --only nobody", "--program mine", "--programs /tmp --repeat 3",
                                  "--programs /tmp --shard 3/2", "--program ../tips_x=/bin/true --task tips",
                                  "--programs /tmp --python /no/such/python3", "--programs /tmp --python /tmp"}) {
    const Command c = shell(tool("crosscheck") + " " + flags);
    EXPECT_EQ(c.status, 2) << flags;
    EXPECT_EQ(c.output.rfind("crosscheck: ", 0), 0u) << c.output;
    EXPECT_EQ(lines(c.output), 1) << c.output;
  }
  const Command help = shell(tool("crosscheck") + " --help");
  EXPECT_EQ(help.status, 0);
  for (const char* flag : {"--programs", "--program ", "--task", "--only", "--seconds", "--tests", "--seed", "--jobs", "--failures",
                           "--examples", "--time-scale", "--shrink-seconds", "--keep-going", "--replay", "--stdio", "--strict",
                           "--cpu-limit", "--memory-limit", "--cxxflags", "--keep", "--name", "--repeat", "--html", "--shard",
                           "--results", "--merge", "--python"})
    EXPECT_NE(help.output.find(std::string("\n  ") + flag), std::string::npos) << flag;
}

// ---- One count everywhere, keep names, command-line habits ----

// A task's counts as one place shows them: tests by origin, runs, runs of each verdict by name.
struct Seen {
  long tests = -1, examples = -1, files = -1, generated = -1, malformed = -1, runs = 0;
  std::map<std::string, long> verdicts;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  out << s.tests << " tests (" << s.examples << " examples, " << s.files << " files, " << s.generated << " generated, " << s.malformed << " malformed), "
      << s.runs << " runs:";
  for (const auto& [name, n] : s.verdicts) out << " " << name << " " << n;
  return out;
}

std::vector<std::string> split_words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool is_number(const std::string& w) { return !w.empty() && w.find_first_not_of("0123456789") == std::string::npos; }

// From the console (of a run or of a merge): the task's line "T: N tests (A examples, B of the files
// themselves, C generated, D malformed)", then its table, whose heading names the verdicts, one row
// per program; runs and verdicts are the rows' sums. Also the verdict names, in their order.
std::map<std::string, Seen> console_counts(const std::string& output, std::vector<std::string>& verdict_names) {
  std::map<std::string, Seen> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    char task[32];
    long n, a, b, c, d;
    if (std::sscanf(line.c_str(), "%31[a-z]: %ld tests (%ld examples, %ld of the files themselves, %ld generated, %ld malformed)", task, &n, &a, &b, &c, &d) != 6)
      continue;
    Seen& s = out[task];
    s.tests = n, s.examples = a, s.files = b, s.generated = c, s.malformed = d;
    if (!std::getline(in, line)) break;
    const std::vector<std::string> head = split_words(line);
    verdict_names.clear();
    for (std::size_t k = 2; k < head.size() && head[k] != "answered"; ++k) verdict_names.push_back(head[k]);
    for (const std::string& v : verdict_names) s.verdicts[v] = 0;
    while (std::getline(in, line)) {
      const std::vector<std::string> row = split_words(line);
      if (row.size() < 2 + verdict_names.size() || !is_number(row[1])) break;
      s.runs += std::stol(row[1]);
      for (std::size_t k = 0; k < verdict_names.size(); ++k) s.verdicts[verdict_names[k]] += std::stol(row[2 + k]);
    }
  }
  return out;
}

// From results.tsv's test records, by the definition: a test counts when some program ran on it.
std::map<std::string, Seen> file_counts(const fs::path& file, const std::vector<std::string>& verdict_names) {
  std::map<std::string, Seen> out;
  std::map<std::string, std::size_t> programs_of;
  std::istringstream in(read_file(file));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    for (std::size_t at = 0;;) {
      const std::size_t tab = line.find('\t', at);
      f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    if (f[0] == "programs") {
      programs_of[f[1]] = f.size() - 2;
      Seen& s = out[f[1]];
      s.tests = s.examples = s.files = s.generated = s.malformed = 0;
      for (const std::string& v : verdict_names) s.verdicts[v] = 0;
    }
    if (f[0] != "test") continue;
    Seen& s = out[f[1]];
    long ran = 0;
    for (std::size_t k = 0; k < programs_of[f[1]]; ++k)  // nine fields a run: ran, verdict, ...
      if (f[5 + 9 * k] == "1") ++ran, ++s.verdicts[verdict_names.at(std::stoul(f[6 + 9 * k]))];
    if (ran == 0) continue;
    ++s.tests, s.runs += ran;
    ++(f[2] == "0" ? s.examples : f[2] == "1" ? s.generated : f[2] == "2" ? s.malformed : s.files);
  }
  return out;
}

// From the page: each task's line under its heading and its row of the summary table (runs and
// the runs of each verdict).
std::map<std::string, Seen> page_counts(const std::string& page, const std::vector<std::string>& tasks) {
  std::map<std::string, Seen> out;
  for (const std::string& task : tasks) {
    Seen& s = out[task];
    const std::size_t line = page.find("<section class=task id=\"task-" + task + "\"");
    if (line == std::string::npos) continue;
    const std::size_t counts = page.find("<p class=counts>", line);
    long runs = -1;
    std::sscanf(page.c_str() + counts, "<p class=counts>%ld tests (%ld examples, %ld of the files themselves, %ld generated, %ld malformed), %ld runs", &s.tests,
                &s.examples, &s.files, &s.generated, &s.malformed, &runs);
    const std::size_t row = page.find("<tr><td><a href=\"#task-" + task + "\">");
    const std::size_t end = page.find("</tr>", row);
    const std::vector<std::string> cells = [&] {
      std::vector<std::string> c;
      for (std::size_t at = page.find("<td class=count>", row); at < end; at = page.find("<td class=count>", at + 1)) c.push_back(page.substr(at + 16, 12));
      return c;
    }();
    s.runs = cells.size() >= 3 ? std::stol(cells[2]) : -1;  // tests, failing, runs
    EXPECT_EQ(s.runs, runs) << task << ": the summary row and the task's line differ";
    for (std::size_t at = page.find(" data-verdict=", row); at < end; at = page.find(" data-verdict=", at + 1)) {
      const std::size_t name = at + 14, close = page.find('>', name);
      s.verdicts[page.substr(name, close - name)] = std::stol(page.substr(close + 1));
    }
  }
  return out;
}

// The console, results.tsv, a merge of that folder and the page give the same tests, runs and
// verdicts for every task: for the seventeen programs, and for one person's program alone, which
// is given only the inputs it must answer (the page once counted the rest as its tests).
TEST(Counts, AreTheSameOnTheConsoleInResultsInAMergeAndOnThePage) {
  const struct {
    std::string flags;
    bool one_program;
  } rows[] = {
      {"--programs " + std::string(PROGRAM_DIR) + " --tests 6", false},
      {"--program kettrix_mine=" + std::string(PROGRAM_DIR) + "/kettrix_diff --tests 60", true},
  };
  for (const auto& row : rows) {
    char pattern[] = "/tmp/crosscheck-counts-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const Command run = shell(tool("crosscheck") + " " + row.flags + " --keep-going --shrink-seconds 0 --results " + (dir / "r").string() + " --html " +
                              (dir / "page.html").string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> verdict_names;
    const auto console = console_counts(run.output, verdict_names);
    ASSERT_EQ(console.size(), row.one_program ? 1u : 4u) << run.output;
    ASSERT_GE(verdict_names.size(), 2u) << run.output;
    std::vector<std::string> tasks;
    long tests = 0, runs = 0;
    for (const auto& [task, s] : console) {
      tasks.push_back(task), tests += s.tests, runs += s.runs;
      EXPECT_EQ(s.examples + s.files + s.generated + s.malformed, s.tests) << task;
      long verdicts = 0;
      for (const auto& [name, n] : s.verdicts) verdicts += n;
      EXPECT_EQ(verdicts, s.runs) << task;
      if (row.one_program) {
        EXPECT_EQ(s.runs, s.tests) << "a test counts only when the program was given it: " << s;
      }
    }
    EXPECT_NE(run.output.find("OK: " + std::to_string(tests) + " tests, " + std::to_string(runs) + " runs"), std::string::npos) << run.output;
    const Command merged = shell(tool("crosscheck") + " --merge " + (dir / "r").string() + " --html " + (dir / "merged.html").string());
    EXPECT_EQ(merged.status, 0) << merged.output;
    std::vector<std::string> merged_names;
    EXPECT_EQ(console_counts(merged.output, merged_names), console) << merged.output;
    EXPECT_EQ(file_counts(dir / "r" / "results.tsv", verdict_names), console);
    EXPECT_EQ(page_counts(read_file(dir / "page.html"), tasks), console);
    EXPECT_EQ(page_counts(read_file(dir / "merged.html"), tasks), console);
    fs::remove_all(dir);
  }
}

// A results file whose counts are not those of its own records is refused by a merge.
TEST(Counts, AMergeRefusesAFileWhoseCountsDisagreeWithItsRecords) {
  char pattern[] = "/tmp/crosscheck-counts-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const Command run = shell(tool("crosscheck") + " --programs " + std::string(PROGRAM_DIR) + " --task tips --tests 3 --results " + (dir / "r").string());
  ASSERT_EQ(run.status, 0) << run.output;
  std::string text = read_file(dir / "r" / "results.tsv");
  const std::size_t at = text.find("\ncounts\ttips\ttests\t");
  ASSERT_NE(at, std::string::npos) << text.substr(0, 400);
  text.insert(at + std::string("\ncounts\ttips\ttests\t").size(), "1");  // 23 tests become 123
  std::ofstream(dir / "r" / "results.tsv", std::ios::binary | std::ios::trunc) << text;
  const Command merged = shell(tool("crosscheck") + " --merge " + (dir / "r").string());
  EXPECT_EQ(merged.status, 2) << merged.output;
  EXPECT_NE(merged.output.find("are not those of its test records"), std::string::npos) << merged.output;
  fs::remove_all(dir);
}

// Every keep: name a run suggests is one no example has and no other failure of the run was given;
// a later run of the same seed (the same test numbers) into the same failures folder, after one of
// the names was kept, suggests none of the earlier names either. With the failures folder emptied
// the folders' names repeat: the names then differ from the examples and among themselves.
TEST(KeepNames, NeverCollideWithinARunAcrossRunsOrWithTheExamples) {
  const Programs programs({{"tips_sorted", "tips_wrong"}}, programs::Task::tips);
  const fs::path examples = programs.dir / "examples";
  fs::create_directories(examples);
  fs::copy(fs::path(STANDIN_SOURCES).parent_path().parent_path().parent_path() / "tests" / "examples" / "tips", examples / "tips");  // the bundled ones
  auto run = [&](std::set<std::string>& suggested) {
    const Command c = programs.crosscheck("--task tips --tests 40 --keep-going --shrink-seconds 0 --examples " + examples.string());
    EXPECT_EQ(c.status, 1) << c.output;
    std::vector<std::string> commands;
    for (std::size_t at = c.output.find("  keep: "); at != std::string::npos; at = c.output.find("  keep: ", at + 1)) {
      const std::string command = c.output.substr(at + 8, c.output.find('\n', at) - at - 8);
      const std::string name = command.substr(command.find(" --name ") + 8, command.find(' ', command.find(" --name ") + 8) - command.find(" --name ") - 8);
      EXPECT_FALSE(fs::exists(examples / "tips" / (name + ".in"))) << name << " is an example already";
      EXPECT_TRUE(suggested.insert(name).second) << name << " was suggested twice";
      commands.push_back(command);
    }
    EXPECT_GE(commands.size(), 2u) << c.output;
    return commands;
  };
  std::set<std::string> suggested, after_emptying;
  const std::vector<std::string> first = run(suggested);
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(shell(first[0]).status, 0) << first[0];
  run(suggested);
  fs::remove_all(programs.dir / "failures");
  run(after_emptying);
}

// Every flag that takes a value takes --flag=value; one that takes none refuses a value. A near
// miss names every flag equally near and prefers those whose value's shape fits.
TEST(CommandLine, TakesFlagEqualsValueAndSuggestsTheFlagWhoseShapeFits) {
  const Refusal rows[] = {
      {"crosscheck --programs=/no/such/folder --task=tips", "crosscheck: --programs /no/such/folder: no such folder"},
      {"crosscheck --programs /tmp --cpu-limit=x", "crosscheck: --cpu-limit needs a number within 0..3600, not \"x\" (see crosscheck --help)"},
      {"crosscheck --programs /tmp --stdio=1", "crosscheck: --stdio takes no value, not \"1\" (see crosscheck --help)"},
      {"crosscheck --programm x=y.cpp", "crosscheck: unknown flag \"--programm\" (did you mean --program?)"},
      {"crosscheck --programm=x=y.cpp", "crosscheck: unknown flag \"--programm\" (did you mean --program?)"},
      {"crosscheck --programm /tmp", "crosscheck: unknown flag \"--programm\" (did you mean --programs?)"},
      {"crosscheck --programm", "crosscheck: unknown flag \"--programm\" (did you mean --programs or --program?)"},
      {"crosscheck --tets=5", "crosscheck: unknown flag \"--tets\" (did you mean --tests?)"},
      {"gen_tips --seed=1 --pairs=x", "gen_tips: --pairs needs a decimal integer, not \"x\""},
      {"validate tips /dev/null --program=tips_sortd", "validate: unknown program \"tips_sortd\" (did you mean tips_sorted?)"},
  };
  expect_refusals(rows);
  EXPECT_EQ(shell(tool("gen_kettrix") + " --seed=4 --n=9 --q=3 --shape=short").output, shell(tool("gen_kettrix") + " --seed 4 --n 9 --q 3 --shape short").output);
  const Command bench = shell(tool("bench") + " --runs=x");
  EXPECT_EQ(bench.status, 2);
  EXPECT_EQ(bench.output.rfind("bench: --runs x is not a number in range\n", 0), 0u) << bench.output;
  // A value past "=" reaches the run: the table line states a limit set by --cpu-limit (2 s times
  // the build's time scale), not the principal's.
  const Command limited = shell(tool("crosscheck") + " --program=tips_mine=" + std::string(PROGRAM_DIR) + "/tips_sorted --tests=2 --cpu-limit=2 --failures " +
                                "/tmp/crosscheck-unused-failures");
  EXPECT_EQ(limited.status, 0) << limited.output;
  EXPECT_NE(limited.output.find(" s (--cpu-limit)"), std::string::npos) << limited.output;
  EXPECT_EQ(tools::nearest_all("--programm", {"--programs", "--program"}), (std::vector<std::string>{"--programs", "--program"}));
  EXPECT_EQ(tools::nearest("--programm", {"--programs", "--program"}, [](const std::string& f) { return f == "--program"; }), "--program");
}

// The files a run writes are tried before the first test: status 2 and one line, nothing left
// behind; make's own command from a folder without build/ too. A write that fails only at the end
// is the last line, never an OK.
TEST(CommandLine, TriesEveryFileItWillWriteBeforeTheFirstTest) {
  char pattern[] = "/tmp/crosscheck-outputs-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  std::ofstream(dir / "plain") << "a plain file\n";
  const std::string run = "cd " + dir.string() + " && " + tool("crosscheck") + " ", programs = "--programs " + std::string(PROGRAM_DIR) + " ";
  const struct {
    std::string flags, line;
  } rows[] = {
      {programs + "--html nowhere/page.html", "crosscheck: --html nowhere/page.html: cannot write: No such file or directory"},
      {programs + "--html build/crosscheck.html", "crosscheck: --html build/crosscheck.html: cannot write: No such file or directory"},  // make's own
      {programs + "--html .", "crosscheck: --html .: cannot write: Is a directory"},
      {programs + "--results plain/r", "crosscheck: --results plain/r: cannot create " + (dir / "plain" / "r").string() + ": Not a directory"},
      {"--merge plain --html nowhere/page.html", "crosscheck: --html nowhere/page.html: cannot write: No such file or directory"},
  };
  for (const auto& row : rows) {
    const Command c = shell(run + row.flags);
    EXPECT_EQ(c.status, 2) << row.flags;
    EXPECT_EQ(c.output, row.line + "\n") << row.flags;
  }
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, std::set<std::string>{"plain"});
  if (fs::exists("/dev/full")) {
    const Command late = shell(run + programs + "--task tips --tests 3 --html /dev/full");
    EXPECT_EQ(late.status, 2) << late.output;
    EXPECT_EQ(late.output.substr(late.output.rfind('\n', late.output.size() - 2) + 1),
              "crosscheck: --html /dev/full: cannot write: No space left on device\n") << late.output;
  }
  fs::remove_all(dir);
}

// ---- shrinking through the generator's sizes ------------------------------------------------------

// The command on the line "  rebuild: ...", empty when there is none.
std::string rebuild_command(const std::string& output) {
  const std::size_t at = output.find("\n  rebuild: ");
  if (at == std::string::npos) return "";
  const std::size_t from = at + std::string("\n  rebuild: ").size();
  return output.substr(from, output.find('\n', from) - from);
}

// The number after " --FLAG " in a generator command; -1 when the flag is not there.
long long flag_value(const std::string& command, const std::string& flag) {
  const std::size_t at = command.find(" --" + flag + " ");
  return at == std::string::npos ? -1 : std::stoll(command.substr(at + flag.size() + 4));
}

// The cross-checker on kettrix with the given programs, its valid stream run up to the named shape
// `shape` (the first test to show the fault), that one included: the run fails and blames `program`
// alone.
Command kettrix_fails_through(const Programs& programs, const std::string& program, const std::string& shape, int shrink_seconds) {
  const auto& shapes = xc::opening(programs::Task::kettrix);
  const auto at = std::find_if(shapes.begin(), shapes.end(), [&](const xc::Shape& s) { return s.name == shape; });
  EXPECT_NE(at, shapes.end()) << "no shape \"" << shape << "\"";
  const Command run = programs.crosscheck("--task kettrix --tests " + std::to_string(at - shapes.begin() + 1) + " --shrink-seconds " +
                                          std::to_string(shrink_seconds));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(blamed(run.output), std::set<std::string>{program}) << run.output;
  return run;
}

// The printed rebuild command writes the generator stage's input (generated.in) again, byte for
// byte, from any folder; the failing program still fails the shrunk input.
void expect_rebuilt_and_failing(const std::string& output) {
  const std::string rebuild = rebuild_command(output);
  ASSERT_FALSE(rebuild.empty()) << output;
  const std::size_t into = rebuild.rfind(" > ");
  ASSERT_NE(into, std::string::npos) << rebuild;
  const fs::path file = rebuild.substr(into + 3);  // absolute: the test's failures folder is
  ASSERT_EQ(file.filename(), "generated.in") << rebuild;
  const std::string before = read_file(file);
  ASSERT_FALSE(before.empty()) << file;
  fs::remove(file);
  const Command again = shell("cd / && " + rebuild);
  EXPECT_EQ(again.status, 0) << rebuild << "\n" << again.output;
  EXPECT_TRUE(read_file(file) == before) << "the rebuilt input differs from " << file;
  EXPECT_EQ(shell("cd / && " + replay_command(output)).status, 1) << replay_command(output);
}

// A fault that only a large input shows (a structure sized wrong at a power of two of 1,024 or more;
// the first test to show it holds 1,024 values and thousands of ranges) goes down through the
// generator's sizes to no range and every value 0, two lines, with the generator command that
// rebuilds it. The shrink's limit only bounds a stalled machine: the whole test takes about 0.4 s
// in a plain build and 16 s in a sanitized one (CI, 8 CPUs); before the shrink stopped running a
// candidate twice, it took more than 200 s at a load of 40.
TEST(Shrinking, ALargeInputGoesDownThroughTheGeneratorsSizesToAFewLines) {
  const Programs programs({{"kettrix_segtree", "fault_power_of_two"}}, programs::Task::kettrix);
  const Command run = kettrix_fails_through(programs, "kettrix_segtree", "n = 1,024", 1200);
  const std::string rebuild = rebuild_command(run.output);
  EXPECT_EQ(flag_value(rebuild, "n"), 1024) << rebuild;
  EXPECT_EQ(flag_value(rebuild, "q"), 0) << rebuild;
  EXPECT_EQ(flag_value(rebuild, "range"), 0) << rebuild;
  const std::string shrunk = programs.shrunk();
  EXPECT_LE(lines(shrunk), 3) << shrunk.substr(0, 200);
  EXPECT_NE(run.output.find("\n  shrunk in "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\n  still "), std::string::npos) << run.output;
  expect_rebuilt_and_failing(run.output);
}

// A fault that needs a large input by its nature: a 64-bit total wraps only past 2^63, which 32-bit
// values reach over at least 2^32 covered positions, 42,737 full ranges at the capacity n = 100,498.
// The sizes go as low as they can and the block says in plain words that the input is still large
// and why, and does not call it shrunk. Its words about the time depend on the machine's speed;
// what is checked does not. The shrink's limit only bounds a stalled machine: at 30 s it met its
// limit after 4 attempts in a suite at a load of 50, and the block rightly said so.
TEST(Shrinking, AnInputThatMustStayLargeIsSaidToBeSoAndWhy) {
#if defined(__SANITIZE_ADDRESS__)
  // Every attempt past the lowest sizes is an input of about 100,000 values and 40,000 ranges:
  // sanitized, it took 25 minutes in a suite at a load of 100-170, and was the sanitized suite's
  // last test to end in CI (about 4 minutes in the plain build).
  GTEST_SKIP() << "judged in the plain build; sanitized, its large attempts take tens of minutes";
#endif
  const Programs programs({{"kettrix_diff", "fault_past63"}}, programs::Task::kettrix);
  const Command run = kettrix_fails_through(programs, "kettrix_diff", "total past 2^63", 1200);
  EXPECT_EQ(run.output.find("\n  shrunk in "), std::string::npos) << run.output;
  const std::size_t still = run.output.find("\n  still ");
  ASSERT_NE(still, std::string::npos) << run.output;
  const std::string shrunk = programs.shrunk();
  const std::string count = xc::grouped(lines(shrunk));
  EXPECT_EQ(run.output.substr(still, 9 + count.size() + 7), "\n  still " + count + " lines ") << run.output.substr(still, 200);
  const std::size_t why = run.output.find('\n', still + 1);
  EXPECT_EQ(run.output.substr(why, 19), "\n  why no smaller: ") << run.output.substr(still, 400);
  EXPECT_NE(run.output.find(" lies past 2^63: 32-bit values reach it only over at least ", why), std::string::npos) << run.output.substr(still, 600);
  EXPECT_GE(flag_value(rebuild_command(run.output), "q"), 42737) << rebuild_command(run.output);
  expect_rebuilt_and_failing(run.output);
}


// The block of the first failure of the given kind ("mutated test m0") up to its keep: line.
std::string block_of(const std::string& output, const std::string& failure) {
  const std::size_t at = output.find("FAILURE " + failure);
  if (at == std::string::npos) return "";
  const std::size_t keep = output.find("\n  keep: ", at);
  return output.substr(at, keep == std::string::npos ? std::string::npos : output.find('\n', keep + 1) - at);
}

// A refusal shrinks to an input refused for the same check, never to one refused for another
// cause: tips_silent answers an input it must refuse, first the scheduled sum one above 32 bits;
// the shrunk input still holds such a pair (an empty file, refused for "the file ends before n",
// also makes it answer, and is not the same failure). Regression: it shrank to the empty file.
TEST(Shrinking, ARefusalShrinksToAnInputRefusedForTheSameCheck) {
  const Programs programs({{"tips_set", "tips_silent"}}, programs::Task::tips);
  const Command run = programs.crosscheck("--task tips --tests 1 --shrink-seconds 1200");
  EXPECT_EQ(run.status, 1) << run.output;
  const std::string block = block_of(run.output, "tips mutated test m0");
  ASSERT_NE(block.find("a sum one above 32 bits"), std::string::npos) << run.output;
  EXPECT_NE(block.find("\n  shrunk in "), std::string::npos) << block;
  const std::string shrunk = programs.shrunk();
  const auto fault = check::validate(programs::Task::tips, shrunk, programs::find_program("tips_set")).fault;
  ASSERT_TRUE(fault) << shrunk;
  EXPECT_NE(fault->find(": the sum 2147483647 + 1 = 2147483648 is outside -2147483648..2147483647"), std::string::npos) << *fault;
  EXPECT_EQ(tokens(shrunk), 3) << shrunk;  // n and the one pair
}

// A fault that needs a large total but few records (a total kept as a double and written
// "1.07315e+06") keeps its total over one value and one range: the values are tried at the 32-bit
// end of their sign before records go, then lowered. Regression: the values were lowered alone and
// every record was needed for the total; the shrink stayed at 51 lines.
TEST(Shrinking, ALargeTotalKeepsItsValuesWhileRecordsGo) {
  const Programs programs({{"kettrix_diff", "fault_float_total"}}, programs::Task::kettrix);
  const Command run = programs.crosscheck("--task kettrix --tests 2 --shrink-seconds 1200");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(blamed(run.output), std::set<std::string>{"kettrix_diff"}) << run.output;
  const std::string block = block_of(run.output, "kettrix generated test");
  EXPECT_NE(block.find("e+06\\n\", expected \""), std::string::npos) << block;
  EXPECT_NE(block.find("\n  shrunk in "), std::string::npos) << block;
  const std::string shrunk = programs.shrunk();
  EXPECT_EQ(tokens(shrunk), 5) << shrunk;  // n q, one value, one range
  const std::size_t at = block.find("reproduce: ");
  ASSERT_NE(at, std::string::npos) << block;
  EXPECT_EQ(shell(block.substr(at + 11, block.find('\n', at) - at - 11)).status, 1) << block;
}

// A time-out goes through the generator's sizes alone (every attempt that still fails costs the
// whole limit): an endless loop past n = 32,767 goes down to n = 32,768 (on a quiet machine; a run
// slowed past its limit by a load of 100 is a time-out too), every attempt one of the generator's,
// and its bytes are not tried. A tenth of the limits (1 s) keeps each failing attempt short; half
// of them under the sanitizers (x5 there: a tenth of the plain ones stopped a sanitized
// kettrix_diff on a random n = 21,100 at a load of 60, and the shrink ended there). One job, so
// that the block shown is that of the first test in order that fails (the designed q = 0 at n =
// 45,012, which kettrix_diff must answer): with 15 jobs the first run to end heads the block of
// all nine time-outs, and that was once a limit shape past the capacity, which it must refuse.
TEST(Shrinking, ATimeOutGoesThroughTheGeneratorsSizesOnly) {
  const Programs programs(std::map<std::string, std::string>{{"kettrix_diff", "fault_endless"}});
#if defined(__SANITIZE_ADDRESS__)
  const char* scale = "0.5";
#else
  const char* scale = "0.1";
#endif
  const Command run = programs.crosscheck("--task kettrix --tests 40 --jobs 1 --time-scale " + std::string(scale) + " --shrink-seconds 1200");
  EXPECT_EQ(run.status, 1) << run.output;
  // The block of a test kettrix_diff must answer (a limit shape past its capacity, which it must
  // refuse, cannot shrink under the capacity).
  std::string block;
  for (std::size_t at = 0; block.empty() && (at = run.output.find("FAILURE kettrix generated test", at)) != std::string::npos; ++at)
    if (const std::string one = block_of(run.output.substr(at), "kettrix generated test"); one.substr(0, one.find('\n')).find(", must answer") != std::string::npos)
      block = one;
  ASSERT_NE(block.find("kettrix_diff TIMEOUT"), std::string::npos) << run.output;
  const std::string rebuild = rebuild_command(block);
  EXPECT_LT(flag_value(rebuild, "n"), flag_value(block.substr(0, block.find('\n')), "n")) << block;
  EXPECT_EQ(flag_value(rebuild, "range"), 0) << block;  // values not widened: a wider input costs more
  const std::size_t open = block.find(" attempts, ");
  ASSERT_NE(open, std::string::npos) << block;
  const std::size_t from = block.rfind('(', open) + 1;
  const std::string all = block.substr(from, open - from);
  EXPECT_NE(block.find("(" + all + " attempts, " + all + " through the generator"), std::string::npos) << block;
  EXPECT_NE(block.find("its bytes are not tried"), std::string::npos) << block;
}

// A failure that got no smaller is never called shrunk: an idle run (each attempt would wait out
// the 10 s watch) says "not shrunk" and why, leaves no shrunk.in and replays its input.
TEST(Shrinking, WhatGotNoSmallerIsSaidNotShrunkAndWhy) {
  const Programs programs(std::map<std::string, std::string>{{"kettrix_diff", "fault_sleeper"}});
  const Command run = programs.crosscheck("--task kettrix --tests 1 --shrink-seconds 1200");
  EXPECT_EQ(run.status, 1) << run.output;
  const std::string block = block_of(run.output, "kettrix generated test 0");
  EXPECT_NE(block.find("\n  not shrunk: an idle run costs 10.0 s an attempt, whatever the input\n  outcomes:\n"), std::string::npos) << run.output;
  EXPECT_EQ(block.find("shrunk in"), std::string::npos) << block;
  EXPECT_NE(block.find("--replay " + (programs.dir / "failures" / "kettrix-20261217-0" / "input.in").string()), std::string::npos) << block;
  EXPECT_FALSE(fs::exists(programs.dir / "failures" / "kettrix-20261217-0" / "shrunk.in"));
}

// ---- the judge's token comparison ----------------------------------------------------------------

// A person's program (not --strict) is judged by its tokens: the answer's tokens in order, whatever
// white space stands between and after them, and nothing more. Each row a program that writes the
// given bytes on standard output, judged on one tips input whose answer is "1".
TEST(TokenJudge, TakesTheAnswersTokensAndNothingMore) {
  struct Row {
    const char* output;
    const char* verdict;  // what the replay line ends with: "OK       must answer", or the reason
  };
  const Row rows[] = {
      {"1\n", "OK"},
      {"1", "OK"},
      {" \t1 \r\n\n", "OK"},
      {"1 1\n", "WRONG    answer \"1 1\\n\", expected \"1\" (compared token by token): 1 tokens too many"},
      {"1\n0\n", "WRONG    answer \"1\\n0\\n\", expected \"1\" (compared token by token): 1 tokens too many"},
      {"", "WRONG    answer \"\", expected \"1\" (compared token by token): it ends after 0 of 1 tokens"},
      {" \n\t\n", "WRONG    answer \" \\n\\x09\\n\", expected \"1\" (compared token by token): it ends after 0 of 1 tokens"},
      {"01\n", "WRONG    answer \"01\\n\", expected \"1\" (compared token by token): token 1 is \"01\", not \"1\""},
  };
  char pattern[] = "/tmp/token-judge-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  std::ofstream(dir / "tips.in") << "2\n1 2\n2 1\n";
  for (const Row& row : rows) {
    std::ofstream(dir / "answer", std::ios::binary | std::ios::trunc) << row.output;
    std::ofstream(dir / "mine.sh", std::ios::trunc) << "#!/bin/sh\ncat '" << (dir / "answer").string() << "'\n";
    fs::permissions(dir / "mine.sh", fs::perms::owner_all);
    const Command c = shell(tool("crosscheck") + " --program tips_mine=" + (dir / "mine.sh").string() + " --stdio --task tips --replay " +
                            (dir / "tips.in").string());
    const bool ok = std::string(row.verdict) == "OK";
    EXPECT_EQ(c.status, ok ? 0 : 1) << row.output << "\n" << c.output;
    const std::size_t at = c.output.find("\n    tips_mine ");
    ASSERT_NE(at, std::string::npos) << c.output;
    const std::string line = c.output.substr(at + 1, c.output.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(ok ? "OK       must answer" : row.verdict), std::string::npos) << line;
  }
  fs::remove_all(dir);
}

// ---- a person's program: hash collisions, and its slowest input searched (--slowest) ----------

// The line under a hash-collision test's failure says why, and only for a time-out or a memory
// failure of such a test: how many sums in one bucket of how many buckets, and which containers the
// probe of g++ found with that count (the designed test's own target when it is one).
TEST(Collisions, TheBlockSaysWhyOnlyForATimeOutOrMemoryOnACollisionTest) {
  const gen::HashProbe& probe = gen::judge_hash_probe();
  const auto targets = gen::collision_targets(probe, 1000000, INT32_MIN, INT32_MAX);
  if (targets.empty()) GTEST_SKIP() << "no bucket counts from g++ here: " << probe.failure;
  const gen::CollisionTarget& target = targets[0];
  using xc::Verdict;
  const struct {
    std::string shape;
    std::int64_t bucket, distinct;  // distinct 0: not set
    Verdict verdict, failing;
    std::string line;  // empty: none; else the line's text after "collisions in the hash set's buckets: "
  } rows[] = {
      {"hash-collide", target.bucket, target.distinct, Verdict::timeout, Verdict::ok,
       xc::grouped(target.distinct) + " sums in one bucket of " + xc::grouped(target.bucket) + " buckets, " + target.targets},
      {"hash-collide", target.bucket, target.distinct, Verdict::memory, Verdict::ok, "*"},
      {"hash-collide", target.bucket, target.distinct, Verdict::flaky, Verdict::timeout, "*"},
      {"hash-collide", target.bucket, target.distinct, Verdict::wrong, Verdict::ok, ""},
      {"hash-collide", target.bucket, target.distinct, Verdict::crash, Verdict::ok, ""},
      {"hash-collide", target.bucket, target.distinct, Verdict::flaky, Verdict::wrong, ""},
      {"hash-collide", target.bucket, target.distinct, Verdict::ok, Verdict::ok, ""},
      {"ascending", target.bucket, target.distinct, Verdict::timeout, Verdict::ok, ""},
      // a count no container of the probe passes through, and the generator's default sums
      {"hash-collide", 1000, 0, Verdict::timeout, Verdict::ok, "its sums in one bucket of 1,000 buckets, a count the probe of g++ did not find"},
  };
  for (const auto& row : rows) {
    gen::TipsParams p;
    p.pairs = 1000000, p.shape = row.shape, p.range = programs::kInt32Max, p.bucket = row.bucket;
    if (row.distinct > 0) p.distinct = row.distinct;
    xc::Failure f;
    f.params = xc::TestParams{p};
    f.test.task = programs::Task::tips;
    xc::Outcome ran, other;  // a second program that passed: the line follows the failing one
    ran.ran = other.ran = true, ran.verdict = row.verdict, ran.failing = row.failing;
    f.test.outcomes = {other, ran};
    const std::string line = xc::collision_line(f), head = "  collisions in the hash set's buckets: ";
    const std::string what = row.shape + " " + std::to_string(row.bucket) + " " + xc::kVerdictNames[static_cast<int>(row.verdict)];
    if (row.line.empty()) {
      EXPECT_EQ(line, "") << what;
    } else {
      EXPECT_EQ(line.rfind(head, 0), 0u) << what << ": " << line;
      EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << what << ": " << line;
      if (row.line != "*") {
        EXPECT_EQ(line, head + row.line + "\n") << what;
      }
    }
  }
}

// tests/contestant/tips_hash.cpp (std::unordered_set, default hash) under a contest's 3 s is
// TIMEOUT on the designed hash-collision tests, and each of their blocks says why in one line, on
// the console and on the report page; no other block has the line.
TEST(Collisions, AHashSetSolutionIsTimeoutOnTheCollisionTestsWithTheLine) {
  if (gen::collision_targets(gen::judge_hash_probe(), 1000000, INT32_MIN, INT32_MAX).empty())
    GTEST_SKIP() << "no bucket counts from g++ here: " << gen::judge_hash_probe().failure;
  char pattern[] = "/tmp/crosscheck-hash-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const Command c = shell(tool("crosscheck") + " --program " + CONTESTANT_SOURCES + "/tips_hash.cpp --stdio --cpu-limit 3 --time-scale 1" +
                          " --keep-going --seconds 0 --shrink-seconds 0 --failures " + (dir / "f").string() + " --html " + (dir / "page.html").string());
  EXPECT_EQ(c.status, 1) << c.output;
  const std::string why = "\n  collisions in the hash set's buckets: ";
  long blocks = 0, collision_blocks = 0;
  for (std::size_t at = c.output.find("\nFAILURE "); at != std::string::npos; at = c.output.find("\nFAILURE ", at + 1)) {
    const std::size_t end = std::min(c.output.find("\nFAILURE ", at + 1), c.output.find("\n  saved ", at));
    const std::string block = c.output.substr(at, end - at);
    const bool collision = block.substr(0, block.find('\n', 1)).find("(structured extreme: hash collisions: ") != std::string::npos;
    ++blocks, collision_blocks += collision;
    EXPECT_EQ(block.find(why) != std::string::npos, collision) << block;
    if (collision) {
      EXPECT_NE(block.find("\n  tips_hash TIMEOUT: "), std::string::npos) << block;
      EXPECT_EQ(block.find(why), block.rfind(why)) << block;
    }
  }
  EXPECT_GE(collision_blocks, 1) << c.output;
  EXPECT_EQ(blocks, collision_blocks) << "tips_hash failed more than the collision tests under 3 s:\n" << c.output;
  EXPECT_NE(read_file(dir / "page.html").find("collisions in the hash set"), std::string::npos);
  fs::remove_all(dir);
}

// The command on the line starting with `head` ("  rebuild: "), empty when there is none.
std::string line_after(const std::string& output, const std::string& head) {
  const std::size_t at = output.find("\n" + head);
  if (at == std::string::npos) return "";
  return output.substr(at + 1 + head.size(), output.find('\n', at + 1) - at - 1 - head.size());
}

// --slowest: after the designed tests, a search for the program's slowest input. A quicksort on
// the first element is past a 1 s limit on sums in order: a failure (status 1, counted on the last
// line, kept on the page) with the principal's time, its origin, the rebuild command (which writes
// the saved input again, byte for byte) and a replay command. Judged by verdicts, never by the clock:
// the search ends at the confirmed time-out (4 to 12 s here, plain or sanitized), so its budget is
// only a backstop, wide enough for a sanitized build on a machine many times over-committed.
TEST(Slowest, FindsATimeoutOfASlowMethodWithItsRebuildCommand) {
  char pattern[] = "/tmp/crosscheck-slowest-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const std::string flags = " --stdio --tests 0 --time-scale 1 --failures " + (dir / "f").string();
  const Command slow = shell(tool("crosscheck") + " --program " + CONTESTANT_SOURCES + "/tips_quicksort.cpp --cpu-limit 1 --slowest 600 --html " +
                             (dir / "page.html").string() + flags);
  EXPECT_EQ(slow.status, 1) << slow.output;
  std::size_t at = 0;
  for (const std::string words : {"tips_quicksort: searching for its slowest input for 600 s (--slowest): the contest's bounds (",
                                  "\nFAILURE tips slowest input of tips_quicksort, found by the search (--slowest 600)\n  tips_quicksort TIMEOUT: ",
                                  ", past its 1.00 s limit in ", "\n  found as: ", "\n  the principal tips_sorted: ", " s of CPU on it\n",
                                  "\n  rebuild: ", "\n  saved ", "\n  search: ", "; it ended at the first candidate that reached the limit",
                                  "\n  reproduce: ", "\n  tips_quicksort: slowest input searched (--slowest): ", ", past its 1.00 s limit: TIMEOUT: ",
                                  "\nFAILED: tips_quicksort (1 test)\n"}) {
    at = slow.output.find(words, at);
    ASSERT_NE(at, std::string::npos) << "no \"" << words << "\" in order in\n" << slow.output;
  }
  EXPECT_NE(read_file(dir / "page.html").find("FAILURE tips slowest input of tips_quicksort"), std::string::npos) << "not on the page";
  // The rebuild command writes the saved input again, byte for byte.
  const std::string saved = line_after(slow.output, "  saved ").substr(0, line_after(slow.output, "  saved ").find(" ("));
  const std::string rebuild = line_after(slow.output, "  rebuild: ");
  ASSERT_EQ(rebuild.substr(rebuild.size() - saved.size() - 3), " > " + saved) << rebuild;
  const std::string bytes = read_file(saved);
  ASSERT_FALSE(bytes.empty()) << saved;
  fs::remove(saved);
  ASSERT_EQ(shell(rebuild).status, 0) << rebuild;
  EXPECT_TRUE(read_file(saved) == bytes) << "the rebuild command wrote other bytes than " << saved;
  // Replayed, it fails the same way.
  const Command replayed = shell(line_after(slow.output, "  reproduce: "));
  EXPECT_EQ(replayed.status, 1) << replayed.output;
  EXPECT_NE(replayed.output.find(" TIMEOUT "), std::string::npos) << replayed.output;
  fs::remove_all(dir);
}

// A right program's slowest input is information: status 0, the same block without FAILURE or a
// replay command, announced after the designed tests. Whatever the search reaches in its budget.
TEST(Slowest, InformsOnARightProgramsSlowestInput) {
  char pattern[] = "/tmp/crosscheck-slowest-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const std::string flags = " --stdio --tests 0 --time-scale 1 --failures " + (dir / "f").string();
  const Command right = shell(tool("crosscheck") + " --program tips_ok=" + STANDIN_SOURCES + "/own_tips_right.cpp --slowest 2" + flags);
  std::size_t at = 0;
  EXPECT_EQ(right.status, 0) << right.output;
  for (const std::string words : {" designed tests judged right in ", "; the search for its slowest input follows (--slowest 2.00 s); ",
                                  "\nslowest input of tips_ok (tips), found by the search (--slowest 2.00)\n  tips_ok: ",
                                  ", within its 10.0 s limit (exit 0)\n", "\n  rebuild: ", "\n  saved ", "\n  tips_ok: slowest input searched (--slowest): ",
                                  "\nOK: "}) {
    at = right.output.find(words, at);
    ASSERT_NE(at, std::string::npos) << "no \"" << words << "\" in order in\n" << right.output;
  }
  EXPECT_EQ(right.output.find("FAILURE"), std::string::npos) << right.output;
  EXPECT_EQ(right.output.find("\n  reproduce: "), std::string::npos) << right.output;
  fs::remove_all(dir);
}

// Ctrl-C during the search ends it as it ends the rest of a run: the slowest input so far is
// printed and saved, no program of it outlives the tool, no scratch folder is left, status 130.
TEST(Slowest, InterruptedItSavesTheSlowestSoFarAndEndsCleanly) {
  char pattern[] = "/tmp/crosscheck-slowest-int-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  // A copy of its own, so that no other test's runs of it are counted.
  const fs::path program = dir / "tips_mine";
  fs::copy_file(std::string(STANDIN_DIR) + "/tips_right", program);
  fs::create_directories(dir / "scratch");
  Background run(tool("crosscheck") + " --program " + program.string() + " --slowest 600 --tests 0 --time-scale 1 --failures " + (dir / "f").string(),
                 dir / "scratch", dir / "log");
  for (int waited = 0; waited < 6000 && run.output().find("s: new slowest, ") == std::string::npos; ++waited) usleep(50000);
  ASSERT_NE(run.output().find("s: new slowest, "), std::string::npos) << run.output();
  kill(run.pid, SIGINT);
  EXPECT_EQ(run.wait_for(120), 130) << run.output();
  const std::string out = run.output();
  EXPECT_NE(out.find("\nslowest input of tips_mine (tips) so far (interrupted), found by the search (--slowest 600)\n"), std::string::npos) << out;
  const std::string saved = line_after(out, "  saved ").substr(0, line_after(out, "  saved ").find(" ("));
  EXPECT_FALSE(saved.empty() || read_file(saved).empty()) << out;
  EXPECT_NE(out.find("crosscheck: interrupted by SIGINT"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(dir / "scratch")) << "a scratch folder is left in " << dir / "scratch";
  EXPECT_EQ(processes_of(program.string()), 0) << "a program outlived the cross-checker";
  fs::remove_all(dir);
}

// --slowest takes a budget within 1..3600 s, and goes only with a run of a person's program.
TEST(Slowest, RefusesABadBudgetAndARunWithoutAPersonsProgram) {
  const Refusal rows[] = {
      {"crosscheck --program tips_x=/bin/true --slowest 0",
       "crosscheck: --slowest needs the search's budget in seconds, a number within 1..3600, not \"0\" (see crosscheck --help)"},
      {"crosscheck --program tips_x=/bin/true --slowest 3601",
       "crosscheck: --slowest needs the search's budget in seconds, a number within 1..3600, not \"3601\" (see crosscheck --help)"},
      {"crosscheck --program tips_x=/bin/true --slowest=soon",
       "crosscheck: --slowest needs the search's budget in seconds, a number within 1..3600, not \"soon\" (see crosscheck --help)"},
      {"crosscheck --program tips_x=/bin/true --slowest", "crosscheck: --slowest needs a value (see crosscheck --help)"},
      {"crosscheck --programs /tmp --slowest 10",
       "crosscheck: --slowest searches the slowest input of a person's program: give --program PATH (see crosscheck --help)"},
      {"crosscheck --program tips_x=/bin/true --slowest 10 --task tips --replay x.in",
       "crosscheck: --slowest searches during a run: it does not go with --replay (see crosscheck --help)"},
      {"crosscheck --merge /tmp --slowest 10", "crosscheck: --merge takes only results folders and --html (see crosscheck --help)"},
  };
  expect_refusals(rows);
  EXPECT_NE(shell(tool("crosscheck") + " --help").output.find("\n  --slowest SECONDS "), std::string::npos);
}

}  // namespace
