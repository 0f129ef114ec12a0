// Tests of the tips task, each run against all three programs: the worked cases with their exact
// output bytes, a tiny model compared on many random inputs, the bad inputs that must be refused,
// and the failures of the output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support.h"

namespace {

struct Program {
  const char* name;
  bool line_end;  // whether the count is followed by a line end
};

void PrintTo(const Program& program, std::ostream* os) { *os << program.name; }

const Program kPrograms[] = {{"tips_sorted", false}, {"tips_set", true}, {"tips_quadratic", false}};

std::string answer(const Program& program, long long count) {
  return std::to_string(count) + (program.line_end ? "\n" : "");
}

runner::Result run(const Program& program, const std::string& input) {
  return support::run_on(program.name, "tips.in", input);
}

// The model: the number of distinct a + b, from the definition.
long long distinct_sums(const std::vector<std::pair<int64_t, int64_t>>& pairs) {
  std::set<int64_t> sums;
  for (const auto& [a, b] : pairs) sums.insert(a + b);
  return static_cast<long long>(sums.size());
}

class Tips : public ::testing::TestWithParam<Program> {};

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
  const Program& program = GetParam();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(support::answered(run(program, c.input), "tips.out", answer(program, c.count)));
  }
}

// Random inputs of up to 12 pairs whose values come from a small pool (so sums collide often)
// and from both ends of the 32-bit range, written with varied white space.
TEST_P(Tips, AgreesWithTheModelOnRandomInputs) {
  const Program& program = GetParam();
  const unsigned seed = 20240617;
  std::cout << "seed " << seed << "\n";
  std::mt19937 random(seed);
  auto pick = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random); };
  const int64_t kMin = INT32_MIN, kMax = INT32_MAX;
  auto sum_value = [&]() -> int64_t {
    switch (pick(0, 3)) {
      case 0: return pick(-3, 3);
      case 1: return kMax - pick(0, 2);
      case 2: return kMin + pick(0, 2);
      default: return pick(kMin, kMax);
    }
  };
  const char* separators[] = {" ", "\n", "\t", "  ", "\r\n"};
  for (int trial = 0; trial < 300; ++trial) {
    const int n = static_cast<int>(pick(0, 12));
    std::vector<std::pair<int64_t, int64_t>> pairs;
    std::string input = std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) {
      const int64_t s = sum_value();
      // Split s into two 32-bit terms: a near zero, near an end, or anywhere it still fits.
      int64_t a = pick(0, 1) ? pick(-3, 3) : pick(std::max(kMin, s - kMax), std::min(kMax, s - kMin));
      if (s - a < kMin || s - a > kMax) a = s;
      pairs.push_back({a, s - a});
      input += std::to_string(a) + separators[pick(0, 4)] + std::to_string(s - a) + separators[pick(0, 4)];
    }
    const runner::Result result = run(program, input);
    ASSERT_TRUE(support::answered(result, "tips.out", answer(program, distinct_sums(pairs))))
        << "seed " << seed << ", trial " << trial << ", input:\n" << input;
  }
}

struct BadInput {
  std::string input;
  const char* message;  // what the one line on standard error says after "program: "
};

TEST_P(Tips, RefusesBadInput) {
  const BadInput cases[] = {
      {"", "tips.in: the file ends before the pair count n"},
      {" \n\t\n", "tips.in: the file ends before the pair count n"},
      {"abc", "tips.in: the pair count n: \"abc\" is not a decimal integer"},
      {"3x\n1 1\n", "tips.in: the pair count n: \"3x\" is not a decimal integer"},
      {"5000000000\n", "tips.in: the pair count n: 5000000000 does not fit 32 bits"},
      {"-1\n1 1\n", "tips.in: the pair count n = -1 is outside 0.."},
      {"-2147483648\n", "tips.in: the pair count n = -2147483648 is outside 0.."},
      {"5\n1 2\n3 4\n", "tips.in: the file ends after 2 of 5 pairs"},
      {"2\n1 2\n3", "tips.in: the file ends after 1 of 2 pairs"},
      {"1\n", "tips.in: the file ends after 0 of 1 pair"},
      {"2\n1 2\n3 x\n", "tips.in: pair 2: \"x\" is not a decimal integer"},
      {"1\n12abc 1\n", "tips.in: pair 1: \"12abc\" is not a decimal integer"},
      {"1\n0x1F 1\n", "tips.in: pair 1: \"0x1F\" is not a decimal integer"},
      {"1\n5-3 1\n", "tips.in: pair 1: \"5-3\" is not a decimal integer"},
      {"1\n1.5 1\n", "tips.in: pair 1: \"1.5\" is not a decimal integer"},
      {"1\n- 1\n", "tips.in: pair 1: \"-\" is not a decimal integer"},
      {"1\n1 -", "tips.in: pair 1: \"-\" is not a decimal integer"},
      {"1\n1 2147483648\n", "tips.in: pair 1: 2147483648 does not fit 32 bits"},
      {"1\n-2147483649 0\n", "tips.in: pair 1: -2147483649 does not fit 32 bits"},
      {"1\n1 99999999999999999999\n", "tips.in: pair 1: 99999999999999999999 does not fit 32 bits"},
      // A sum outside the 32-bit range would wrap onto another sum: refused, never counted.
      {"1\n2147483647 1\n", "tips.in: pair 1: the sum 2147483647 + 1 = 2147483648 is outside -2147483648..2147483647"},
      {"3\n0 0\n-2147483648 -1\n-2147483647 2147483647\n",
       "tips.in: pair 2: the sum -2147483648 + -1 = -2147483649 is outside -2147483648..2147483647"},
      {"2\n-2147483648 0\n2147483647 2147483647\n", "tips.in: pair 2: the sum"},
  };
  const Program& program = GetParam();
  for (const BadInput& c : cases) {
    SCOPED_TRACE("input \"" + c.input + "\"");
    const runner::Result result = run(program, c.input);
    EXPECT_TRUE(support::refused(result, program.name, "tips.out"));
    EXPECT_EQ(result.standard_error.rfind(std::string(program.name) + ": " + c.message, 0), 0u) << result.standard_error;
  }
}

// The array programs hold at most 2^30 - 1 sums; the set has no such bound and meets the end of
// the file instead. Either way a large n with a short file is refused, not crashed on.
TEST_P(Tips, RefusesLargeCountsItCannotHold) {
  const Program& program = GetParam();
  const bool array = std::string(program.name) != "tips_set";
  runner::Result result = run(program, "1073741824\n1 2\n");
  EXPECT_TRUE(support::refused(result, program.name, "tips.out"));
  EXPECT_NE(result.standard_error.find(array ? "the pair count n = 1073741824 is outside 0..1073741823"
                                             : "the file ends after 1 of 1073741824 pairs"),
            std::string::npos)
      << result.standard_error;

  result = run(program, "1073741823\n1 2\n");
  EXPECT_TRUE(support::refused(result, program.name, "tips.out"));
}

TEST_P(Tips, RefusesAMissingOrUnreadableInput) {
  const Program& program = GetParam();
  runner::Result result = runner::run(support::program_path(program.name), runner::Folder{});
  EXPECT_TRUE(support::refused(result, program.name, "tips.out"));
  EXPECT_NE(result.standard_error.find("tips.in: cannot open: No such file or directory"), std::string::npos)
      << result.standard_error;

  runner::Folder folder;
  folder.directories = {"tips.in"};
  result = runner::run(support::program_path(program.name), folder);
  EXPECT_TRUE(support::refused(result, program.name, "tips.out"));
  EXPECT_NE(result.standard_error.find("tips.in: cannot read: Is a directory"), std::string::npos)
      << result.standard_error;
}

// "tips.out" is emptied before reading: a stale answer never survives, neither a refusal nor a
// shorter new answer.
TEST_P(Tips, EmptiesAnExistingOutputBeforeReading) {
  const Program& program = GetParam();
  runner::Folder folder;
  folder.files = {{"tips.in", "2\n1 1\n"}, {"tips.out", "12345678\n"}};
  runner::Result result = runner::run(support::program_path(program.name), folder);
  EXPECT_TRUE(support::refused(result, program.name, "tips.out"));
  EXPECT_EQ(result.file("tips.out"), std::optional<std::string>(""));

  folder.files["tips.in"] = "1\n1 1\n";
  result = runner::run(support::program_path(program.name), folder);
  EXPECT_TRUE(support::answered(result, "tips.out", answer(program, 1)));
}

TEST_P(Tips, ReportsAnOutputThatCannotBeWritten) {
  const Program& program = GetParam();
  runner::Result result = support::run_with_full_disk(program.name, "tips.in", "2\n1 2\n3 4\n", "tips.out");
  EXPECT_TRUE(support::refused(result, program.name, "tips.out"));
  EXPECT_EQ(result.standard_error,
            std::string(program.name) + ": tips.out: cannot write the answer: No space left on device\n");

  runner::Folder folder;
  folder.files = {{"tips.in", "1\n1 2\n"}};
  folder.directories = {"tips.out"};
  result = runner::run(support::program_path(program.name), folder);
  EXPECT_TRUE(support::refused(result, program.name, "tips.out"));
  EXPECT_NE(result.standard_error.find("tips.out: cannot open for writing: Is a directory"), std::string::npos)
      << result.standard_error;
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, Tips, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& param) { return std::string(param.param.name); });

}  // namespace
