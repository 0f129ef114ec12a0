// The judges' own tests: the reference answers against the tiny models on many tiny random inputs
// and on big cases with known answers; the validator's verdicts as one table; the validate tool's
// statuses; zentrofa_check's length bound.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "answer_check.h"
#include "gen/forms.h"
#include "models.h"
#include "programs.h"
#include "random.h"
#include "reference.h"
#include "validate.h"

namespace {

using programs::Task;
namespace fs = std::filesystem;

// Runs the reference solver, the validator and the command-line tools against models, bundled
// examples and fixed tables. The tiny random tests build an input with a model, scatter its white
// space and pass it to expect_reference, which asks the validator for the contract before it
// compares the answers. Each random test seeds its own generator from this constant plus its own
// offset, so its inputs do not depend on which other tests ran. The tool tests start the programs
// through the shell and read back their exit status and output from temporary folders.
constexpr std::uint64_t kSeed = 20261218;

// Brings model answers and answer files to the form of reference_answer, which carries no line
// end. At most one is removed, so "YES\n\n" would still differ from "YES". The emptiness test
// comes first because back() needs a character.
std::string without_line_end(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Binary mode keeps "\r\n" and other bytes as they are. A file that cannot be opened reads as an
// empty string, so a caller that must tell the two apart has to check that the file exists.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The input with every blank and line end replaced by a random run of white space of any kind.
std::string scattered(const std::string& input, tools::Random& random) {
  // No entry is empty, so two tokens can never run together, and together the entries hold all six
  // white-space characters that the token reading of the judges knows.
  static const std::vector<std::string> white = {" ", "\n", "\t", "\v", "\f", "\r\n", " \t "};
  std::string text;
  // Each blank or line end gets its own pick, and every other character is copied unchanged, so
  // the sequence of tokens stays the same.
  for (char c : input) text += c == ' ' || c == '\n' ? random.pick(white) : std::string(1, c);
  return text;
}

// Every tiny random input is inside the principal program's contract, so the reference must answer
// it; the answer must be the model's. On a mismatch the input is printed.
void expect_reference(Task task, const std::string& input, const std::string& model) {
  // Without a program argument the contract is that of the task's principal program. The ASSERT
  // macros below leave only this function, so after a mismatch the caller's loop still goes on to
  // its next input.
  const check::Contract contract = check::validate(task, input);
  // The message is evaluated only when the assertion fails, which is just when fault holds a value
  // to dereference.
  ASSERT_FALSE(contract.fault) << "seed " << kSeed << ", input:\n" << input << "fault: " << *contract.fault;
  ASSERT_EQ(check::reference_answer(task, input), model) << "seed " << kSeed << ", input:\n" << input;
}

TEST(Reference, AgreesWithTheBucketsModelOnTinyRandomInputs) {
  // The cast matches %llu on platforms where std::uint64_t is unsigned long.
  std::printf("seed %llu\n", static_cast<unsigned long long>(kSeed));
  tools::Random random(kSeed);
  // The sizes start at 0, so empty item lists and empty operation lists come up as well. Buckets
  // and colours stay within 1..3, the range the validator accepts.
  for (int t = 0; t < 4000; ++t) {
    std::vector<models::buckets::Item> items(static_cast<std::size_t>(random.between(0, 5)));
    for (auto& item : items) item = {static_cast<int>(random.between(1, 3)), static_cast<int>(random.between(1, 3))};
    std::vector<models::buckets::Operation> ops(static_cast<std::size_t>(random.between(0, 6)));
    for (auto& op : ops) op = {static_cast<int>(random.between(1, 3)), static_cast<int>(random.between(1, 3))};
    expect_reference(Task::buckets, scattered(models::buckets::input_of(items, ops), random),
                     without_line_end(models::buckets::model_answer(items, ops)));
  }
}

TEST(Reference, AgreesWithTheTipsModelOnTinyRandomInputs) {
  tools::Random random(kSeed + 1);
  for (int t = 0; t < 4000; ++t) {
    // Small values collide often; sums a multiple of 2^16 apart share their low half, sums apart
    // by less share their high half; the extremes reach both ends of the 32-bit sums.
    const int64_t shape = random.between(0, 3);
    // Shape 0 keeps both numbers small, shape 1 scales a, shape 2 scales b, and shape 3 draws from
    // the whole 32-bit range.
    std::vector<std::pair<int64_t, int64_t>> pairs(static_cast<std::size_t>(random.between(0, 8)));
    for (auto& [a, b] : pairs) {
      if (shape == 3) {
        a = random.between(INT32_MIN, INT32_MAX);
        // Limits b so that a + b fits 32 bits, since the validator refuses any other sum. With a =
        // 10 the upper limit drops to INT32_MAX - 10; with a = -10 the lower limit rises to
        // INT32_MIN + 10. Because a has 64 bits, the limits themselves do not overflow.
        b = random.between(std::max<int64_t>(INT32_MIN, INT32_MIN - a), std::min<int64_t>(INT32_MAX, INT32_MAX - a));
      } else {
        // The largest sum here is 4 * 65536 + 4 = 262148, so these shapes need no limit on b.
        a = random.between(-4, 4) * (shape == 1 ? 65536 : 1);
        b = random.between(-4, 4) * (shape == 2 ? 65536 : 1);
      }
    }
    expect_reference(Task::tips, scattered(models::tips::input_of(pairs), random), std::to_string(models::tips::distinct_sums(pairs)));
  }
}

TEST(Reference, AgreesWithTheKettrixModelOnTinyRandomInputs) {
  tools::Random random(kSeed + 2);
  for (int t = 0; t < 4000; ++t) {
    const int64_t n = random.between(0, 6);
    const bool extreme = random.chance(1, 4);
    std::vector<int64_t> values(static_cast<std::size_t>(n));
    // With extreme values a few overlapping ranges already push the total outside 32 bits, while
    // the small values make positive and negative terms cancel often.
    for (auto& v : values) v = extreme ? random.between(INT32_MIN, INT32_MAX) : random.between(-5, 5);
    // Any two positions, so about half of the ranges are reversed and cover nothing.
    std::vector<models::kettrix::Range> ranges(n == 0 ? 0 : static_cast<std::size_t>(random.between(0, 6)));
    // With n = 0 there is no position to draw; ranges is then empty and this loop never asks for a
    // number between 1 and 0.
    for (auto& range : ranges) range = {random.between(1, n), random.between(1, n)};
    expect_reference(Task::kettrix, scattered(models::kettrix::input_of(values, ranges), random),
                     std::to_string(models::kettrix::model_total(values, ranges)));
  }
}

TEST(Reference, AnswersEveryBundledExample) {
  int checked = 0;
  // Zentrofa is left out because reference_answer throws for it.
  for (Task task : {Task::buckets, Task::tips, Task::kettrix}) {
    for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / programs::task_name(task))) {
      if (entry.path().extension() != ".in") continue;
      fs::path answer = entry.path();
      answer.replace_extension(".ans");
      // A missing answer file must stop the test here, since read_file would turn it into an empty
      // string and the comparison would report a wrong answer instead.
      ASSERT_TRUE(fs::exists(answer)) << answer;
      EXPECT_EQ(check::reference_answer(task, read_file(entry.path())), without_line_end(read_file(answer)))
          << entry.path();
      ++checked;
    }
  }
  // Keeps the test from passing without having compared anything, as it would if the folders held
  // no ".in" files.
  EXPECT_GE(checked, 30);
}

// Gives an empty string when times is 0. A piece must bring its own separator, since none is put
// between the copies.
std::string repeated(int64_t times, const std::string& piece) {
  std::string text;
  for (int64_t k = 0; k < times; ++k) text += piece;
  return text;
}

TEST(Reference, AnswersBigCasesWithKnownAnswers) {
  // 57 items (40 of colour 2 in bucket 1, 17 of colour 1 at home): 40 moves (1, 2) bring every
  // colour-2 item home, a 41st moves one too many; 70,000 moves back and forth before change nothing.
  const std::string items = "57 ";
  const std::string lists = repeated(57, "1 ") + "\n" + repeated(40, "2 ") + repeated(17, "1 ") + "\n";
  // Each piece holds two operations, so 35,000 copies make 70,000, and the counts in the cases
  // must include them: 70000 + 40 = 70040. The case with 70041 adds a final move 2 3, which takes
  // an item out of bucket 2 again and turns the answer to NO.
  const std::string shuffle = repeated(35000, "1 2\n2 1\n");
  // Every position covered by every range: 100,000 x 100,000 x (2^31 - 1) passes 2^63.
  const std::string full_ranges = repeated(100000, "1 100000\n");
  // The program is named because the capacities differ: 57 items are over the 55 of the principal
  // buckets program, and 131,075 values are over the 100,498 of the principal kettrix program. The
  // two kettrix_diff totals, about 2.1 * 10^19 in size, pass 2^64 as well as 2^63, so no 64-bit
  // type holds them. In the tips case the first and third sums are both 2147483647, which leaves 2
  // distinct ones.
  const struct {
    const char* program;  // one that holds the input
    std::string input;
    std::string answer;
  } cases[] = {
      {"buckets_gridset", items + "40\n" + lists + repeated(40, "1 2\n"), "YES"},
      {"buckets_gridset", items + "41\n" + lists + repeated(41, "1 2\n"), "NO"},
      {"buckets_gridset", items + "70040\n" + lists + shuffle + repeated(40, "1 2\n"), "YES"},
      {"buckets_gridset", items + "70041\n" + lists + shuffle + repeated(40, "1 2\n") + "2 3\n", "NO"},
      {"kettrix_diff", "100000 100000\n" + repeated(100000, "2147483647 ") + "\n" + full_ranges, "21474836470000000000"},
      {"kettrix_diff", "100000 100000\n" + repeated(100000, "-2147483648 ") + "\n" + full_ranges, "-21474836480000000000"},
      // 131,075 positions, every range reversed but one: that one covers position 131,075 alone.
      {"kettrix_segtree", "131075 3\n" + repeated(131074, "0 ") + "7\n131075 1\n2 1\n131075 131075\n", "7"},
      {"tips_sorted", "3\n2147483647 0\n-2147483648 0\n1073741824 1073741823\n", "2"},
  };
  for (const auto& c : cases) {
    const programs::Program* program = programs::find_program(c.program);
    // Shows that the input is within the named program's contract before the answer is compared;
    // reference_answer itself takes only the task. The messages cut the input to 200 characters
    // because some cases run to about a million bytes.
    ASSERT_FALSE(check::validate(program->task, c.input, program).fault) << c.input.substr(0, 200);
    EXPECT_EQ(check::reference_answer(program->task, c.input), c.answer) << c.input.substr(0, 200);
  }
  std::string many = "2000000\n";
  // The first 1,500,000 values of i give different sums, from -749983 to 750016. The last 500,000
  // start over at -750000 and repeat sums already seen, so 1,500,000 remain.
  for (int i = 0; i < 2000000; ++i) many += std::to_string(i % 1500000 - 750000) + " 17\n";
  EXPECT_EQ(check::reference_answer(Task::tips, many), "1500000");
}

// Every input form keeps the input inside the contract of every program that holds the canonical
// text, and outside that of every other (the zentrofa length bound decides for one program), with
// the same may-give-up verdict; the reference answers it the same. The inputs hold
// counts and values of 8 and more, whose reading as octal differs.
TEST(Judges, TakeEveryInputFormAsTheCanonicalText) {
  tools::Random random(kSeed + 3);
  for (int t = 0; t < 30; ++t) {
    std::vector<models::buckets::Item> items(static_cast<std::size_t>(random.between(0, 12)));
    for (auto& item : items) item = {static_cast<int>(random.between(1, 3)), static_cast<int>(random.between(1, 3))};
    std::vector<models::buckets::Operation> ops(static_cast<std::size_t>(random.between(0, 12)));
    for (auto& op : ops) op = {static_cast<int>(random.between(1, 3)), static_cast<int>(random.between(1, 3))};
    std::vector<std::pair<int64_t, int64_t>> pairs(static_cast<std::size_t>(random.between(0, 12)));
    for (auto& [a, b] : pairs) a = random.between(-1000, 1000), b = random.between(-1000, 1000);
    // Unlike the other lists this one has at least one entry, so the ranges below always have a
    // position to refer to.
    std::vector<int64_t> values(static_cast<std::size_t>(random.between(1, 12)));
    for (auto& v : values) v = random.between(-1000, 1000);
    std::vector<models::kettrix::Range> ranges(static_cast<std::size_t>(random.between(0, 12)));
    for (auto& range : ranges) range = {random.between(1, static_cast<int64_t>(values.size())), random.between(1, static_cast<int64_t>(values.size()))};
    const int64_t goal = random.between(0, 1000);
    // The zentrofa text carries a second token, the length bound, so that zentrofa_sampler can
    // accept some of the goals and refuse others. Both outcomes must survive the change of form.
    const std::pair<Task, std::string> canonical[] = {
        {Task::buckets, models::buckets::input_of(items, ops)},
        {Task::zentrofa, std::to_string(goal) + " " + std::to_string(random.between(0, 30)) + "\n"},
        {Task::tips, models::tips::input_of(pairs)},
        {Task::kettrix, models::kettrix::input_of(values, ranges)},
    };
    for (const auto& [task, text] : canonical)
      for (std::string_view form : gen::kForms) {
        // One rewritten text serves all programs of the task, so a difference between their
        // verdicts cannot come from different random choices.
        const std::string formed = gen::reform(text, form, random);
        for (const programs::Program* program : programs::programs_of(task)) {
          const check::Contract before = check::validate(task, text, program), after = check::validate(task, formed, program);
          // Compares only whether there is a fault, not its words.
          EXPECT_EQ(after.fault.has_value(), before.fault.has_value()) << program->name << ", " << form << ":\n" << formed;
          EXPECT_EQ(after.may_give_up, before.may_give_up) << program->name << ", " << form << ":\n" << formed;
        }
        // reference_answer throws for zentrofa, and for the other tasks it is asked only about
        // inputs within the principal program's contract.
        if (task != Task::zentrofa && !check::validate(task, text).fault) {
          EXPECT_EQ(check::reference_answer(task, formed), check::reference_answer(task, text)) << form << ":\n" << formed;
        }
      }
  }
}

TEST(Reference, RefusesZentrofaWhichHasNoUniqueAnswer) {
  EXPECT_THROW(check::reference_answer(Task::zentrofa, "5"), std::invalid_argument);
}

// ---- the validator ------------------------------------------------------------------------------

constexpr const char* kValid = "valid";
// Both constants share the expected column with the fault texts, so they must differ from every
// message the validator can give.
constexpr const char* kMayGiveUp = "valid, may give up";

// One row of the validator table, not to be confused with check::Verdict, which judges answers.
// verdict_of reduces what the validator returns to a single string, and that string is compared
// with expected.
struct Verdict {
  Task task;
  const char* program;  // nullptr: the task's principal program
  std::string input;
  std::string expected;  // kValid, kMayGiveUp or the fault
};

std::string verdict_of(const Verdict& v) {
  const check::Contract c = check::validate(v.task, v.input, v.program ? programs::find_program(v.program) : nullptr);
  // A fault comes first: may_give_up is looked at only for an input inside the contract.
  return c.fault ? *c.fault : c.may_give_up ? kMayGiveUp : kValid;
}

// A complete buckets input with no operations, all items in bucket 1 and of colour 1: items(2) is
// "2 0\n1 1 \n1 1 \n". Both lists have to be there for the input to count as valid, so a row at
// full capacity cannot do with the counts alone.
std::string items(int n) { return std::to_string(n) + " 0\n" + repeated(n, "1 ") + "\n" + repeated(n, "1 ") + "\n"; }

// A row expects the first fault in reading order: "56 0" is refused for its n although both lists
// are missing too. This is also how a huge capacity is tested with a few bytes: if the count is
// accepted, the fault is the early end of the file, and if it is not, the fault is the count
// itself.
TEST(Validator, GivesEachProgramsVerdictInItsWords) {
  // One character more than the 40 that a message shows of a token, so it must appear cut and
  // followed by "...".
  const std::string forty_one(41, 'x');
  // The sampler rows rest on runs of one letter. In a run of k, position i has prefix value i and
  // Z-value k - i, so 4 letters score 1*3 + 2*2 + 3*1 = 10, while 2, 3 and 8 letters score 1, 4
  // and 84. In the row with the zero byte, the explicit length 9 keeps the text from ending at
  // that byte, and the split literal keeps the 2 after it from being read as part of the octal
  // escape.
  const Verdict table[] = {
      // buckets: capacities 55 and 57, each field in order, each list's end.
      {Task::buckets, nullptr, items(55), kValid},
      {Task::buckets, nullptr, items(56), "n 56 is outside 0..55"},
      {Task::buckets, "buckets_keyset", "56 0", "n 56 is outside 0..55"},
      {Task::buckets, "buckets_gridset", items(57), kValid},
      {Task::buckets, "buckets_gridset", "58 0", "n 58 is outside 0..57"},
      {Task::buckets, nullptr, "", "the file ends before n"},
      {Task::buckets, nullptr, "2", "the file ends before m"},
      {Task::buckets, nullptr, "2 -1", "m -1 is outside 0..2147483647"},
      {Task::buckets, nullptr, "2 1\n1", "the file ends after 1 of 2 buckets"},
      {Task::buckets, nullptr, "3 1\n1 2 7\n1 2 3\n1 2\n", "item 3: bucket 7 is outside 1..3"},
      {Task::buckets, nullptr, "1 0\n1\n", "the file ends after 0 of 1 colour"},
      {Task::buckets, nullptr, "1 0\n1\n0\n", "item 1: colour 0 is outside 1..3"},
      {Task::buckets, nullptr, "1 0\n1\n4294967297", "item 1: colour 4294967297 does not fit 32 bits"},
      {Task::buckets, nullptr, std::string("1 0\n1\n1\0" "2", 9), "item 1: colour \"1\\x002\" is not a decimal integer"},
      {Task::buckets, nullptr, "1 2\n1\n2\n1 2\n2", "the file ends after 1 of 2 operations"},
      {Task::buckets, nullptr, "1 2\n1\n2\n1 2\n2 4\n", "operation 2: bucket 4 is outside 1..3"},
      {Task::buckets, nullptr, "0 2147483647", "the file ends after 0 of 2147483647 operations"},
      {Task::buckets, nullptr, "+007abc 0", "n \"+007abc\" is not a decimal integer"},
      {Task::buckets, nullptr, "-", "n \"-\" is not a decimal integer"},
      {Task::buckets, nullptr, "+000 -0 text after the last field", kValid},
      {Task::buckets, nullptr, forty_one, "n \"" + std::string(40, 'x') + "...\" is not a decimal integer"},
      {Task::buckets, nullptr, "1" + std::string(40, '0'), "n " + std::string("1") + std::string(39, '0') + "... does not fit 32 bits"},
      // zentrofa: the goal in 64 bits; the length bound read by the sampler alone.
      {Task::zentrofa, nullptr, "", "the file ends before the goal"},
      {Task::zentrofa, nullptr, "9223372036854775807", kValid},
      {Task::zentrofa, nullptr, "9223372036854775808", "the goal 9223372036854775808 does not fit 64 bits"},
      {Task::zentrofa, nullptr, "-5", "the goal -5 is negative: no string has a negative score"},
      {Task::zentrofa, "zentrofa_bisect", "-9223372036854775808", "the goal -9223372036854775808 is negative: no string has a negative score"},
      {Task::zentrofa, "zentrofa_bisect", "-9223372036854775809", "the goal -9223372036854775809 does not fit 64 bits"},
      {Task::zentrofa, nullptr, "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001", kValid},
      {Task::zentrofa, "zentrofa_greedy_100", "100", kValid},
      {Task::zentrofa, "zentrofa_greedy_100", "101", "the goal 101 is outside 0..100"},
      {Task::zentrofa, "zentrofa_greedy_100k", "100000 junk", kValid},
      {Task::zentrofa, "zentrofa_greedy_100k", "100001", "the goal 100001 is outside 0..100000"},
      {Task::zentrofa, "zentrofa_greedy", "5 x", kValid},
      {Task::zentrofa, "zentrofa_sampler", "5 x", "the length bound \"x\" is not a decimal integer"},
      {Task::zentrofa, "zentrofa_sampler", "5 2147483648", "the length bound 2147483648 does not fit 32 bits"},
      {Task::zentrofa, "zentrofa_sampler", "-5 10", "the goal -5 is negative: no string has a negative score"},
      {Task::zentrofa, "zentrofa_sampler", "0", kValid},
      {Task::zentrofa, "zentrofa_sampler", "0 -7", kValid},
      {Task::zentrofa, "zentrofa_sampler", "5", "the goal 5 needs at least 2 letters, but the length bound is 0"},
      {Task::zentrofa, "zentrofa_sampler", "1 1", "the goal 1 needs at least 2 letters, but the length bound is 1"},
      {Task::zentrofa, "zentrofa_sampler", "10 4", kValid},  // 'a' x 4: the highest score of 4 letters
      {Task::zentrofa, "zentrofa_sampler", "11 4", "the goal 11 is above 10, the highest score of 4 letters"},
      {Task::zentrofa, "zentrofa_sampler", "11 5", kMayGiveUp},   // blocks 10 + 1 take 6 letters
      {Task::zentrofa, "zentrofa_sampler", "100 19", kValid},     // blocks 84 + 10 + 4 + 1 + 1 take 19
      {Task::zentrofa, "zentrofa_sampler", "100 18", kMayGiveUp},
      {Task::zentrofa, "zentrofa_sampler", "9223372036854775807 2147483647", kMayGiveUp},  // past 100,009 letters
      // tips: capacities 2^30 - 1 and 2^31 - 1 by a count with a short file; sums within 32 bits.
      {Task::tips, nullptr, "1073741823", "the file ends after 0 of 1073741823 pairs"},
      {Task::tips, nullptr, "1073741824", "n 1073741824 is outside 0..1073741823"},
      {Task::tips, "tips_quadratic", "1073741824", "n 1073741824 is outside 0..1073741823"},
      {Task::tips, "tips_set", "1073741824", "the file ends after 0 of 1073741824 pairs"},
      {Task::tips, "tips_set", "2147483647 1 2", "the file ends after 1 of 2147483647 pairs"},
      {Task::tips, "tips_set", "2147483648", "n 2147483648 does not fit 32 bits"},
      {Task::tips, nullptr, "-1", "n -1 is outside 0..1073741823"},
      {Task::tips, nullptr, "1\n1", "the file ends after 0 of 1 pair"},
      {Task::tips, nullptr, "1\n1 x", "pair 1: b \"x\" is not a decimal integer"},
      {Task::tips, nullptr, "2\n2147483647 0\n-2147483648 0\n", kValid},
      {Task::tips, nullptr, "1\n2147483647 1", "pair 1: the sum 2147483647 + 1 = 2147483648 is outside -2147483648..2147483647"},
      {Task::tips, "tips_set", "2\n0 0\n-2147483648 -1", "pair 2: the sum -2147483648 + -1 = -2147483649 is outside -2147483648..2147483647"},
      // kettrix: capacities 100,498 / 131,075 / 100,499 by a count with a short file; positions.
      {Task::kettrix, nullptr, "100498 0", "the file ends after 0 of 100498 values"},
      {Task::kettrix, nullptr, "100499 0", "n 100499 is outside 0..100498"},
      {Task::kettrix, "kettrix_naive", "100499 0", "the file ends after 0 of 100499 values"},
      {Task::kettrix, "kettrix_naive", "100500 0", "n 100500 is outside 0..100499"},
      {Task::kettrix, "kettrix_segtree", "131075 0", "the file ends after 0 of 131075 values"},
      {Task::kettrix, "kettrix_segtree", "131076 0", "n 131076 is outside 0..131075"},
      {Task::kettrix, nullptr, "1", "the file ends before q"},
      {Task::kettrix, nullptr, "2 -1", "q -1 is outside 0..2147483647"},
      {Task::kettrix, nullptr, "1 0\n+007", kValid},
      {Task::kettrix, nullptr, "1 0\n9223372036854775807", "value 1: 9223372036854775807 does not fit 32 bits"},
      {Task::kettrix, nullptr, "3 1\n1 2 3\n3 1\n", kValid},  // reversed: covers nothing
      {Task::kettrix, nullptr, "3 1\n1 2 3\n0", "range 1: position 0 is outside 1..3"},
      {Task::kettrix, nullptr, "3 1\n1 2 3\n1 4", "range 1: position 4 is outside 1..3"},
      {Task::kettrix, nullptr, "0 1\n1 1", "range 1: position 1 is outside 1..0"},
      {Task::kettrix, nullptr, "2 1\n5 6\n1 -", "range 1: r \"-\" is not a decimal integer"},
      {Task::kettrix, nullptr, "3 2\n1 2 3\n1 2\n2", "the file ends after 1 of 2 ranges"},
  };
  // EXPECT_EQ lets the loop go on, so one run reports every row that differs.
  for (const Verdict& v : table)
    EXPECT_EQ(verdict_of(v), v.expected) << programs::task_name(v.task) << " " << (v.program ? v.program : "(principal)")
                                         << ", input \"" << v.input.substr(0, 80) << "\"";
}

TEST(Validator, RefusesAProgramOfAnotherTask) {
  // The input "0" would be valid for tips, so the exception can come only from the mismatch
  // between task and program.
  EXPECT_THROW(check::validate(Task::tips, "0", programs::find_program("kettrix_diff")), std::invalid_argument);
}

// ---- the command-line tools ---------------------------------------------------------------------

struct ToolRun {
  // The exit status, or -1 when the command did not end by exiting.
  int status;
  std::string out, err;
};

// Runs a tool of TOOL_DIR with `arguments` (already quoted for the shell) and collects its output.
ToolRun run_tool(const std::string& tool, const std::string& arguments) {
  // The process id keeps test processes that run at the same time out of each other's folders.
  const fs::path folder = fs::temp_directory_path() / ("check_test." + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string command = std::string(TOOL_DIR) + "/" + tool + " " + arguments + " >" + (folder / "out").string() +
                              " 2>" + (folder / "err").string();
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, which has to be unpacked before it can be compared with 0,
  // 1 or 2. Both output files are read here, before the folder is removed.
  ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(folder / "out"), read_file(folder / "err")};
  fs::remove_all(folder);
  return run;
}

// A file in the test's own temporary folder, kept until the test ends.
class Files : public ::testing::Test {
 protected:
  // The folder has to exist before file() is called, because opening a stream for writing creates
  // the file but not its folder.
  void SetUp() override { fs::create_directories(folder_); }
  void TearDown() override { fs::remove_all(folder_); }
  std::string file(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so a tool started afterwards
    // finds all the bytes. A second call with the same name replaces the earlier content.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return (folder_ / name).string();
  }
  // The name must differ from the folder of run_tool, which deletes its own after each run; with a
  // shared one the input files would vanish after the first tool call.
  fs::path folder_ = fs::temp_directory_path() / ("check_test_files." + std::to_string(::getpid()));
};

using ValidateTool = Files;

TEST_F(ValidateTool, ExitsZeroOneOrTwo) {
  const std::string valid = file("valid.in", "3 1\n1 2 3\n3 1\n");
  const std::string bad = file("bad.in", "3 1\n1 2 3\n0 1\n");
  // Valid for the principal program, which needs only the goal. For zentrofa_sampler the missing
  // bound counts as 0, and a goal of 5 cannot be reached without letters, so the same file gives
  // both status 0 and status 1 below.
  const std::string sampler = file("zentrofa.in", "5");
  // Status 1 is for an input that breaks the contract. Status 2 is for a call that cannot be
  // carried out: no file named, an unknown task, program or flag, a program of another task, a
  // missing file or a folder in place of a file.
  const struct {
    std::string arguments;
    int status;
    std::string out;  // exact standard output; with status 2, standard error must hold one line
  } cases[] = {
      {"kettrix " + valid, 0, valid + ": valid\n"},
      {"kettrix " + bad, 1, bad + ": range 1: position 0 is outside 1..3\n"},
      {"kettrix " + bad + " --program kettrix_segtree", 1, bad + ": range 1: position 0 is outside 1..3\n"},
      {"zentrofa " + sampler, 0, sampler + ": valid\n"},
      {"zentrofa --program zentrofa_sampler " + sampler, 1,
       sampler + ": the goal 5 needs at least 2 letters, but the length bound is 0\n"},
      {"kettrix", 2, ""},
      {"sorting " + valid, 2, ""},
      {"kettrix " + valid + " --program kettrix_fast", 2, ""},
      {"tips " + valid + " --program kettrix_diff", 2, ""},
      {"kettrix " + (folder_ / "missing.in").string(), 2, ""},
      {"kettrix " + folder_.string(), 2, ""},
      {"kettrix " + valid + " --fast", 2, ""},
  };
  for (const auto& c : cases) {
    const ToolRun run = run_tool("validate", c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.out, c.out) << c.arguments;
    if (c.status == 2) {
      // Counting line ends also catches a message without a final one, which would give 0.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.arguments << ": " << run.err;
    }
  }
}

TEST(Tools, HelpExplainsEveryFlag) {
  const struct {
    const char* tool;
    std::vector<std::string> flags;
  } cases[] = {{"validate", {"--program", "--help", "TASK", "FILE"}}, {"zentrofa_check", {"--bounded", "--help", "INPUT", "OUTPUT"}}};
  for (const auto& c : cases) {
    const ToolRun run = run_tool(c.tool, "--help");
    EXPECT_EQ(run.status, 0) << c.tool;
    // Help that was asked for belongs on standard output, so standard error must stay empty.
    EXPECT_EQ(run.err, "") << c.tool;
    for (const std::string& flag : c.flags) EXPECT_NE(run.out.find(flag), std::string::npos) << c.tool << " " << flag;
  }
}

using ZentrofaCheck = Files;

TEST_F(ZentrofaCheck, BoundedTakesAMissingLengthBoundAsZero) {
  // The answer "aa" scores 1 * 1 = 1, which meets the goal in both rows that use it. Only the
  // bound makes the difference: it is 0 when missing, which two letters exceed, and 2 in the last
  // row.
  const struct {
    std::string input, output;
    int status;
  } cases[] = {
      {"0", "\n", 0},     // the empty answer fits a bound of 0
      {"1", "aa\n", 1},   // two letters do not
      {"1 2", "aa\n", 0},
  };
  for (const auto& c : cases) {
    // Each round overwrites the same two files. Their names differ, so it does not matter which of
    // the two calls to file() runs first.
    const ToolRun run = run_tool("zentrofa_check", file("in", c.input) + " " + file("out", c.output) + " --bounded");
    EXPECT_EQ(run.status, c.status) << c.input << " / " << c.output << ": " << run.out << run.err;
  }
}


// The tokens an answer is judged by (a person's answer, compared token by token): split at every
// white-space byte the readers take and at nothing else, so that extra tokens, a missing one and
// an answer of white space alone all show in the list. A NUL or a non-breaking byte is no space.
TEST(Tokens, SplitAtEveryWhiteSpaceByteAndNothingElse) {
  const struct {
    std::string text;
    std::vector<std::string> tokens;
  } rows[] = {
      {"", {}},
      {" \t\n\v\f\r", {}},
      {"7", {"7"}},
      {"7 0\n", {"7", "0"}},
      {"\v-3\f\f+4\r\n\t", {"-3", "+4"}},
      {std::string("1\0" "2 x\xa0y", 7), {std::string("1\0" "2", 3), "x\xa0y"}},
  };
  for (const auto& row : rows) {
    std::vector<std::string> got;
    for (std::string_view token : check::tokens_of(row.text)) got.emplace_back(token);
    EXPECT_EQ(got, row.tokens) << "\"" << row.text << "\"";
  }
}

}  // namespace
