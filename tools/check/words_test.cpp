// The validator against the programs themselves: every program of every task runs a table of
// malformed inputs and a few hundred seeded mutations of small valid inputs, and does exactly what
// check::validate says of it. A fault F means status 1 and the one line "PROGRAM: TASK.in: F" on
// standard error (or, for the zentrofa faults a program meets at a documented assertion, SIGABRT
// naming it); no fault means status 0 and a silent standard error (the sampler may also give up
// with a refusal when the verdict says so). Each mismatch prints the input, its bytes escaped.
//
// Cost: about 370 runs per program, 17 programs, a few at a time; a sanitized build samples 40
// mutations per task instead of 300.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "programs.h"
#include "random.h"
#include "support.h"
#include "validate.h"

namespace {

using programs::Program;
using programs::Task;

constexpr std::uint64_t kSeed = 20261218;
constexpr int kMutations = support::kSanitized ? 40 : 300;

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string repeated(int times, const std::string& piece) {
  std::string text;
  for (int k = 0; k < times; ++k) text += piece;
  return text;
}

// The input as a failure message shows it: printable bytes as they are, line ends kept, every
// other byte as \xNN; cut after 400 bytes.
std::string escaped(const std::string& input) {
  std::string text;
  for (std::size_t i = 0; i < input.size() && i < 400; ++i) {
    const auto byte = static_cast<unsigned char>(input[i]);
    if ((byte >= 0x20 && byte <= 0x7e) || byte == '\n') {
      text += static_cast<char>(byte);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      text += hex;
    }
  }
  if (input.size() > 400) text += "... (" + std::to_string(input.size()) + " bytes)";
  return text;
}

// ---- The inputs: a table per task, then mutations of small valid inputs ----------------------

// Malformed inputs, and a few valid ones at the edges; each program of the task judges each one.
std::vector<std::string> table_of(Task task) {
  const std::string x41(41, 'x'), wide = "1" + std::string(40, '0'), nul("\0", 1);
  const auto items = [](int n) { return std::to_string(n) + " 0\n" + repeated(n, "1 ") + "\n" + repeated(n, "2 ") + "\n"; };
  switch (task) {
    case Task::buckets:
      return {"", " \n\t", "2", "2 -1", "2 1\n1", "3 1\n1 2 7\n1 2 3\n1 2\n", "1 0\n1\n", "1 0\n1\n0\n",
              "1 0\n1\n4294967297", "1 0\n1\n1" + nul + "2", "1 2\n1\n2\n1 2\n2", "1 2\n1\n2\n1 2\n2 4\n",
              "0 2147483647", "2 2147483647\n1 1\n1 1\n3 1\n", "+007abc 0", "-", "+", "+000 -0 text after the last field",
              x41, wide, "55 0", "56 0", "57 0", "58 0", items(55), items(56), items(57), items(58), "0 0", "-1 0",
              "2147483648 0", "-2147483649 0", "\xff", nul, "1 1\n3\n1\n3 1\n", "1 1\n3\n1\n3 1 junk", "1 1\n3\n1\n3",
              "1 0\n-1\n1", "1 0\n3\n" + x41, "1 1\n1\n1\n1 " + wide, "1 1 1 1 1 1 1"};
    case Task::zentrofa:
      return {"", "\n", "9223372036854775807", "9223372036854775808", "-5", "-9223372036854775808",
              "-9223372036854775809", std::string(90, '0') + "1", "100", "101", "100000", "100001 junk", "5 x",
              "5 2147483648", "5 -2147483649", "-5 10", "0", "0 -7", "5", "1 1", "10 4", "11 4", "100 19", "5abc",
              "+", "-", "5" + nul, "x 5", "  7\r\n", "7 " + x41, "7 +", "20 -3", "20 " + wide, wide, x41 + " 5",
              "\xff", "+0 0", "-0", "1 2 junk", "4 3 2 1", "10000000000", "10000000001 100009"};
    case Task::tips:
      return {"", "1073741823", "1073741824", "2147483647", "2147483647 1 2", "2147483648", "-1", "1\n1",
              "1\n1 x", "2\n2147483647 0\n-2147483648 0\n", "1\n2147483647 1", "2\n0 0\n-2147483648 -1",
              "1\n-2147483648 -2147483648", "0", "0 garbage", "3\n1 2\n3 4\n5", "1\n-2147483649 0", "1\n1 1.0",
              "1\n" + x41 + " 1", "1\n1 " + wide, "+1 -0 +0", "-", "1" + nul, "2\n1 1\n1 1\n1 1"};
    case Task::kettrix:
      return {"", "100498 0", "100499 0", "100500 0", "131075 0", "131076 0", "1", "2 -1", "1 0\n+007",
              "1 0\n9223372036854775807", "3 1\n1 2 3\n3 1\n", "3 1\n1 2 3\n0", "3 1\n1 2 3\n1 4", "0 1\n1 1",
              "2 1\n5 6\n1 -", "3 2\n1 2 3\n1 2\n2", "2 0\n1 abc", "2 0\n1", "0 0", "0 2147483647", "0 2147483648",
              "2 1\n1 2\n2 1 extra", "1 1\n2147483647\n1 1", "1 1\n-2147483648\n1 1", "2 1\n1 2\n" + x41,
              "1 0\n" + wide, "1 1\n1\n1" + nul, "-1 0", "1 -1", "\xff 0"};
  }
  return {};
}

// White space of every kind between tokens.
const std::vector<std::string>& blanks() {
  static const std::vector<std::string> list = {" ", " ", "\n", "\t", "\r\n", "\v", "\f", "  \n "};
  return list;
}

std::string joined(const std::vector<std::string>& tokens, tools::Random& random) {
  std::string text = random.chance(1, 8) ? random.pick(blanks()) : "";
  for (std::size_t i = 0; i < tokens.size(); ++i) text += (i == 0 ? "" : random.pick(blanks())) + tokens[i];
  if (random.chance(1, 2)) text += "\n";
  return text;
}

std::string number(std::int64_t value) { return std::to_string(value); }

// A small valid input of `task`, as tokens.
std::vector<std::string> seed_tokens(Task task, tools::Random& random) {
  std::vector<std::string> tokens;
  const auto add = [&](std::int64_t lo, std::int64_t hi) { tokens.push_back(number(random.between(lo, hi))); };
  switch (task) {
    case Task::buckets: {
      const std::int64_t n = random.between(0, 4), m = random.between(0, 4);
      tokens = {number(n), number(m)};
      for (std::int64_t k = 0; k < 2 * n + 2 * m; ++k) add(1, 3);
      break;
    }
    case Task::zentrofa:
      add(0, random.chance(1, 4) ? 1000000 : 200);
      if (random.chance(3, 4)) add(0, 40);
      break;
    case Task::tips: {
      const std::int64_t n = random.between(0, 4);
      const bool extreme = random.chance(1, 3);
      tokens = {number(n)};
      for (std::int64_t k = 0; k < 2 * n; ++k) extreme ? add(INT32_MIN, INT32_MAX) : add(-5, 5);
      break;
    }
    case Task::kettrix: {
      const std::int64_t n = random.between(0, 4), q = n == 0 ? 0 : random.between(0, 4);
      tokens = {number(n), number(q)};
      for (std::int64_t k = 0; k < n; ++k) random.chance(1, 4) ? add(INT32_MIN, INT32_MAX) : add(-9, 9);
      for (std::int64_t k = 0; k < 2 * q; ++k) add(1, n);
      break;
    }
  }
  return tokens;
}

// Tokens that are wrong or at an edge in some field: not decimal integers, lone signs, too wide
// for 32 or 64 bits, longer than the 40 bytes a refusal shows, with a NUL or a \xff byte.
const std::vector<std::string>& odd_tokens() {
  static const std::vector<std::string> list = {
      "abc", "1.0", "0x1F", "12abc", "+", "-", "+-1", "--1", "1-", "2147483647", "2147483648", "-2147483648",
      "-2147483649", "4294967297", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
      "-9223372036854775809", "99999999999999999999999", "0", "-0", "+0", "+007", std::string(44, '0') + "3",
      std::string(41, 'x'), "1" + std::string(40, '0'), "-" + std::string(45, '9'), std::string("1\0" "2", 3),
      std::string(40, 'y'), std::string(45, '7') + "x", "\xff", std::string("\0", 1), "\x1c", "\x85", "\xa0",
      "-1", "-5", "1", "3", "4"};
  return list;
}

// Counts at and just past the capacities of the task's programs, and goals at their bounds.
std::vector<std::string> count_tokens(Task task) {
  switch (task) {
    case Task::buckets: return {"55", "56", "57", "58", "2147483647"};
    case Task::zentrofa: return {"100", "101", "100000", "100001", "10000000000", "100009", "20834208345500056"};
    case Task::tips: return {"1073741823", "1073741824", "2147483647"};
    case Task::kettrix: return {"100498", "100499", "100500", "131075", "131076", "2147483647"};
  }
  return {};
}

std::size_t index_below(std::size_t size, tools::Random& random) {
  return static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(size) - 1));
}

// One to three token edits of a valid input, then perhaps a cut anywhere or a stray byte.
std::string mutated(Task task, tools::Random& random) {
  std::vector<std::string> tokens = seed_tokens(task, random);
  const std::int64_t edits = random.between(1, 3);
  for (std::int64_t e = 0; e < edits; ++e) {
    const std::size_t at = tokens.empty() ? 0 : index_below(tokens.size(), random);
    switch (random.between(0, 6)) {
      case 0: if (!tokens.empty()) tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(at)); break;
      case 1: if (!tokens.empty()) tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(at), tokens[at]); break;
      case 2: if (!tokens.empty()) std::swap(tokens[at], tokens[index_below(tokens.size(), random)]); break;
      case 3: if (!tokens.empty()) tokens[at] = random.pick(odd_tokens()); break;
      case 4: tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(at), random.pick(odd_tokens())); break;
      case 5: if (!tokens.empty()) tokens[at] = number(random.between(-2, 5)); break;
      case 6:  // a leading count (n, m, q) or the goal at a capacity, often with too short a file
        if (!tokens.empty()) tokens[index_below(std::min<std::size_t>(2, tokens.size()), random)] = random.pick(count_tokens(task));
        break;
    }
  }
  std::string text = joined(tokens, random);
  if (!text.empty() && random.chance(1, 5)) text.resize(index_below(text.size(), random));
  if (random.chance(1, 8)) {
    const char byte = random.chance(1, 2) ? '\0' : '\xff';  // drawn before its place: the inputs of every seed depend on it
    text.insert(index_below(text.size() + 1, random), 1, byte);
  }
  return text;
}

std::vector<std::string> inputs_of(Task task) {
  std::vector<std::string> inputs = table_of(task);
  tools::Random random(tools::mix_seed(kSeed, static_cast<std::uint64_t>(task)));
  for (int k = 0; k < kMutations; ++k) inputs.push_back(mutated(task, random));
  return inputs;
}

// ---- What a program must do with an input ------------------------------------------------------

// The documented assertion a program meets for `fault` in place of a refusal, if any: a negative
// goal reaches "S == goal" in zentrofa_blocks and the greedy programs, a goal above a greedy
// program's bound reaches "goal <= BOUND".
std::optional<std::string> assertion_for(const Program& program, const std::string& fault) {
  for (std::string_view expression : program.assertion_list()) {
    if (expression == "S == goal" && fault.ends_with(" is negative: no string has a negative score"))
      return std::string(expression);
    if (expression == "goal <= " + std::to_string(program.capacity) &&
        fault.ends_with(" is outside 0.." + std::to_string(program.capacity)) && fault.starts_with("the goal "))
      return std::string(expression);
  }
  return std::nullopt;
}

// The goal of a zentrofa input the validator passed: its first token, a signed 64-bit integer.
std::int64_t goal_of(const std::string& input) {
  std::size_t start = 0;
  while (start < input.size() && is_white(input[start])) ++start;
  if (start < input.size() && input[start] == '+') ++start;
  std::int64_t goal = 0;
  std::from_chars(input.data() + start, input.data() + input.size(), goal);
  return goal;
}

// Whether a valid input is within what the program answers in reasonable time: the greedy programs
// with a cubic cost take goals up to 10^10 (their cost class), everything else here is small.
bool affordable(const Program& program, const std::string& input) {
  return program.cost != programs::Cost::greedy_cubic || goal_of(input) <= 10000000000;
}

// What `program` did with `input` against the validator's contract.
::testing::AssertionResult agrees(const Program& program, const check::Contract& contract, const runner::Result& r) {
  const std::string name(program.name), in = programs::input_name(program.task), out = programs::output_name(program.task);
  if (contract.fault) {
    if (auto expression = assertion_for(program, *contract.fault)) return support::asserted(r, *expression, out);
    auto refusal = support::refused(r, name, out);
    if (!refusal) return refusal;
    const std::string line = name + ": " + in + ": " + *contract.fault + "\n";
    if (r.standard_error != line) return ::testing::AssertionFailure() << "wrote " << r.standard_error;
    return ::testing::AssertionSuccess();
  }
  if (contract.may_give_up && r.exited_with(1) && r.standard_error.starts_with(name + ": " + in + ": "))
    return support::refused(r, name, out);
  if (!r.exited_with(0)) return ::testing::AssertionFailure() << r.how_it_ended() << ", stderr: " << r.standard_error;
  if (!r.standard_error.empty()) return ::testing::AssertionFailure() << "stderr not empty: " << r.standard_error;
  return ::testing::AssertionSuccess();
}

class Words : public ::testing::TestWithParam<const Program*> {};

TEST_P(Words, AreTheValidatorsWordsForEveryInput) {
  const Program& program = *GetParam();
  std::vector<std::string> inputs;
  std::vector<check::Contract> contracts;
  int faults = 0, skipped = 0;
  for (std::string& input : inputs_of(program.task)) {
    check::Contract contract = check::validate(program.task, input, &program);
    if (!contract.fault && !affordable(program, input)) {
      ++skipped;
      continue;
    }
    faults += contract.fault ? 1 : 0;
    inputs.push_back(std::move(input));
    contracts.push_back(std::move(contract));
  }
  const std::vector<runner::Result> results =
      support::run_all(std::string(program.name), programs::input_name(program.task), inputs);
  int mismatches = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const ::testing::AssertionResult agreed = agrees(program, contracts[i], results[i]);
    if (agreed) continue;
    if (++mismatches > 25) continue;  // the first 25 tell the story
    const check::Contract& c = contracts[i];
    ADD_FAILURE() << program.name << ", input:\n" << escaped(inputs[i]) << "\n(end of input)\nvalidator: "
                  << (c.fault ? *c.fault : c.may_give_up ? "valid, may give up" : "valid") << "\nprogram: "
                  << agreed.message();
  }
  EXPECT_EQ(mismatches, 0) << program.name << ": " << mismatches << " of " << inputs.size() << " runs disagree";
  // Both verdicts must have been put to the program, or the sweep proves nothing.
  EXPECT_GE(faults, 20) << program.name;
  EXPECT_GE(static_cast<int>(inputs.size()) - faults, 5) << program.name;
  std::printf("%s: %zu runs, %d faults, %d valid inputs skipped as too costly\n", std::string(program.name).c_str(),
              inputs.size(), faults, skipped);
}

std::vector<const Program*> every_program() {
  std::vector<const Program*> list;
  for (const Program& p : programs::kPrograms) list.push_back(&p);
  return list;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, Words, ::testing::ValuesIn(every_program()),
                         [](const ::testing::TestParamInfo<const Program*>& param) { return std::string(param.param->name); });

}  // namespace
