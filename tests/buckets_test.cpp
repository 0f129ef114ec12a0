// The buckets programs: every one must give the same answer, refuse the same malformed inputs with
// the same line, and never report a failed write as success. Answers are checked against worked
// cases and against the tiny item-by-item model of models.h on every small input and on seeded
// random ones.
#include "support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "models.h"
#include "programs.h"
#include "random.h"

namespace {

using namespace std::string_literals;

const char input_name[] = "buckets.in";
const char output_name[] = "buckets.out";

// Under the sanitizers a program start costs some 0.1 s instead of a few milliseconds, so the model
// comparisons run every tenth of their inputs there; the plain build runs them all.
const size_t model_input_stride = support::kSanitized ? 10 : 1;

using models::buckets::input_of;
using models::buckets::Item;
using models::buckets::model_answer;
using models::buckets::Operation;

std::vector<Item> repeated(int count, Item item) { return std::vector<Item>(static_cast<size_t>(count), item); }

std::vector<Operation> repeated(int times, const std::vector<Operation>& block) {
  std::vector<Operation> operations;
  for (int t = 0; t < times; ++t) operations.insert(operations.end(), block.begin(), block.end());
  return operations;
}

// 18, 18 and 19 items of colours 1, 2, 3 at home, and six moves that shuffle them fifteen times:
// the reachable set grows to its largest size for 55 items, 19,285 configurations.
std::string largest_set_input() {
  std::vector<Item> items = repeated(18, {1, 1});
  for (const Item& item : repeated(18, {2, 2})) items.push_back(item);
  for (const Item& item : repeated(19, {3, 3})) items.push_back(item);
  return input_of(items, repeated(15, {{1, 2}, {2, 1}, {2, 3}, {3, 2}, {1, 3}, {3, 1}}));
}

class EveryProgram : public ::testing::TestWithParam<std::string> {
 protected:
  const std::string& program() const { return GetParam(); }
  bool is_gridset() const { return program() == "buckets_gridset"; }
  // The most items the program holds, from the table of programs: 55, or 57 for buckets_gridset.
  int64_t capacity() const { return programs::find_program(program())->capacity; }
  // Runs the program on every input, a few at a time; results in input order, each under the
  // tests' CPU-time limit (the largest set under the sanitizers takes seconds of CPU).
  std::vector<runner::Result> run_all(const std::vector<std::string>& inputs) const {
    return support::run_all(program(), input_name, inputs);
  }

  // Runs the program on the inputs (every model_input_stride-th) and compares with the model;
  // stops at the first mismatch.
  void expect_model_answers(const std::vector<std::pair<std::vector<Item>, std::vector<Operation>>>& inputs,
                            const std::string& origin) const {
    std::vector<std::string> texts;
    std::vector<std::string> answers;
    for (size_t k = 0; k < inputs.size(); k += model_input_stride) {
      const auto& [items, ops] = inputs[k];
      texts.push_back(input_of(items, ops));
      answers.push_back(model_answer(items, ops));
    }
    const auto results = run_all(texts);
    for (size_t k = 0; k < texts.size(); ++k)
      ASSERT_TRUE(support::answered(results[k], output_name, answers[k]))
          << origin << "\n--- buckets.in ---\n" << texts[k];
  }
};

struct AnswerCase {
  const char* name;
  std::string input;
  const char* answer;  // "YES" or "NO"
  bool gridset_only;   // 56 or 57 items: only buckets_gridset has room for them
};

TEST_P(EveryProgram, AnswersTheWorkedCases) {
  const std::vector<AnswerCase> cases = {
      {"no items, no operations", "0 0\n", "YES", false},
      {"no items: the first operation finds its bucket empty", "0 1\n1 2\n", "NO", false},
      {"one item at home, no operations", "1 0\n1\n1\n", "YES", false},
      {"one item away from home, no operations", "1 0\n1\n2\n", "NO", false},
      {"one item moved home", "1 1\n1\n2\n1 2\n", "YES", false},
      {"an operation from an empty bucket", "1 1\n1\n2\n2 1\n", "NO", false},
      {"every operation must be carried out", "1 1\n1\n1\n1 2\n", "NO", false},
      {"there and back again", "1 2\n1\n1\n1 2\n2 1\n", "YES", false},
      {"(x, x) from a non-empty bucket keeps the configuration", "2 1\n1 2\n1 2\n1 1\n", "YES", false},
      {"(x, x) from an empty bucket empties the set", "2 1\n1 2\n1 2\n3 3\n", "NO", false},
      {"the colour moved is chosen freely", "2 1\n1 1\n1 2\n1 2\n", "YES", false},
      {"three colours sent to their buckets", "3 2\n1 1 1\n1 2 3\n1 2\n1 3\n", "YES", false},
      {"the second move needs the colour already taken", "3 2\n1 1 1\n1 2 3\n1 2\n1 2\n", "NO", false},
      {"(x, x) on a bucket holding all three colours, then the moves home",
       "3 3\n1 1 1\n1 2 3\n1 1\n1 2\n1 3\n", "YES", false},
      {"operations after the set became empty still leave it empty", "1 3\n2\n2\n1 2\n2 2\n2 2\n", "NO", false},
      {"numbers split over lines, tabs and a sign", "1\n\n1\t+1\n  2\n1\r\n2", "YES", false},
      {"text after the last operation is never read", "1 1\n1\n2\n1 2\nthis is not read 0x\n", "YES", false},
      {"items in bucket 3 at home", "2 0\n3 3\n3 3\n", "YES", false},
      {"55 items of one colour at home", input_of(repeated(55, {1, 1}), {}), "YES", false},
      {"55 items of one colour in the wrong bucket", input_of(repeated(55, {1, 3}), {}), "NO", false},
      {"55 items of one colour in one bucket, moved home one by one",
       input_of(repeated(55, {1, 2}), repeated(55, {{1, 2}})), "YES", false},
      {"one move too few for 55 items", input_of(repeated(55, {1, 2}), repeated(54, {{1, 2}})), "NO", false},
      {"the largest reachable set, 19,285 configurations", largest_set_input(), "YES", false},
      {"56 items at home", input_of(repeated(56, {2, 2}), {}), "YES", true},
      {"57 items moved home one by one", input_of(repeated(57, {3, 1}), repeated(57, {{3, 1}})), "YES", true},
      {"57 items, one left behind", input_of(repeated(57, {3, 1}), repeated(56, {{3, 1}})), "NO", true},
  };
  std::vector<const AnswerCase*> chosen;
  std::vector<std::string> inputs;
  for (const AnswerCase& c : cases) {
    if (c.gridset_only && !is_gridset()) continue;
    chosen.push_back(&c);
    inputs.push_back(c.input);
  }
  const auto results = run_all(inputs);
  for (size_t k = 0; k < chosen.size(); ++k)
    EXPECT_TRUE(support::answered(results[k], output_name, std::string(chosen[k]->answer) + "\n")) << chosen[k]->name;
}

// Every input with at most two items and at most one operation (items taken as a multiset).
TEST_P(EveryProgram, AgreesWithTheModelOnEveryTinyInput) {
  std::vector<std::vector<Item>> starts = {{}};
  for (int b = 1; b <= 3; ++b)
    for (int c = 1; c <= 3; ++c) {
      starts.push_back({{b, c}});
      for (int b2 = 1; b2 <= 3; ++b2)
        for (int c2 = 1; c2 <= 3; ++c2)
          if (b2 * 3 + c2 >= b * 3 + c) starts.push_back({{b, c}, {b2, c2}});  // each pair once
    }
  std::vector<Operation> moves;
  for (int x = 1; x <= 3; ++x)
    for (int y = 1; y <= 3; ++y) moves.push_back({x, y});

  std::vector<std::pair<std::vector<Item>, std::vector<Operation>>> inputs;
  for (const auto& items : starts) {
    inputs.push_back({items, {}});
    for (const Operation& move : moves) inputs.push_back({items, {move}});
  }
  expect_model_answers(inputs, "exhaustive");
}

// Random inputs of up to 6 items and 7 operations. Half of them take their colours from where a
// random walk of the items ends, so that YES is as common as NO.
TEST_P(EveryProgram, AgreesWithTheModelOnRandomInputs) {
  const uint64_t seed = 20261217;
  tools::Random random(seed);
  // A random integer in lo..hi, both inclusive.
  auto between = [&](int lo, int hi) { return static_cast<int>(random.between(lo, hi)); };

  std::vector<std::pair<std::vector<Item>, std::vector<Operation>>> inputs;
  for (int k = 0; k < 200; ++k) {
    std::vector<Item> items(static_cast<size_t>(between(0, 6)));
    for (Item& item : items) item = {between(1, 3), between(1, 3)};
    std::vector<Operation> ops(static_cast<size_t>(between(0, 7)));
    if (k % 2 == 0 || items.empty()) {
      for (Operation& op : ops) op = {between(1, 3), between(1, 3)};
    } else {
      std::vector<int> where;
      for (const Item& item : items) where.push_back(item.bucket);
      for (Operation& op : ops) {
        int& moved = where[static_cast<size_t>(between(0, static_cast<int>(items.size()) - 1))];
        op = {moved, between(1, 3)};
        moved = op.second;
      }
      for (size_t i = 0; i < items.size(); ++i) items[i].colour = where[i];
    }
    inputs.push_back({items, ops});
  }
  expect_model_answers(inputs, "random, seed " + std::to_string(seed));
}

struct RefusalCase {
  std::string input;
  std::string message;  // after "program: buckets.in: "; "CAP" stands for the program's item capacity
  enum { all, not_gridset } applies;
};

TEST_P(EveryProgram, RefusesMalformedInputNamingThePlaceAndTheRange) {
  const std::vector<RefusalCase> cases = {
      {"", "the file ends before n", RefusalCase::all},
      {" \n\t ", "the file ends before n", RefusalCase::all},
      {"1", "the file ends before m", RefusalCase::all},
      {"2 0\n1", "the file ends after 1 of 2 buckets", RefusalCase::all},
      {"2 0\n1 1\n2", "the file ends after 1 of 2 colours", RefusalCase::all},
      {"1 2\n1\n1\n1 2\n", "the file ends after 1 of 2 operations", RefusalCase::all},
      {"1 2\n1\n1\n1 2\n2", "the file ends after 1 of 2 operations", RefusalCase::all},
      {"0 2\n1 2\n", "the file ends after 1 of 2 operations", RefusalCase::all},
      {"1 0\n", "the file ends after 0 of 1 bucket", RefusalCase::all},
      {"1 0\n1", "the file ends after 0 of 1 colour", RefusalCase::all},
      {"0 1\n1", "the file ends after 0 of 1 operation", RefusalCase::all},
      {"abc 0", "n \"abc\" is not a decimal integer", RefusalCase::all},
      {"1 0\n12abc\n1", "item 1: bucket \"12abc\" is not a decimal integer", RefusalCase::all},
      {"1 0\n5-3\n1", "item 1: bucket \"5-3\" is not a decimal integer", RefusalCase::all},
      {"1 0\n1\n-", "item 1: colour \"-\" is not a decimal integer", RefusalCase::all},
      {"1 0\n1\n+-1", "item 1: colour \"+-1\" is not a decimal integer", RefusalCase::all},
      {"1 0\n1\n1.0", "item 1: colour \"1.0\" is not a decimal integer", RefusalCase::all},
      // The file's own bytes are quoted, never a number rebuilt from what the read returned.
      {"1 0\n1\n+007abc", "item 1: colour \"+007abc\" is not a decimal integer", RefusalCase::all},
      // A NUL byte is part of the token and shows as \x00, as every byte outside ' '..'~' shows.
      {"1 0\n1\n1\0002"s, "item 1: colour \"1\\x002\" is not a decimal integer", RefusalCase::all},
      {"1 0\n1\n2\x7f" "\xc3\xa9", "item 1: colour \"2\\x7f\\xc3\\xa9\" is not a decimal integer", RefusalCase::all},
      // Vertical tab and form feed separate tokens, for the refusal as for the read.
      {"1\v0\f1\vx", "item 1: colour \"x\" is not a decimal integer", RefusalCase::all},
      {"1 1\n1\n1\n0x1 2", "operation 1: bucket \"0x1\" is not a decimal integer", RefusalCase::all},
      {"1 0\n1\n4294967297", "item 1: colour 4294967297 does not fit 32 bits", RefusalCase::all},
      {"1 0\n1\n4294967297x", "item 1: colour \"4294967297x\" is not a decimal integer", RefusalCase::all},
      {"1 0\n1\n99999999999999999999x", "item 1: colour \"99999999999999999999x\" is not a decimal integer",
       RefusalCase::all},
      {"1 0\n1\n" + std::string(70, '7'), "item 1: colour " + std::string(40, '7') + "... does not fit 32 bits",
       RefusalCase::all},
      {"1 0\n1\n" + std::string(40, '7'), "item 1: colour " + std::string(40, '7') + " does not fit 32 bits",
       RefusalCase::all},
      {"1 0\n" + std::string(41, 'x'), "item 1: bucket \"" + std::string(40, 'x') + "...\" is not a decimal integer",
       RefusalCase::all},
      {"1 0\n1\n9223372036854775807", "item 1: colour 9223372036854775807 does not fit 32 bits", RefusalCase::all},
      {"99999999999999999999 0", "n 99999999999999999999 does not fit 32 bits", RefusalCase::all},
      {"0 2147483648", "m 2147483648 does not fit 32 bits", RefusalCase::all},
      {"0 -2147483649", "m -2147483649 does not fit 32 bits", RefusalCase::all},
      {"2147483647 0", "n 2147483647 is outside 0..CAP", RefusalCase::all},
      {"-1 0", "n -1 is outside 0..CAP", RefusalCase::all},
      {input_of(repeated(56, {1, 1}), {}), "n 56 is outside 0..CAP", RefusalCase::not_gridset},
      {input_of(repeated(58, {1, 1}), {}), "n 58 is outside 0..CAP", RefusalCase::all},
      {"0 -2147483648", "m -2147483648 is outside 0..2147483647", RefusalCase::all},
      {"3 0\n1 7 2\n1 1 1", "item 2: bucket 7 is outside 1..3", RefusalCase::all},
      {"2 0\n1 1\n1 0", "item 2: colour 0 is outside 1..3", RefusalCase::all},
      {"1 1\n1\n1\n-1 2", "operation 1: bucket -1 is outside 1..3", RefusalCase::all},
      {"1 2\n1\n1\n1 2\n2 4", "operation 2: bucket 4 is outside 1..3", RefusalCase::all},
      {"0 3\n1 2\n2 3\n3 0", "operation 3: bucket 0 is outside 1..3", RefusalCase::all},
  };
  std::vector<const RefusalCase*> chosen;
  std::vector<std::string> inputs;
  for (const RefusalCase& c : cases) {
    if (c.applies == RefusalCase::not_gridset && is_gridset()) continue;
    chosen.push_back(&c);
    inputs.push_back(c.input);
  }
  const auto results = run_all(inputs);
  for (size_t k = 0; k < chosen.size(); ++k) {
    std::string message = chosen[k]->message;
    if (auto at = message.find("CAP"); at != std::string::npos) message.replace(at, 3, std::to_string(capacity()));
    EXPECT_TRUE(support::refused(results[k], program(), output_name)) << "input: " << inputs[k];
    EXPECT_EQ(results[k].standard_error, program() + ": buckets.in: " + message + "\n") << "input: " << inputs[k];
    EXPECT_EQ(results[k].file(output_name), "") << "the output file is created, and stays empty";
  }
}

TEST_P(EveryProgram, RefusesAnInputThatCannotBeRead) {
  runner::Folder folder;
  folder.directories.push_back(input_name);
  const auto result = runner::run(support::program_path(program()), folder);
  EXPECT_TRUE(support::refused(result, program(), output_name));
  EXPECT_EQ(result.standard_error, program() + ": buckets.in: cannot read: Is a directory\n");
}

TEST_P(EveryProgram, ReportsAnAnswerThatCouldNotBeWritten) {
  const auto result = support::run_with_full_disk(program(), input_name, "1 0\n1\n1\n", output_name);
  EXPECT_TRUE(support::refused(result, program(), output_name));
  EXPECT_EQ(result.standard_error, program() + ": buckets.out: cannot write the answer: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Buckets, EveryProgram, ::testing::ValuesIn(programs::names_of(programs::Task::buckets)),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

// buckets_packed and buckets_nested stop through an assertion when a task file cannot be re-bound;
// the input is bound first, so a missing input leaves no output file behind.
TEST(BucketsRebinding, PackedAndNestedAssertOnATaskFileThatCannotBeOpened) {
  for (const std::string program : {"buckets_packed", "buckets_nested"}) {
    const auto missing = runner::run(support::program_path(program), {});
    EXPECT_TRUE(support::asserted(missing, "freopen(\"buckets.in\", \"r\", stdin)", output_name)) << program;
    EXPECT_FALSE(missing.file(output_name).has_value()) << program;
    EXPECT_TRUE(missing.others.empty()) << program;

    runner::Folder folder;
    folder.files[input_name] = "0 0\n";
    folder.directories.push_back(output_name);
    EXPECT_TRUE(support::asserted(runner::run(support::program_path(program), folder),
                                  "freopen(\"buckets.out\", \"w\", stdout)", output_name))
        << program;
  }
}

TEST(BucketsRebinding, KeysetAndGridsetRefuseATaskFileThatCannotBeOpened) {
  for (const std::string program : {"buckets_keyset", "buckets_gridset"}) {
    const auto missing = runner::run(support::program_path(program), {});
    EXPECT_TRUE(support::refused(missing, program, output_name));
    EXPECT_EQ(missing.standard_error, program + ": buckets.in: cannot open: No such file or directory\n");

    runner::Folder folder;
    folder.files[input_name] = "0 0\n";
    folder.directories.push_back(output_name);
    const auto unwritable = runner::run(support::program_path(program), folder);
    EXPECT_TRUE(support::refused(unwritable, program, output_name));
    EXPECT_EQ(unwritable.standard_error, program + ": buckets.out: cannot open: Is a directory\n");
  }
}

}  // namespace
