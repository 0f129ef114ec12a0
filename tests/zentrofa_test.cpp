// Tests of the zentrofa task: the score module directly, and the seven programs through the runner.
//
// The model is the score written from its definition (quadratic and worse, for short strings only).
// The programs are checked against the worked answers, against the model on every goal up to 150 and
// a seeded sample up to 5000, against one another (they build the same runs), on the largest goals
// they serve, and on the bad inputs, bounds and failed writes they must refuse, word for word.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "programs.h"
#include "random.h"
#include "score.h"
#include "support.h"

namespace {

const std::string in = "zentrofa.in";
const std::string out = "zentrofa.out";

const std::vector<std::string> all_programs = programs::names_of(programs::Task::zentrofa);

std::vector<std::string> programs_where(bool (*keep)(const std::string&)) {
  std::vector<std::string> kept;
  for (const std::string& program : all_programs)
    if (keep(program)) kept.push_back(program);
  return kept;
}

bool is_greedy(const std::string& program) { return program.rfind("zentrofa_greedy", 0) == 0; }
bool is_on_the_frame(const std::string& program) { return is_greedy(program) || program == "zentrofa_blocks"; }

const std::vector<std::string> greedy_programs = programs_where(is_greedy);
const std::vector<std::string> frame_programs = programs_where(is_on_the_frame);

// ---- The model: the definitions of Part one, position by position ----------------------------

std::int64_t naive_prefix(const std::string& s, std::size_t i) {
  for (std::size_t len = i; len > 0; --len)
    if (s.compare(0, len, s, i + 1 - len, len) == 0) return static_cast<std::int64_t>(len);
  return 0;
}

std::int64_t naive_z(const std::string& s, std::size_t i) {
  if (i == 0) return 0;
  std::size_t len = 0;
  while (i + len < s.size() && s[len] == s[i + len]) ++len;
  return static_cast<std::int64_t>(len);
}

std::int64_t naive_score(const std::string& s) {
  std::int64_t total = 0;
  for (std::size_t i = 0; i < s.size(); ++i) total += naive_prefix(s, i) * naive_z(s, i);
  return total;
}

// An answer file holds lowercase letters and exactly one newline, at the end.
::testing::AssertionResult one_line_of_letters(const std::string& file) {
  if (file.empty() || file.back() != '\n') return ::testing::AssertionFailure() << "no final newline: \"" << file << '"';
  for (std::size_t i = 0; i + 1 < file.size(); ++i)
    if (file[i] < 'a' || file[i] > 'z') return ::testing::AssertionFailure() << "not a letter at " << i;
  return ::testing::AssertionSuccess();
}

// The runs of letters 'a' of an answer, each with the letter that follows it (0 after the last).
std::vector<std::pair<std::int64_t, char>> runs_of(const std::string& answer) {
  std::vector<std::pair<std::int64_t, char>> runs;
  std::size_t i = 0;
  while (i < answer.size()) {
    std::size_t j = i;
    while (j < answer.size() && answer[j] == 'a') ++j;
    char after = j < answer.size() ? answer[j] : '\0';
    runs.emplace_back(static_cast<std::int64_t>(j - i), after);
    i = j + 1;
  }
  return runs;
}

std::vector<std::int64_t> lengths_of(const std::vector<std::pair<std::int64_t, char>>& runs) {
  std::vector<std::int64_t> lengths;
  for (const auto& run : runs) lengths.push_back(run.first);
  return lengths;
}

// The score of a block answer too long for the model, by fact 3: a first run of c letters scores
// (c-1)c(c+1)/6 and each later run, no longer than the first, adds c(c+1)(c+2)/6 - provided the
// separators are 'b', 'c', 'd', ... in order, each used once. Exact in 128 bits.
__int128 block_score(const std::vector<std::pair<std::int64_t, char>>& runs) {
  __int128 total = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    __int128 c = runs[r].first;
    EXPECT_GE(c, 1) << "run " << r;
    if (r > 0) {
      EXPECT_LE(runs[r].first, runs[0].first) << "run " << r;
    }
    if (runs[r].second != '\0') {
      EXPECT_EQ(runs[r].second, static_cast<char>('b' + r)) << "separator after run " << r;
    }
    total += r == 0 ? (c - 1) * c * (c + 1) / 6 : c * (c + 1) * (c + 2) / 6;
  }
  return total;
}

// The answer of a run that must have succeeded, without its final newline.
std::string answer_of(const runner::Result& r) {
  EXPECT_TRUE(r.exited_with(0)) << r.how_it_ended() << ": " << r.standard_error;
  EXPECT_EQ(r.standard_error, "");
  auto file = r.file(out);
  if (!file) {
    ADD_FAILURE() << "no " << out;
    return "";
  }
  EXPECT_TRUE(one_line_of_letters(*file));
  return file->empty() ? "" : file->substr(0, file->size() - 1);
}

// Runs every (program, input) pair, each program's inputs as one batch, and returns the results
// in the order of `runs`.
std::vector<runner::Result> run_pairs(const std::vector<std::pair<std::string, std::string>>& runs,
                                      double cpu_seconds = support::kCpuSeconds) {
  std::map<std::string, std::vector<std::size_t>> by_program;
  for (std::size_t i = 0; i < runs.size(); ++i) by_program[runs[i].first].push_back(i);
  std::vector<runner::Result> results(runs.size());
  for (const auto& [program, indices] : by_program) {
    std::vector<std::string> inputs;
    for (std::size_t i : indices) inputs.push_back(runs[i].second);
    std::vector<runner::Result> batch = support::run_all(program, in, inputs, cpu_seconds);
    for (std::size_t j = 0; j < indices.size(); ++j) results[indices[j]] = std::move(batch[j]);
  }
  return results;
}

// ---- The module -----------------------------------------------------------------------------

TEST(ScoreModule, SmallStringsScoreAsDefined) {
  struct Case {
    std::string s;
    std::int64_t score;
  };
  const Case cases[] = {{"", 0},      {"a", 0},        {"aa", 1},      {"aab", 1},
                        {"aaba", 2},  {"abab", 2},     {"abcab", 2},   {"aabaa", 5},
                        {"aaaa", 10}, {"abacaba", 7},  {"aaaaaaaabaaacaadaeaf", 100},
                        {"aaaaaaaabaaabaababa", 100},  {"aaaaaaaabaaacaacaca", 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(zentrofa::score(c.s), c.score) << c.s;
    EXPECT_EQ(naive_score(c.s), c.score) << c.s;
  }
  EXPECT_EQ(zentrofa::prefix_function("aaaa"), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(zentrofa::z_function("aaaa"), (std::vector<std::int32_t>{0, 3, 2, 1}));
  EXPECT_EQ(zentrofa::prefix_function("abab"), (std::vector<std::int32_t>{0, 0, 1, 2}));
  EXPECT_EQ(zentrofa::z_function("abab"), (std::vector<std::int32_t>{0, 0, 2, 0}));
}

TEST(ScoreModule, ArraysMatchTheDefinitionOnRandomStrings) {
  const unsigned seed = 20240611;
  tools::Random random(seed);
  for (int t = 0; t < 3000; ++t) {
    std::string s(static_cast<std::size_t>(random.between(0, 24)), 'a');
    const std::int64_t top = random.between(1, 3);  // alphabets a..b up to a..d
    for (char& c : s) c = static_cast<char>('a' + random.between(0, top));
    std::vector<std::int32_t> pi = zentrofa::prefix_function(s), z = zentrofa::z_function(s);
    ASSERT_EQ(pi.size(), s.size());
    ASSERT_EQ(z.size(), s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      ASSERT_EQ(pi[i], naive_prefix(s, i)) << "seed " << seed << ", pi(" << i << ") of \"" << s << '"';
      ASSERT_EQ(z[i], naive_z(s, i)) << "seed " << seed << ", z(" << i << ") of \"" << s << '"';
    }
    ASSERT_EQ(zentrofa::score(s), naive_score(s)) << "seed " << seed << ", \"" << s << '"';
  }
}

TEST(ScoreModule, ProductsOfALongRunAreFormedIn64Bits) {
  EXPECT_EQ(zentrofa::score(std::string(100000, 'a')), 166666666650000);
  EXPECT_EQ(zentrofa::score(std::string(100000, 'a') + "b"), 166666666650000);
}

// ---- The programs ---------------------------------------------------------------------------

// The lists every test below runs come from the table of programs: an empty or short list would let
// those tests pass on nothing.
TEST(Programs, TheTableNamesTheSevenBuiltPrograms) {
  EXPECT_EQ(all_programs.size(), 7u);
  EXPECT_EQ(frame_programs.size(), 5u);
  EXPECT_EQ(greedy_programs.size(), 4u);
  for (const std::string& program : all_programs)
    EXPECT_TRUE(std::filesystem::exists(support::program_path(program))) << program;
}

// ---- Worked answers -------------------------------------------------------------------------

struct Row {
  std::vector<std::string> programs;
  std::string input;
  std::string answer;  // without the final newline
};

TEST(Programs, GiveTheWorkedAnswers) {
  const std::vector<std::string> blocks = {"zentrofa_blocks"}, bisect = {"zentrofa_bisect"},
                                 sampler = {"zentrofa_sampler"};
  const std::vector<std::string> greedy_1000 = {"zentrofa_greedy_100k", "zentrofa_greedy", "zentrofa_greedy_twin"};
  const std::vector<std::string> goal_only = {"zentrofa_blocks", "zentrofa_greedy_100", "zentrofa_greedy_100k",
                                              "zentrofa_greedy", "zentrofa_greedy_twin", "zentrofa_bisect"};
  const std::vector<Row> rows = {
      {goal_only, "0", ""},
      {goal_only, "0 7\n", ""},
      {blocks, "1", "aab"},
      {blocks, "2", "aabac"},
      {blocks, "3", "aabacad"},
      {blocks, "4", "aaab"},
      {blocks, "7", "aaabacadae"},
      {blocks, "17", "aaaabaacadaeaf"},
      {blocks, "52", "aaaaaabaaacaadaeafag"},
      {blocks, "84", "aaaaaaaab"},
      {blocks, "85 10", "aaaaaaaabac"},
      {blocks, "\t\n 100\n19 trailing text", "aaaaaaaabaaacaadaeaf"},
      {greedy_programs, "1", "aa"},
      {greedy_programs, "2", "aaba"},
      {greedy_programs, "3", "aababa"},
      {greedy_programs, "4", "aaa"},
      {greedy_programs, "84", "aaaaaaaa"},
      {greedy_programs, "85 10", "aaaaaaaaba"},
      {greedy_programs, "  +100 junk", "aaaaaaaabaaabaababa"},
      {greedy_1000, "1000", "aaaaaaaaaaaaaaaaaabaaaabaaaba"},
      {bisect, "1", "aa"},
      {bisect, "2", "aaba"},
      {bisect, "3", "aabaca"},
      {bisect, "4", "aaa"},
      {bisect, "9", "aaabaaca"},
      {bisect, "10", "aaaa"},
      {bisect, "11", "aaaaba"},
      {bisect, "19", "aaaabaacaada"},
      {bisect, "85", "aaaaaaaaba"},
      {bisect, "100 x", "aaaaaaaabaaacaadaea"},
      {sampler, "0 5", ""},
      {sampler, "0 -3", ""},
      {sampler, "0", ""},
      {sampler, "1 2", "aa"},
      {sampler, "2 4", "aaba"},
      {sampler, "4 3", "aaa"},
      {sampler, "3 6", "aabaca"},
      {sampler, "85 10", "aaaaaaaaba"},
      {sampler, "100 19", "aaaaaaaabaaacaacaca"},
      {sampler, "100\n20 junk", "aaaaaaaabaaacaacaca"},
      {sampler, "4 2147483647", "aaa"},  // a bound above the buffer, served by the block construction
  };
  std::vector<std::pair<std::string, std::string>> runs;
  std::vector<const Row*> row_of;
  for (const Row& row : rows)
    for (const std::string& program : row.programs) {
      runs.emplace_back(program, row.input);
      row_of.push_back(&row);
    }
  std::vector<runner::Result> results = run_pairs(runs);
  for (std::size_t i = 0; i < runs.size(); ++i)
    EXPECT_TRUE(support::answered(results[i], out, row_of[i]->answer + "\n"))
        << runs[i].first << " on \"" << runs[i].second << '"';
}

// ---- Every goal, every program --------------------------------------------------------------

// Every goal 0..150 and a seeded sample of 80 up to 5000: each program's answer scores the goal by the
// model, and the programs build the same runs: bisect writes the blocks answer without its last
// separator, and the greedy programs write the bisect answer with every separator 'b'. Under the
// sanitizers, whose purpose here is memory faults, the sweep is goals 0..60 and 20 samples.
TEST(Programs, MeetEveryGoalUpToAFewThousand) {
  const std::uint64_t seed = 77031;
  const std::int64_t every_goal_to = support::kSanitized ? 60 : 150;
  const int samples = support::kSanitized ? 20 : 80;
  tools::Random random(seed);
  std::vector<std::int64_t> goals;
  for (std::int64_t g = 0; g <= every_goal_to; ++g) goals.push_back(g);
  for (int i = 0; i < samples; ++i) goals.push_back(random.between(every_goal_to + 1, every_goal_to + 4900));
  std::vector<std::pair<std::int64_t, std::string>> keys;
  std::vector<std::pair<std::string, std::string>> runs;
  for (std::int64_t g : goals)
    for (const std::string& program : all_programs)
      if (program != "zentrofa_greedy_100" || g <= 100) {
        keys.emplace_back(g, program);
        runs.emplace_back(program, std::to_string(g) + (program == "zentrofa_sampler" ? " 100" : ""));
      }
  std::vector<runner::Result> results = run_pairs(runs);
  std::map<std::pair<std::int64_t, std::string>, std::string> by;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string answer = answer_of(results[i]);
    EXPECT_EQ(naive_score(answer), keys[i].first)
        << runs[i].first << " (seed " << seed << ") on \"" << runs[i].second << "\": \"" << answer << '"';
    by[keys[i]] = answer;
  }
  for (std::int64_t g : goals) {
    std::string blocks = by[{g, "zentrofa_blocks"}], bisect = by[{g, "zentrofa_bisect"}];
    EXPECT_EQ(bisect, blocks.substr(0, blocks.empty() ? 0 : blocks.size() - 1)) << "goal " << g;
    std::string greedy = bisect;
    for (char& c : greedy) c = c == 'a' ? 'a' : 'b';
    for (const std::string& program : greedy_programs) {
      auto found = by.find({g, program});
      if (found != by.end()) {
        EXPECT_EQ(found->second, greedy) << program << ", goal " << g;
      }
    }
    const std::string& sampled = by[{g, "zentrofa_sampler"}];
    EXPECT_LE(sampled.size(), 100u) << "goal " << g;
    EXPECT_EQ(sampled.find_first_not_of("abc"), std::string::npos) << "goal " << g << ": " << sampled;
  }
}

// ---- The largest goals ----------------------------------------------------------------------

TEST(Blocks, ServesGoalsAtAndAboveTheEndOfItsTables) {
  struct Case {
    std::string goal;
    std::vector<std::int64_t> runs;
  };
  const Case cases[] = {
      {"20834208345500055", {500006, 9084, 551, 84, 20, 8, 2}},  // the largest goal within the tables
      {"20834208345500056", {500007}},                           // the last first-block entry: one block
      {"9223372036854775807", {3810778, 15500, 645, 39, 15, 4, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    std::string answer = answer_of(support::run_on("zentrofa_blocks", in, c.goal));
    auto runs = runs_of(answer);
    EXPECT_EQ(lengths_of(runs), c.runs) << c.goal;
    if (runs.empty()) continue;  // no answer: the failure is recorded above, the other goals still run
    EXPECT_EQ(runs.back().second, static_cast<char>('b' + runs.size() - 1)) << "every block ends with its separator";
    EXPECT_TRUE(block_score(runs) == static_cast<__int128>(std::stoll(c.goal))) << c.goal;
  }
}

TEST(Bisect, ServesTheWholeNonNegative64BitRange) {
  struct Case {
    std::string goal;
    std::vector<std::int64_t> runs;
  };
  const Case cases[] = {
      {"1000000000000000000", {1817120, 18040, 804, 105, 23, 5}},
      {"1333331333334000000", {1999999}},  // one run at the length limit
      {"1333331333334000001", {1999999, 1}},
      {"9223372036854775807",
       {1999999, 1999999, 1999999, 1999999, 1999999, 1999999, 1943434, 19669, 851, 61, 20, 5}},
  };
  for (const Case& c : cases) {
    std::string answer = answer_of(support::run_on("zentrofa_bisect", in, c.goal));
    auto runs = runs_of(answer);
    EXPECT_EQ(lengths_of(runs), c.runs) << c.goal;
    if (runs.empty()) continue;  // no answer: the failure is recorded above, the other goals still run
    EXPECT_EQ(runs.back().second, '\0') << "the answer ends with a run";
    EXPECT_TRUE(block_score(runs) == static_cast<__int128>(std::stoll(c.goal))) << c.goal;
  }
}

// ---- Bounds and the self-check --------------------------------------------------------------

TEST(Greedy, BoundedProgramsAssertOnTheWhole64BitGoal) {
  EXPECT_TRUE(support::answered(support::run_on("zentrofa_greedy_100", in, "100"), out, "aaaaaaaabaaabaababa\n"));
  EXPECT_TRUE(support::asserted(support::run_on("zentrofa_greedy_100", in, "101"), "goal <= 100", out));
  EXPECT_TRUE(support::asserted(support::run_on("zentrofa_greedy_100", in, "4294967396"), "goal <= 100", out));
  std::string answer = answer_of(support::run_on("zentrofa_greedy_100k", in, "100000"));
  EXPECT_EQ(naive_score(answer), 100000) << answer;
  EXPECT_TRUE(support::asserted(support::run_on("zentrofa_greedy_100k", in, "100001"), "goal <= 100000", out));
  EXPECT_TRUE(support::asserted(support::run_on("zentrofa_greedy_100k", in, "4294967396"), "goal <= 100000", out));
}

TEST(Frame, NegativeGoalStopsAtTheSelfCheck) {
  for (const std::string& program : frame_programs)
    EXPECT_TRUE(support::asserted(support::run_on(program, in, "-5"), "S == goal", out)) << program;
}

// ---- Refusals -------------------------------------------------------------------------------

struct Refusal {
  std::string input;
  std::string message;  // after "PROGRAM: zentrofa.in: "
};

// Each input is refused with status 1, no answer and exactly the one line "PROGRAM: zentrofa.in: MESSAGE".
void expect_refusals(const std::string& program, const std::vector<Refusal>& cases, double cpu_seconds = support::kCpuSeconds) {
  std::vector<std::string> inputs;
  for (const Refusal& c : cases) inputs.push_back(c.input);
  std::vector<runner::Result> results = support::run_all(program, in, inputs, cpu_seconds);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string shown = ::testing::PrintToString(cases[i].input);
    EXPECT_TRUE(support::refused(results[i], program, out)) << program << " on " << shown;
    EXPECT_EQ(results[i].standard_error, program + ": zentrofa.in: " + cases[i].message + "\n") << "on " << shown;
  }
}

// Every program reads the goal the same way and says the same words about it. The quoted text is
// the file's own bytes: the first 40, each outside ' '..'~' as \xNN, then "..." when the token is longer.
TEST(Programs, RefuseInputThatIsNotAGoal) {
  const std::string not_decimal = "\" is not a decimal integer";
  const std::vector<Refusal> cases = {
      {"", "the file ends before the goal"},
      {" \n\t", "the file ends before the goal"},
      {"abc", "the goal \"abc" + not_decimal},
      {"12abc", "the goal \"12abc" + not_decimal},
      {"\t12abc 5", "the goal \"12abc" + not_decimal},
      {"0x1F", "the goal \"0x1F" + not_decimal},
      {"5-3", "the goal \"5-3" + not_decimal},
      {"1.5", "the goal \"1.5" + not_decimal},
      {"-", "the goal \"-" + not_decimal},  // a lone sign
      {"+", "the goal \"+" + not_decimal},
      {"+\n7", "the goal \"+" + not_decimal},
      {"+007abc", "the goal \"+007abc" + not_decimal},  // quoted as written, not as read
      {"007abc", "the goal \"007abc" + not_decimal},
      {std::string("1\0002 9", 5), "the goal \"1\\x002" + not_decimal},  // a NUL byte inside the token
      {"\xff\x01z", "the goal \"\\xff\\x01z" + not_decimal},
      {std::string(40, 'b'), "the goal \"" + std::string(40, 'b') + not_decimal},  // 40 bytes: shown whole
      {std::string(45, 'b'), "the goal \"" + std::string(40, 'b') + "..." + not_decimal},
      {std::string(39, 'b') + "\x01\x02", "the goal \"" + std::string(39, 'b') + "\\x01..." + not_decimal},
      {"9223372036854775807x", "the goal \"9223372036854775807x" + not_decimal},
      {"9223372036854775808", "the goal 9223372036854775808 does not fit 64 bits"},  // one past each end
      {"-9223372036854775809", "the goal -9223372036854775809 does not fit 64 bits"},
      {"+0009223372036854775808", "the goal +0009223372036854775808 does not fit 64 bits"},
      {"99999999999999999999", "the goal 99999999999999999999 does not fit 64 bits"},
      {std::string(45, '7'), "the goal " + std::string(40, '7') + "... does not fit 64 bits"},
  };
  for (const std::string& program : all_programs) expect_refusals(program, cases);
  // The 64-bit limits themselves are goals, read exactly, and a sign with leading zeros is a number.
  EXPECT_TRUE(support::asserted(support::run_on("zentrofa_blocks", in, "-9223372036854775808"), "S == goal", out));
  EXPECT_TRUE(support::answered(support::run_on("zentrofa_bisect", in, "+0001"), out, "aa\n"));
}

TEST(Programs, RefuseAMissingOrUnreadableInput) {
  for (const std::string& program : all_programs) {
    runner::Result missing = runner::run(support::program_path(program), runner::Folder{});
    if (program == "zentrofa_sampler") {
      EXPECT_TRUE(support::asserted(missing, "freopen(\"zentrofa.in\", \"r\", stdin)", out));
      EXPECT_FALSE(missing.file(out)) << "the output is not touched when the input cannot be bound";
    } else {
      EXPECT_TRUE(support::refused(missing, program, out)) << program;
      EXPECT_EQ(missing.standard_error, program + ": zentrofa.in: cannot open: No such file or directory\n");
    }
    runner::Folder folder;
    folder.directories.push_back(in);
    runner::Result unreadable = runner::run(support::program_path(program), folder);
    EXPECT_TRUE(support::refused(unreadable, program, out)) << program;
    EXPECT_EQ(unreadable.standard_error, program + ": zentrofa.in: cannot read: Is a directory\n");
  }
}

TEST(Programs, RefuseAnOutputThatCannotBeWritten) {
  for (const std::string& program : all_programs) {
    runner::Result full = support::run_with_full_disk(program, in, "5 9", out);
    EXPECT_TRUE(support::refused(full, program, out)) << program;
    EXPECT_EQ(full.standard_error, program + ": zentrofa.out: cannot write the answer: No space left on device\n");

    runner::Folder folder;
    folder.files[in] = "5 9";
    folder.directories.push_back(out);
    runner::Result blocked = runner::run(support::program_path(program), folder);
    if (program == "zentrofa_sampler") {
      EXPECT_TRUE(support::asserted(blocked, "freopen(\"zentrofa.out\", \"w\", stdout)", out));
    } else {
      EXPECT_TRUE(support::refused(blocked, program, out)) << program;
      EXPECT_EQ(blocked.standard_error, program + ": zentrofa.out: cannot open: Is a directory\n");
    }
  }
  // A write that fails in the middle of a long streamed answer.
  runner::Result cut = support::run_with_full_disk("zentrofa_bisect", in, "9223372036854775807", out);
  EXPECT_TRUE(support::refused(cut, "zentrofa_bisect", out));
  EXPECT_EQ(cut.standard_error, "zentrofa_bisect: zentrofa.out: cannot write the answer: No space left on device\n");
}

TEST(Programs, BisectAndSamplerRefuseANegativeGoal) {
  const std::string negative = "the goal -5 is negative: no string has a negative score";
  expect_refusals("zentrofa_bisect", {{"-5", negative}});
  expect_refusals("zentrofa_sampler", {{"-5 10", negative}});
}

// ---- The sampler's bound and search ---------------------------------------------------------

TEST(Sampler, RefusesPairsItCannotAnswer) {
  const std::string bound = "the length bound ";
  expect_refusals(
      "zentrofa_sampler",
      {
          {"5 abc", bound + "\"abc\" is not a decimal integer"},  // a second field that is not a number
          {"5 3x", bound + "\"3x\" is not a decimal integer"},
          {"1 -", bound + "\"-\" is not a decimal integer"},  // a lone sign at the end of the file
          {std::string("5 \0", 3), bound + "\"\\x00\" is not a decimal integer"},
          {"5 2147483648", bound + "2147483648 does not fit 32 bits"},  // a bound past 32 bits
          {"5 +002147483648", bound + "+002147483648 does not fit 32 bits"},
          {"5 -2147483649", bound + "-2147483649 does not fit 32 bits"},
          {"5 99999999999999999999", bound + "99999999999999999999 does not fit 32 bits"},
          // No bound: N = 0, and only goal 0 has an answer of 0 letters; one letter scores 0.
          {"5", "the goal 5 needs at least 2 letters, but the length bound is 0"},
          {"5 1", "the goal 5 needs at least 2 letters, but the length bound is 1"},
          {"5 -4", "the goal 5 needs at least 2 letters, but the length bound is -4"},
          // Above the score of N letters 'a', the most N letters can score.
          {"11 4", "the goal 11 is above 10, the highest score of 4 letters"},
          {"9223372036854775807 3", "the goal 9223372036854775807 is above 4, the highest score of 3 letters"},
          // Within reach of 3 letters in size, but their scores are 0, 1 and 4.
          {"2 3", "no string of 3 letters with score 2 was found in 33333333 random attempts"},
          // The block answer would pass the 100,009-letter buffer.
          {"1000000000000000 200000", "the block answer for goal 1000000000000000 needs more than 100009 letters, "
                                      "the most this program holds (length bound 200000)"},
      },
      120);
}

TEST(Sampler, SearchesStringsOfExactlyNLetters) {
  // The block answer "aabaca" needs 6 letters; 12 of the 243 strings of 5 letters score 3.
  std::string first = answer_of(support::run_on("zentrofa_sampler", in, "3 5"));
  EXPECT_EQ(first.size(), 5u);
  EXPECT_EQ(first.find_first_not_of("abc"), std::string::npos) << first;
  EXPECT_EQ(naive_score(first), 3) << first;
  EXPECT_EQ(answer_of(support::run_on("zentrofa_sampler", in, "3 5")), first) << "the generator has a fixed start";
  // The highest score of N letters is reached by N letters 'a' (block construction, one piece).
  EXPECT_TRUE(support::answered(support::run_on("zentrofa_sampler", in, "10 4"), out, "aaaa\n"));
}

}  // namespace
