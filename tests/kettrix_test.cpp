// The kettrix programs: all three must write the same exact total (with a line end, except
// kettrix_segtree), ignore a range with l > r, refuse malformed input with one line naming the
// place, honour their capacities exactly, and never report a failed write as success. Answers are
// checked against worked cases and against the tiny model of models.h.
#include "models.h"
#include "pairing.h"
#include "programs.h"
#include "random.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char input_name[] = "kettrix.in";
const char output_name[] = "kettrix.out";

using namespace std::string_literals;

// The bytes `program` writes for a total: the number, and a line end where the program writes one.
std::string answer_bytes(const std::string& program, const std::string& total) {
  return programs::find_program(program)->line_end ? total + "\n" : total;
}

using models::kettrix::input_of;
using models::kettrix::model_total;
using models::kettrix::Range;

class EveryProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryProgram, AnswersTheWorkedAndEdgeCases) {
  const std::string one_position_hundred_thousand_times = [] {
    std::string text = "1 100000\n2147483647\n";
    for (int j = 0; j < 100000; ++j) text += "1 1\n";
    return text;
  }();
  const struct {
    const char* what;
    std::string input;
    std::string total;
  } cases[] = {
      {"worked example", "3 3\n5 3 2\n1 2\n2 3\n1 3\n", "25"},
      {"no ranges", "3 0\n5 3 2\n", "0"},
      {"no values and no ranges", "0 0\n", "0"},
      {"all covered, all negative", "3 2\n-1 -2 -3\n1 3\n2 2\n", "-7"},
      {"ranges of one position", "4 3\n10 20 30 40\n2 2\n2 2\n4 4\n", "110"},
      {"nested ranges, counts 1 2 3 2 1", "5 3\n1 2 3 4 5\n1 5\n2 4\n3 3\n", "32"},
      {"one position, every range on it", "1 3\n-5\n1 1\n1 1\n1 1\n", "-15"},
      {"ties among values and counts", "5 2\n3 3 3 1 1\n1 3\n3 5\n", "14"},
      // (4, 1) covers nothing; taken as a difference it would cancel (2, 3) and give 0.
      {"a range with l > r covers nothing", "4 2\n10 20 30 40\n4 1\n2 3\n", "70"},
      {"both ends of the 32-bit range", "2 2\n-2147483648 2147483647\n1 2\n2 2\n", "2147483646"},
      {"products need 64 bits", one_position_hundred_thousand_times, "214748364700000"},
      {"signs and every kind of white space", "+3\t1\r\n+5 -0 2\v\f1 3", "7"},
      {"no line end after the last number", "1 1 5 1 1", "5"},
      {"text after the last range is not read", "3 1\n5 3 2\n1 3\nnot read 99999999999 -\n", "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(support::answered(support::run_on(GetParam(), input_name, c.input), output_name,
                                  answer_bytes(GetParam(), c.total)));
  }
}

TEST_P(EveryProgram, AgreesWithTheModelOnRandomInputs) {
  const uint64_t seed = 20261217;
  std::cout << "random inputs from seed " << seed << " (tools::Random)\n";
  tools::Random random(seed);
  std::vector<std::vector<int64_t>> values;
  std::vector<std::vector<Range>> ranges;
  std::vector<std::string> inputs;
  for (int k = 0; k < 200; ++k) {
    const int64_t n = random.between(0, 8);
    const int64_t q = n == 0 ? 0 : random.between(0, 8);
    values.emplace_back();
    for (int64_t i = 0; i < n; ++i) {
      switch (random.between(0, 5)) {
        case 0: values.back().push_back(INT32_MIN); break;
        case 1: values.back().push_back(INT32_MAX); break;
        default: values.back().push_back(random.between(-6, 6)); break;
      }
    }
    ranges.emplace_back();  // about one in four has l > r
    for (int64_t j = 0; j < q; ++j) ranges.back().push_back({random.between(1, n), random.between(1, n)});
    inputs.push_back(input_of(values.back(), ranges.back()));
  }
  // On a mismatch: the seed, the case and its input, then stop.
  const std::vector<runner::Result> results = support::run_all(GetParam(), input_name, inputs);
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string expected = answer_bytes(GetParam(), std::to_string(model_total(values[i], ranges[i])));
    ASSERT_TRUE(support::answered(results[i], output_name, expected))
        << "seed " << seed << ", case " << i << ", input:\n" << inputs[i];
  }
}

// 65,536 values at one end of the 32-bit range, each covered 65,537 times: the total lies just
// beyond the signed 64-bit range on either side and must be printed exactly, not wrapped.
TEST_P(EveryProgram, WritesATotalBeyondSixtyFourBitsExactly) {
  const struct {
    const char* value;
    const char* total;
  } cases[] = {
      {"2147483647", "9223512770048098304"},     // 2^63 + 2^47 − 2^32 − 2^16
      {"-2147483648", "-9223512774343131136"},   // −(2^63 + 2^47)
  };
  for (const auto& c : cases) {
    std::string input = "65536 65537\n";
    for (int i = 0; i < 65536; ++i) input += std::string(c.value) + ' ';
    input += '\n';
    for (int j = 0; j < 65537; ++j) input += "1 65536\n";
    EXPECT_TRUE(support::answered(support::run_on(GetParam(), input_name, input), output_name,
                                  answer_bytes(GetParam(), c.total)))
        << c.value;
  }
}

// Refusals: status 1, one line naming the program, the input file and what is wrong, and no answer,
// even where an earlier answer was left in the folder. A bad token is quoted as the file holds it.
TEST_P(EveryProgram, RefusesMalformedInputNamingThePlace) {
  const struct {
    std::string input;
    const char* message;  // what the line says after "program: kettrix.in: "
  } cases[] = {
      {"", "the file ends before n"},
      {"  \n\t", "the file ends before n"},
      {"3", "the file ends before q"},
      {"3 1\n5 3", "the file ends after 2 of 3 values"},
      {"1 1\n", "the file ends after 0 of 1 value"},
      {"3 2\n5 3 2\n1 2\n", "the file ends after 1 of 2 ranges"},
      {"3 1\n5 3 2\n1", "the file ends after 0 of 1 range"},  // a range cut after l is not read
      {"x 0", "n \"x\" is not a decimal integer"},
      {"3 q", "q \"q\" is not a decimal integer"},
      {"3 1\n5 abc 2\n1 1", "value 2: \"abc\" is not a decimal integer"},
      {"3 1\n5 12abc 2\n1 1", "value 2: \"12abc\" is not a decimal integer"},
      {"3 1\n5 0x1F 2\n1 1", "value 2: \"0x1F\" is not a decimal integer"},
      // The file's text, not the number read before the letters.
      {"3 1\n5 +007abc 2\n1 1", "value 2: \"+007abc\" is not a decimal integer"},
      {"3 1\n5 007abc 2\n1 1", "value 2: \"007abc\" is not a decimal integer"},
      {"3 2\n5 3 2\n1 1\nx 1", "range 2: l \"x\" is not a decimal integer"},
      {"3 1\n5 3 2\n1 5-3", "range 1: r \"5-3\" is not a decimal integer"},
      {"3 1\n5 - 2\n1 1", "value 2: \"-\" is not a decimal integer"},
      {"3 1\n5 3 2\n1 -", "range 1: r \"-\" is not a decimal integer"},  // a lone sign at the very end
      // A NUL byte belongs to the token; bytes outside ' ' ... '~' show as \xNN.
      {"3 1\n5 1\0"s "2 2\n1 1", "value 2: \"1\\x002\" is not a decimal integer"},
      {"3 1\n5 \xff\x01 2\n1 1", "value 2: \"\\xff\\x01\" is not a decimal integer"},
      {"3 1\n5 3 2\n1 " + std::string(41, '7') + "x",
       "range 1: r \"7777777777777777777777777777777777777777...\" is not a decimal integer"},
      {"3 1\n5 2147483648 2\n1 1", "value 2: 2147483648 does not fit 32 bits"},
      {"3 1\n5 -2147483649 2\n1 1", "value 2: -2147483649 does not fit 32 bits"},
      {"1 1\n9223372036854775807\n1 1", "value 1: 9223372036854775807 does not fit 32 bits"},
      {"3 1\n5 99999999999999999999 2\n1 1", "value 2: 99999999999999999999 does not fit 32 bits"},
      {"3 1\n5 +00002147483648 2\n1 1", "value 2: +00002147483648 does not fit 32 bits"},
      {"3 1\n5 3 2\n1 4294967298", "range 1: r 4294967298 does not fit 32 bits"},
      {"3 -1\n5 3 2", "q -1 is outside 0..2147483647"},
      {"3 1\n5 3 2\n0 2", "range 1: position 0 is outside 1..3"},
      {"3 1\n5 3 2\n1 4", "range 1: position 4 is outside 1..3"},
      {"3 2\n5 3 2\n1 3\n4 2", "range 2: position 4 is outside 1..3"},  // l > r, l outside
      {"3 1\n5 3 2\n2 -7", "range 1: position -7 is outside 1..3"},    // l > r, r outside
      {"0 1\n1 1", "range 1: position 1 is outside 1..0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    runner::Folder folder;
    folder.files[input_name] = c.input;
    folder.files[output_name] = "stale answer\n";
    const runner::Result r = runner::run(support::program_path(GetParam()), folder);
    EXPECT_TRUE(support::refused(r, GetParam(), output_name));
    EXPECT_EQ(r.standard_error, GetParam() + ": kettrix.in: " + c.message + "\n");
  }
}

TEST_P(EveryProgram, RefusesAnInputThatCannotBeRead) {
  runner::Folder missing;
  missing.files[output_name] = "stale answer\n";
  runner::Result r = runner::run(support::program_path(GetParam()), missing);
  EXPECT_TRUE(support::refused(r, GetParam(), output_name));
  EXPECT_EQ(r.standard_error, GetParam() + ": kettrix.in: cannot open: No such file or directory\n");

  runner::Folder directory;
  directory.directories.push_back(input_name);
  r = runner::run(support::program_path(GetParam()), directory);
  EXPECT_TRUE(support::refused(r, GetParam(), output_name));
  EXPECT_EQ(r.standard_error, GetParam() + ": kettrix.in: cannot read: Is a directory\n");
}

TEST_P(EveryProgram, ReportsAnAnswerThatCouldNotBeWritten) {
  const runner::Result r = support::run_with_full_disk(GetParam(), input_name, "3 3\n5 3 2\n1 2\n2 3\n1 3\n", output_name);
  EXPECT_TRUE(r.exited_with(1)) << r.how_it_ended();
  EXPECT_EQ(r.standard_error, GetParam() + ": kettrix.out: cannot write the answer: No space left on device\n");
}

// The largest n a program holds, reached with ranges that touch both ends (and, for
// kettrix_diff, index n + 1 of its difference array), and one more, which is refused, as is
// a negative n.
TEST_P(EveryProgram, HoldsExactlyItsCapacity) {
  const int64_t capacity = programs::find_program(GetParam())->capacity;
  const auto input_with = [](int64_t n) {
    std::vector<int64_t> values;
    for (int64_t i = 1; i <= n; ++i) values.push_back(i);
    return input_of(values, {{1, n}, {n, n}, {1, 1}});
  };
  // Counts: 2 at both ends, 1 elsewhere; the two largest values take the 2s.
  const int64_t total = capacity * (capacity + 1) / 2 + capacity + (capacity - 1);
  EXPECT_TRUE(support::answered(support::run_on(GetParam(), input_name, input_with(capacity)), output_name,
                                answer_bytes(GetParam(), std::to_string(total))));

  for (const std::string& n : {std::to_string(capacity + 1), std::string("-1")}) {
    const runner::Result r = support::run_on(GetParam(), input_name, n == "-1" ? "-1 0\n" : input_with(capacity + 1));
    EXPECT_TRUE(support::refused(r, GetParam(), output_name));
    EXPECT_EQ(r.standard_error,
              GetParam() + ": kettrix.in: n " + n + " is outside 0.." + std::to_string(capacity) + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Kettrix, EveryProgram, ::testing::ValuesIn(programs::names_of(programs::Task::kettrix)),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

TEST(KettrixPairing, WritesEveryHundredTwentyEightBitNumberInDecimal) {
  const __int128 two_to_63 = static_cast<__int128>(1) << 63;
  const __int128 largest = static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1);
  const struct {
    __int128 number;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {two_to_63, "9223372036854775808"},
      {-two_to_63 - 1, "-9223372036854775809"},
      {largest, "170141183460469231731687303715884105727"},
      {-largest - 1, "-170141183460469231731687303715884105728"},
  };
  for (const auto& c : cases) {
    char text[48];
    const int length = pairing::decimal_text(c.number, text);
    EXPECT_EQ(std::string(text), c.text);
    EXPECT_EQ(static_cast<size_t>(length), std::string(c.text).size());
  }
}

}  // namespace
