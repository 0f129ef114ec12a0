// Tests of the zentrofa task: the score module directly, and the seven programs through the runner.
//
// The model is the score written from its definition (quadratic and worse, for short strings only).
// The programs are checked against the worked answers, against the model on every goal up to 300 and
// a seeded sample up to 5000, against one another (they build the same runs), on the largest goals
// they serve, and on the bad inputs, bounds and failed writes they must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "score.h"
#include "support.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZENTROFA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZENTROFA_SANITIZED 1
#endif
#endif

namespace {

#ifdef ZENTROFA_SANITIZED
constexpr bool sanitized = true;  // every program start costs about 0.1 s: sweeps are cut short
#else
constexpr bool sanitized = false;
#endif

const std::string in = "zentrofa.in";
const std::string out = "zentrofa.out";

const std::vector<std::string> frame_programs = {"zentrofa_blocks", "zentrofa_greedy_100", "zentrofa_greedy_100k",
                                                 "zentrofa_greedy", "zentrofa_greedy_twin"};
const std::vector<std::string> greedy_programs = {"zentrofa_greedy_100", "zentrofa_greedy_100k", "zentrofa_greedy",
                                                  "zentrofa_greedy_twin"};
const std::vector<std::string> all_programs = {"zentrofa_blocks", "zentrofa_greedy_100", "zentrofa_greedy_100k",
                                               "zentrofa_greedy",  "zentrofa_greedy_twin", "zentrofa_bisect",
                                               "zentrofa_sampler"};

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

// Runs `task(i)` for i = 0 .. count-1 on a few threads (the runner is thread-safe).
void in_parallel(std::size_t count, const std::function<void(std::size_t)>& task) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  unsigned threads = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (std::size_t i; (i = next++) < count;) task(i);
    });
  for (auto& w : workers) w.join();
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
  std::mt19937 random(seed);
  for (int t = 0; t < 3000; ++t) {
    std::string s(random() % 25, 'a');
    char top = static_cast<char>('a' + 1 + random() % 3);  // alphabets a..b up to a..d
    for (char& c : s) c = static_cast<char>('a' + random() % static_cast<unsigned>(top - 'a' + 1));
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
  std::vector<std::pair<const Row*, std::string>> runs;
  for (const Row& row : rows)
    for (const std::string& program : row.programs) runs.emplace_back(&row, program);
  in_parallel(runs.size(), [&](std::size_t i) {
    const Row& row = *runs[i].first;
    runner::Result r = support::run_on(runs[i].second, in, row.input);
    EXPECT_TRUE(support::answered(r, out, row.answer + "\n")) << runs[i].second << " on \"" << row.input << '"';
  });
}

// ---- Every goal, every program --------------------------------------------------------------

// Every goal 0..150 and a seeded sample of 80 up to 5000: each program's answer scores the goal by the
// model, and the programs build the same runs: bisect writes the blocks answer without its last
// separator, and the greedy programs write the bisect answer with every separator 'b'. Under the
// sanitizers, whose purpose here is memory faults, the sweep is goals 0..60 and 20 samples.
TEST(Programs, MeetEveryGoalUpToAFewThousand) {
  const unsigned seed = 77031;
  const std::int64_t every_goal_to = sanitized ? 60 : 150;
  const int samples = sanitized ? 20 : 80;
  std::mt19937 random(seed);
  std::vector<std::int64_t> goals;
  for (std::int64_t g = 0; g <= every_goal_to; ++g) goals.push_back(g);
  for (int i = 0; i < samples; ++i) goals.push_back(every_goal_to + 1 + static_cast<std::int64_t>(random() % 4900));
  std::vector<std::pair<std::int64_t, std::string>> runs;
  for (std::int64_t g : goals)
    for (const std::string& program : all_programs)
      if (program != "zentrofa_greedy_100" || g <= 100) runs.emplace_back(g, program);
  std::vector<std::string> answers(runs.size());
  in_parallel(runs.size(), [&](std::size_t i) {
    const auto& [g, program] = runs[i];
    std::string input = std::to_string(g) + (program == "zentrofa_sampler" ? " 100" : "");
    answers[i] = answer_of(support::run_on(program, in, input));
    EXPECT_EQ(naive_score(answers[i]), g) << program << " (seed " << seed << ") on \"" << input << "\": \"" << answers[i]
                                          << '"';
  });
  std::map<std::pair<std::int64_t, std::string>, std::string> by;
  for (std::size_t i = 0; i < runs.size(); ++i) by[runs[i]] = answers[i];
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
    std::string answer = answer_of(support::run_on("zentrofa_bisect", in, c.goal, 120));
    auto runs = runs_of(answer);
    EXPECT_EQ(lengths_of(runs), c.runs) << c.goal;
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

TEST(Programs, RefuseInputThatIsNotAGoal) {
  const std::vector<std::string> inputs = {
      "",     " \n\t",  "abc",  "12abc", "0x1F", "5-3", "1.5", "-", "+",
      "99999999999999999999", "-9223372036854775809",  // one past each end of 64 bits
  };
  std::vector<std::pair<std::string, std::string>> runs;
  for (const std::string& program : all_programs)
    for (const std::string& input : inputs) runs.emplace_back(program, input);
  in_parallel(runs.size(), [&](std::size_t i) {
    const auto& [program, input] = runs[i];
    runner::Result r = support::run_on(program, in, input);
    EXPECT_TRUE(support::refused(r, program, out)) << program << " on \"" << input << '"';
  });
  // The 64-bit limits themselves are goals: the ends of the range are read exactly.
  EXPECT_TRUE(support::asserted(support::run_on("zentrofa_blocks", in, "-9223372036854775808"), "S == goal", out));
  runner::Result r = support::run_on("zentrofa_sampler", in, "9223372036854775807 3");
  EXPECT_TRUE(support::refused(r, "zentrofa_sampler", out));
  EXPECT_NE(r.standard_error.find("9223372036854775807"), std::string::npos) << r.standard_error;
}

TEST(Programs, RefuseAMissingOrUnreadableInput) {
  for (const std::string& program : all_programs) {
    runner::Result missing = runner::run(support::program_path(program), runner::Folder{});
    if (program == "zentrofa_sampler") {
      EXPECT_TRUE(support::asserted(missing, "freopen(\"zentrofa.in\", \"r\", stdin)", out));
      EXPECT_FALSE(missing.file(out)) << "the output is not touched when the input cannot be bound";
    } else {
      EXPECT_TRUE(support::refused(missing, program, out)) << program;
    }
    runner::Folder folder;
    folder.directories.push_back(in);
    EXPECT_TRUE(support::refused(runner::run(support::program_path(program), folder), program, out)) << program;
  }
}

TEST(Programs, RefuseAnOutputThatCannotBeWritten) {
  for (const std::string& program : all_programs) {
    runner::Result full = support::run_with_full_disk(program, in, "5 9", out);
    EXPECT_TRUE(support::refused(full, program, out)) << program;
    EXPECT_NE(full.standard_error.find("zentrofa.out: cannot write"), std::string::npos) << full.standard_error;

    runner::Folder folder;
    folder.files[in] = "5 9";
    folder.directories.push_back(out);
    runner::Result blocked = runner::run(support::program_path(program), folder);
    if (program == "zentrofa_sampler")
      EXPECT_TRUE(support::asserted(blocked, "freopen(\"zentrofa.out\", \"w\", stdout)", out));
    else
      EXPECT_TRUE(support::refused(blocked, program, out)) << program;
  }
  // A write that fails in the middle of a long streamed answer.
  EXPECT_TRUE(support::refused(support::run_with_full_disk("zentrofa_bisect", in, "9223372036854775807", out),
                               "zentrofa_bisect", out));
}

TEST(Programs, BisectAndSamplerRefuseANegativeGoal) {
  EXPECT_TRUE(support::refused(support::run_on("zentrofa_bisect", in, "-5"), "zentrofa_bisect", out));
  EXPECT_TRUE(support::refused(support::run_on("zentrofa_sampler", in, "-5 10"), "zentrofa_sampler", out));
}

// ---- The sampler's bound and search ---------------------------------------------------------

TEST(Sampler, RefusesPairsItCannotAnswer) {
  const std::vector<std::string> inputs = {
      "5 abc",                     // a second field that is not a number
      "5 3x",                      //
      "5 2147483648",              // a bound past 32 bits
      "5 -2147483649",             //
      "5 99999999999999999999",    //
      "5",                         // no bound: N = 0, and only goal 0 has an answer of 0 letters
      "5 1",                       // one letter scores 0
      "5 -4",                      //
      "11 4",                      // above 10, the score of "aaaa", the most 4 letters can score
      "2 3",                       // within reach of 3 letters in size, but their scores are 0, 1 and 4
      "1000000000000000 200000",   // the block answer would pass the 100,009-letter buffer
  };
  in_parallel(inputs.size(), [&](std::size_t i) {
    runner::Result r = support::run_on("zentrofa_sampler", in, inputs[i], 120);
    EXPECT_TRUE(support::refused(r, "zentrofa_sampler", out)) << '"' << inputs[i] << '"';
  });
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
