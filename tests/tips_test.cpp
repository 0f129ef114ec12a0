// Tests of the tips task, each run against all three programs: the worked cases with their exact
// output bytes, a tiny model compared on many random inputs, the bad inputs that must be refused,
// and the failures of the output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "models.h"
#include "programs.h"
#include "random.h"
#include "support.h"

namespace {

using namespace std::string_literals;
using models::tips::distinct_sums;

// The answer file of `program` for `count`: the number, and a line end where the program writes one.
std::string answer(const std::string& program, long long count) {
  return std::to_string(count) + (programs::find_program(program)->line_end ? "\n" : "");
}

runner::Result run(const std::string& program, const std::string& input) {
  return support::run_on(program, "tips.in", input);
}

std::vector<runner::Result> run_all(const std::string& program, const std::vector<std::string>& inputs) {
  return support::run_all(program, "tips.in", inputs);
}

class Tips : public ::testing::TestWithParam<std::string> {};

struct Case {
  const char* what;
  std::string input;
  long long count;
};

std::string repeated(int times, const std::string& pair) {
  std::string text = std::to_string(times) + "\n";
  for (int i = 0; i < times; ++i) text += pair;
  return text;
}

std::string descending(int n) {
  std::string text = std::to_string(n) + "\n";
  for (int i = n; i > 0; --i) text += std::to_string(i) + " " + std::to_string(i % 3) + "\n";
  return text;
}

TEST_P(Tips, AnswersTheWorkedCases) {
  const Case cases[] = {
      {"no pairs", "0\n", 0},
      {"one pair", "1\n3 4\n", 1},
      {"one pair, no final line end", "1\n3 4", 1},
      {"three pairs with the sum 3", "3\n1 2\n2 1\n0 3\n", 1},
      {"(3, 4), (4, 3), (0, 7)", "3\n3 4\n4 3\n0 7\n", 1},
      {"sum 0 from (-5, 5) and (0, 0)", "2\n-5 5\n0 0\n", 1},
      {"both ends of the 32-bit range", "2\n2147483647 0\n-2147483648 0\n", 2},
      {"sums at both ends, from two terms", "3\n2147483646 1\n-2147483647 -1\n1 -2\n", 3},
      {"-1 and 1 in signed order", "2\n-1 0\n1 0\n", 2},
      {"explicit signs", "2\n+3 -4\n-1 +0\n", 1},
      {"ascending sums", "3\n1 1\n2 2\n3 3\n", 3},
      {"the same, descending and swapped", "3\n3 3\n2 2\n1 1\n", 3},
      {"the same, mixed", "3\n2 2\n1 1\n3 3\n", 3},
      {"all on one line", "3 1 1 2 2 3 3", 3},
      {"one number per line", "3\n1\n1\n2\n2\n3\n3\n", 3},
      {"tabs, carriage returns, blank lines", "\n\t3\r\n1\t1\r\n\n2  2\r\n3\v3\f", 3},
      {"1000 pairs that all add to 5", repeated(1000, "2 3\n"), 1},
      {"50 distinct sums, descending", descending(50), 50},
      {"first and last pair equal", "5\n9 0\n1 0\n2 0\n3 0\n0 9\n", 4},
      {"text after the last pair is not read", "1\n3 4\nrubbish 99999999999999999999 -\n", 1},
      {"fewer pairs read than present", "2\n1 1\n2 2\n3 3\n", 2},
  };
  const std::string& program = GetParam();
  std::vector<std::string> inputs;
  for (const Case& c : cases) inputs.push_back(c.input);
  const std::vector<runner::Result> results = run_all(program, inputs);
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_TRUE(support::answered(results[i], "tips.out", answer(program, cases[i].count)));
  }
}

// Random inputs of up to 12 pairs whose values come from a small pool (so sums collide often)
// and from both ends of the 32-bit range, written with varied white space.
TEST_P(Tips, AgreesWithTheModelOnRandomInputs) {
  const std::string& program = GetParam();
  const std::uint64_t seed = 20240617;
  std::cout << "seed " << seed << "\n";
  tools::Random random(seed);
  const int64_t kMin = INT32_MIN, kMax = INT32_MAX;
  auto sum_value = [&]() -> int64_t {
    switch (random.between(0, 3)) {
      case 0: return random.between(-3, 3);
      case 1: return kMax - random.between(0, 2);
      case 2: return kMin + random.between(0, 2);
      default: return random.between(kMin, kMax);
    }
  };
  const char* separators[] = {" ", "\n", "\t", "  ", "\r\n"};
  std::vector<std::string> inputs;
  std::vector<long long> counts;
  for (int trial = 0; trial < 300; ++trial) {
    const int64_t n = random.between(0, 12);
    std::vector<std::pair<int64_t, int64_t>> pairs;
    std::string input = std::to_string(n) + "\n";
    for (int64_t i = 0; i < n; ++i) {
      const int64_t s = sum_value();
      // Split s into two 32-bit terms: a near zero, near an end, or anywhere it still fits.
      int64_t a = random.between(0, 1) ? random.between(-3, 3)
                                       : random.between(std::max(kMin, s - kMax), std::min(kMax, s - kMin));
      if (s - a < kMin || s - a > kMax) a = s;
      pairs.push_back({a, s - a});
      // The separator after b is drawn first: the inputs of this seed depend on that order.
      const char* after_b = separators[random.between(0, 4)];
      const char* after_a = separators[random.between(0, 4)];
      input += std::to_string(a) + after_a + std::to_string(s - a) + after_b;
    }
    inputs.push_back(input);
    counts.push_back(distinct_sums(pairs));
  }
  const std::vector<runner::Result> results = run_all(program, inputs);
  for (std::size_t trial = 0; trial < results.size(); ++trial)
    ASSERT_TRUE(support::answered(results[trial], "tips.out", answer(program, counts[trial])))
        << "seed " << seed << ", trial " << trial << ", input:\n" << inputs[trial];
}

struct BadInput {
  std::string input;
  std::string message;  // the one line on standard error, after "program: " and before its line end
};

// A token of `length` bytes: `first`, then copies of `rest`.
std::string token(std::size_t length, char first, char rest) { return first + std::string(length - 1, rest); }

TEST_P(Tips, RefusesBadInput) {
  const std::string& program = GetParam();
  // The largest n the program holds: the array's 2^30 - 1 sums, or any 32-bit count for the set.
  const std::string most = std::to_string(programs::find_program(program)->capacity);
  const std::string digits40 = token(40, '1', '0'), letters41 = token(41, 'x', 'x');
  const BadInput cases[] = {
      {"", "tips.in: the file ends before n"},
      {" \n\t\n", "tips.in: the file ends before n"},
      {"abc", "tips.in: n \"abc\" is not a decimal integer"},
      {"3x\n1 1\n", "tips.in: n \"3x\" is not a decimal integer"},
      {"5000000000\n", "tips.in: n 5000000000 does not fit 32 bits"},
      {"9223372036854775807\n", "tips.in: n 9223372036854775807 does not fit 32 bits"},
      {"-1\n1 1\n", "tips.in: n -1 is outside 0.." + most},
      {"-2147483648\n", "tips.in: n -2147483648 is outside 0.." + most},
      {"5\n1 2\n3 4\n", "tips.in: the file ends after 2 of 5 pairs"},
      {"2\n1 2\n3", "tips.in: the file ends after 1 of 2 pairs"},
      {"1\n", "tips.in: the file ends after 0 of 1 pair"},
      {"2\n1 2\n3 x\n", "tips.in: pair 2: b \"x\" is not a decimal integer"},
      {"1\n12abc 1\n", "tips.in: pair 1: a \"12abc\" is not a decimal integer"},
      {"1\n0x1F 1\n", "tips.in: pair 1: a \"0x1F\" is not a decimal integer"},
      {"1\n5-3 1\n", "tips.in: pair 1: a \"5-3\" is not a decimal integer"},
      {"1\n1.5 1\n", "tips.in: pair 1: a \"1.5\" is not a decimal integer"},
      {"1\n- 1\n", "tips.in: pair 1: a \"-\" is not a decimal integer"},
      {"1\n1 -", "tips.in: pair 1: b \"-\" is not a decimal integer"},
      {"1\n-", "tips.in: pair 1: a \"-\" is not a decimal integer"},
      // The file's own text is quoted, never a value rebuilt from what a read returned.
      {"1\n+007abc 1\n", "tips.in: pair 1: a \"+007abc\" is not a decimal integer"},
      {"1\n3 007abc\n", "tips.in: pair 1: b \"007abc\" is not a decimal integer"},
      // A NUL byte is part of a token; it and every byte outside ' '..'~' are shown as \xNN.
      {"1\n1\0002 3\n"s, "tips.in: pair 1: a \"1\\x002\" is not a decimal integer"},
      {"\000\n"s, "tips.in: n \"\\x00\" is not a decimal integer"},
      {"1\n5\x7f\xff 1\n", "tips.in: pair 1: a \"5\\x7f\\xff\" is not a decimal integer"},
      // At most 40 bytes are shown, "..." marks a cut.
      {"1\n1 " + letters41 + "\n", "tips.in: pair 1: b \"" + letters41.substr(0, 40) + "...\" is not a decimal integer"},
      {"1\n" + token(40, 'x', 'y') + " 1\n", "tips.in: pair 1: a \"" + token(40, 'x', 'y') + "\" is not a decimal integer"},
      {"1\n1 " + digits40 + "\n", "tips.in: pair 1: b " + digits40 + " does not fit 32 bits"},
      {"1\n-" + digits40 + " 1\n", "tips.in: pair 1: a -" + digits40.substr(0, 39) + "... does not fit 32 bits"},
      {"1\n1 2147483648\n", "tips.in: pair 1: b 2147483648 does not fit 32 bits"},
      {"1\n-2147483649 0\n", "tips.in: pair 1: a -2147483649 does not fit 32 bits"},
      {"1\n1 99999999999999999999\n", "tips.in: pair 1: b 99999999999999999999 does not fit 32 bits"},
      {"1\n9223372036854775807 0\n", "tips.in: pair 1: a 9223372036854775807 does not fit 32 bits"},
      // A sum outside the 32-bit range would wrap onto another sum: refused, never counted.
      {"1\n2147483647 1\n", "tips.in: pair 1: the sum 2147483647 + 1 = 2147483648 is outside -2147483648..2147483647"},
      {"3\n0 0\n-2147483648 -1\n-2147483647 2147483647\n",
       "tips.in: pair 2: the sum -2147483648 + -1 = -2147483649 is outside -2147483648..2147483647"},
      {"2\n-2147483648 0\n2147483647 2147483647\n",
       "tips.in: pair 2: the sum 2147483647 + 2147483647 = 4294967294 is outside -2147483648..2147483647"},
  };
  std::vector<std::string> inputs;
  for (const BadInput& c : cases) inputs.push_back(c.input);
  const std::vector<runner::Result> results = run_all(program, inputs);
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE("input \"" + cases[i].input + "\"");
    EXPECT_TRUE(support::refused(results[i], program, "tips.out"));
    EXPECT_EQ(results[i].standard_error, program + ": " + cases[i].message + "\n");
  }
}

// The array programs hold at most 2^30 - 1 sums; the set has no such bound and meets the end of
// the file instead. Either way a large n with a short file is refused, not crashed on.
TEST_P(Tips, RefusesLargeCountsItCannotHold) {
  const std::string& program = GetParam();
  const bool array = programs::find_program(program)->capacity < 1073741824;
  runner::Result result = run(program, "1073741824\n1 2\n");
  EXPECT_TRUE(support::refused(result, program, "tips.out"));
  EXPECT_NE(result.standard_error.find(array ? "n 1073741824 is outside 0..1073741823"
                                             : "the file ends after 1 of 1073741824 pairs"),
            std::string::npos)
      << result.standard_error;

  result = run(program, "1073741823\n1 2\n");
  EXPECT_TRUE(support::refused(result, program, "tips.out"));
}

TEST_P(Tips, RefusesAMissingOrUnreadableInput) {
  const std::string& program = GetParam();
  runner::Result result = runner::run(support::program_path(program), runner::Folder{});
  EXPECT_TRUE(support::refused(result, program, "tips.out"));
  EXPECT_NE(result.standard_error.find("tips.in: cannot open: No such file or directory"), std::string::npos)
      << result.standard_error;

  runner::Folder folder;
  folder.directories = {"tips.in"};
  result = runner::run(support::program_path(program), folder);
  EXPECT_TRUE(support::refused(result, program, "tips.out"));
  EXPECT_NE(result.standard_error.find("tips.in: cannot read: Is a directory"), std::string::npos)
      << result.standard_error;
}

// "tips.out" is emptied before reading: a stale answer never survives, neither a refusal nor a
// shorter new answer.
TEST_P(Tips, EmptiesAnExistingOutputBeforeReading) {
  const std::string& program = GetParam();
  runner::Folder folder;
  folder.files = {{"tips.in", "2\n1 1\n"}, {"tips.out", "12345678\n"}};
  runner::Result result = runner::run(support::program_path(program), folder);
  EXPECT_TRUE(support::refused(result, program, "tips.out"));
  EXPECT_EQ(result.file("tips.out"), std::optional<std::string>(""));

  folder.files["tips.in"] = "1\n1 1\n";
  result = runner::run(support::program_path(program), folder);
  EXPECT_TRUE(support::answered(result, "tips.out", answer(program, 1)));
}

TEST_P(Tips, ReportsAnOutputThatCannotBeWritten) {
  const std::string& program = GetParam();
  runner::Result result = support::run_with_full_disk(program, "tips.in", "2\n1 2\n3 4\n", "tips.out");
  EXPECT_TRUE(support::refused(result, program, "tips.out"));
  EXPECT_EQ(result.standard_error,
            program + ": tips.out: cannot write the answer: No space left on device\n");

  runner::Folder folder;
  folder.files = {{"tips.in", "1\n1 2\n"}};
  folder.directories = {"tips.out"};
  result = runner::run(support::program_path(program), folder);
  EXPECT_TRUE(support::refused(result, program, "tips.out"));
  EXPECT_NE(result.standard_error.find("tips.out: cannot open: Is a directory"), std::string::npos)
      << result.standard_error;
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, Tips, ::testing::ValuesIn(programs::names_of(programs::Task::tips)),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace
