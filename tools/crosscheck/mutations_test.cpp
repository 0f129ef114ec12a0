// The scheduled rows of the malformed stream: test k < scheduled_mutation_count(task) of each task's
// stream takes row k, and each row breaks its source where it says, as the validator words it
// ("range 5: position 7 is outside 1..6" for the last range's r at n + 1). Sources are the small
// valid inputs the stream mutates, many with no records at all.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "levels.h"
#include "mutations.h"
#include "programs.h"
#include "validate.h"

namespace {

using programs::Task;
using xc::Change;
using xc::Where;

std::vector<std::string> tokens_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

// The first fault any program of the task must refuse the text for (the principal's first).
std::optional<std::string> first_fault(Task task, const std::string& text) {
  for (const programs::Program* p : programs::programs_of(task))
    if (auto fault = check::validate(task, text, p).fault) return fault;
  return std::nullopt;
}

// The record a list kind's fault names first ("range 3: ...", "item 2: colour ..."), and the token
// that holds that list's count.
std::string record_of(std::string_view kind) { return std::string(kind.substr(0, kind.find(' '))); }
std::size_t count_token_of(std::string_view kind) { return kind == "operation bucket" || kind.rfind("range", 0) == 0 ? 1 : 0; }

TEST(ScheduledMutations, OpenEachMalformedStreamAndBreakTheInputWhereTheySay) {
  for (Task task : programs::kTasks) {
    const auto rows = xc::scheduled_mutations(task);
    ASSERT_EQ(xc::scheduled_mutation_count(task), static_cast<long>(rows.size()));
    std::set<std::tuple<std::string, int, int, char, int>> seen;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const xc::Scheduled& row = rows[k];
      EXPECT_TRUE(seen.emplace(std::string(row.kind), static_cast<int>(row.where), static_cast<int>(row.change), row.byte, row.length).second)
          << "row " << k << " twice";
      const bool is_list = row.kind != "n" && row.kind != "m" && row.kind != "q" && row.kind.rfind("the ", 0) != 0;
      for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const std::string source = xc::generate(xc::malformed_source_params(task, seed * 7919 + k, static_cast<long>(k)));
        tools::Random random(seed);
        std::string what;
        const std::string text = xc::mutate(task, source, random, what, static_cast<long>(k));
        const std::string shown = std::string(programs::task_name(task)) + " row " + std::to_string(k) + " (" + what + "):\n" + text;
        const std::optional<std::string> fault = first_fault(task, text);
        ASSERT_TRUE(fault) << shown;
        const std::vector<std::string> t = tokens_of(text);
        ASSERT_FALSE(t.empty()) << shown;
        if (is_list) {
          // The record the fault names is the first, one strictly inside, or the last of its list.
          const std::string record = record_of(row.kind);
          ASSERT_EQ(fault->rfind(record + " ", 0), 0u) << *fault << "\n" << shown;
          const long named = std::stol(fault->substr(record.size() + 1));
          const long records = std::stol(t[count_token_of(row.kind)]);
          ASSERT_GE(records, 3) << shown;
          if (row.where == Where::first) {
  EXPECT_EQ(named, 1) << *fault << "\n" << shown;
}
          if (row.where == Where::middle) {
  EXPECT_TRUE(named > 1 && named < records) << *fault << "\n" << shown;
}
          if (row.where == Where::last) {
  EXPECT_EQ(named, records) << *fault << "\n" << shown;
}
        }
        const std::string& last = t.back();
        const bool last_kind = row.kind == "operation bucket" || row.kind == "pair" || row.kind == "range r";
        switch (row.change) {
          case Change::glued: {
            EXPECT_NE(fault->find("\" is not a decimal integer"), std::string::npos) << *fault << "\n" << shown;
            if (row.where == Where::last && last_kind) {
  EXPECT_NE(fault->find("\"" + last + "\""), std::string::npos) << *fault << "\n" << shown;
}
            break;
          }
          case Change::one_more: {
            // With the count one less, the principal program takes the input.
            std::vector<std::string> fixed = t;
            std::string& count = fixed[row.kind == "m" || row.kind == "q" ? 1 : 0];
            count = std::to_string(std::stoll(count) - 1);
            std::string joined;
            for (const std::string& token : fixed) joined += token + "\n";
            EXPECT_FALSE(check::validate(task, joined).fault) << shown;
            break;
          }
          case Change::then_malformed:
          case Change::then_missing: {
            // The fault is the first one, the value out of range; with that token made valid, the
            // second is what is wrong (zentrofa: the length bound is missing or glued).
            EXPECT_EQ(fault->find("is not a decimal integer"), std::string::npos) << *fault << "\n" << shown;
            EXPECT_EQ(fault->find("the file ends"), std::string::npos) << *fault << "\n" << shown;
            const std::size_t at = what.find("(token ");
            ASSERT_NE(at, std::string::npos) << shown;
            std::vector<std::string> fixed = t;
            fixed[std::stoul(what.substr(at + 7)) - 1] = row.kind == "pair" ? "0" : "1";
            std::string joined;
            for (const std::string& token : fixed) joined += token + "\n";
            const auto second = task == Task::zentrofa ? check::validate(task, joined, programs::find_program("zentrofa_sampler")).fault
                                                       : first_fault(task, joined);
            ASSERT_TRUE(second) << shown;
            if (row.change == Change::then_malformed) {
              EXPECT_NE(second->find("x\" is not a decimal integer"), std::string::npos) << *second << "\n" << shown;
            } else if (task != Task::zentrofa) {
              EXPECT_NE(second->find("the file ends"), std::string::npos) << *second << "\n" << shown;
            }
            break;
          }
          case Change::byte: {
            // The byte as the validator quotes it, inside the token's quotes.
            static const char hex[] = "0123456789abcdef";
            const auto b = static_cast<unsigned char>(row.byte);
            const std::string quoted = b >= 0x20 && b <= 0x7e ? std::string(1, row.byte) : std::string("\\x") + hex[b >> 4] + hex[b & 15];
            EXPECT_NE(fault->find("\" is not a decimal integer"), std::string::npos) << *fault << "\n" << shown;
            EXPECT_NE(fault->find(quoted), std::string::npos) << quoted << " in " << *fault << "\n" << shown;
            EXPECT_NE(text.find(row.byte), std::string::npos) << shown;
            break;
          }
          case Change::long_token: {
            // The token as the validator quotes it: its first 40 bytes, then "..." when it is longer.
            const std::size_t at = what.find("(token ");
            ASSERT_NE(at, std::string::npos) << shown;
            const std::string token = t.at(std::stoul(what.substr(at + 7)) - 1);
            EXPECT_EQ(token.size(), static_cast<std::size_t>(row.length)) << shown;
            const std::string quoted = token.substr(0, 40) + (token.size() > 40 ? "..." : "");
            EXPECT_NE(fault->find(row.byte == '9' ? " " + quoted + " does not fit " : "\"" + quoted + "\" is not a decimal integer"), std::string::npos)
                << *fault << "\n" << shown;
            break;
          }
          case Change::below:
          case Change::above: {
            const bool up = row.change == Change::above;
            if (task == Task::kettrix) {
              const std::string value = up ? std::to_string(std::stol(t[0]) + 1) : "0";
              EXPECT_NE(fault->find(": position " + value + " is outside 1.." + t[0]), std::string::npos) << *fault << "\n" << shown;
              if (row.where == Where::last && last_kind) {
  EXPECT_EQ(last, value) << shown;
}
            } else if (task == Task::buckets) {
              EXPECT_NE(fault->find(std::string(row.kind.substr(row.kind.find(' ') + 1)) + " " + (up ? "4" : "0") + " is outside 1..3"),
                        std::string::npos) << *fault << "\n" << shown;
              if (row.where == Where::last && last_kind) {
  EXPECT_EQ(last, up ? "4" : "0") << shown;
}
            } else if (task == Task::tips) {
              EXPECT_NE(fault->find(up ? "= 2147483648 is outside" : "= -2147483649 is outside"), std::string::npos) << *fault << "\n" << shown;
            } else {
              // The program that reads N finds the goal one above the highest score of N letters.
              const __int128 n = std::stoll(t[1]);
              const std::string highest = std::to_string(static_cast<long long>((n - 1) * n * (n + 1) / 6));
              EXPECT_EQ(check::validate(task, text, programs::find_program("zentrofa_sampler")).fault,
                        "the goal " + std::to_string(std::stoll(highest) + 1) + " is above " + highest + ", the highest score of " + t[1] + " letters")
                  << shown;
            }
            break;
          }
        }
      }
    }
  }
}

// Row 0 of kettrix, on an input that needs no widening: the last range's r, the file's last token,
// becomes n + 1; nothing else changes.
TEST(ScheduledMutations, PutNPlusOneAtTheLastRangesR) {
  std::string what;
  tools::Random random(5);
  EXPECT_EQ(xc::mutate(Task::kettrix, "3 3\n5 6 7\n1 3\n2 2\n3 1\n", random, what, 0), "3 3\n5 6 7\n1 3\n2 2\n3 4\n") << what;
}

}  // namespace

// Reports name each scheduled row by its label ("what the tests reached", the report page), so two
// rows of a task must never share one. Regression: the labels were read from a table of four words
// indexed by the kind of change; the double-fault and byte rows read past its end.
TEST(ScheduledMutations, HaveOneLabelEachThatSaysWhatTheyChange) {
  for (Task task : {Task::buckets, Task::zentrofa, Task::tips, Task::kettrix}) {
    std::set<std::string> labels;
    for (const xc::Scheduled& row : xc::scheduled_mutations(task)) {
      const std::string label = xc::scheduled_label(row);
      EXPECT_TRUE(labels.insert(label).second) << "two rows labelled " << label;
      EXPECT_EQ(label.rfind(std::string(row.kind) + ", ", 0), 0u) << label;
    }
  }
  EXPECT_EQ(xc::scheduled_label({"pair", Where::first, Change::then_missing}), "pair, first: out of range, then the file ends");
  EXPECT_EQ(xc::scheduled_label({"value", Where::middle, Change::byte, '\x7f'}), "value, middle: the byte \\x7f");
  EXPECT_EQ(xc::scheduled_label({"range r", Where::last, Change::above}), "range r, last: one above");
}

// Every row of the weighted table comes up in a short run: the malformed tests right after the
// schedule take each row of weight above 0 once, whatever the seed, so that a rare row (CRLF line
// ends, a NUL byte: weight 1 of 39) is never left to the draws. A default run (55 s, at a load of
// 30 on 15 CPUs) made 81 to 162 random malformed tests a task: drawn by weight alone, such a row
// is missed in about one kettrix run of eight. A row whose weight were 0 is never drawn: this fails.
TEST(RandomMutations, EveryWeightedRowIsDrawnRightAfterTheSchedule) {
  const std::vector<xc::WeightedMutation> table = xc::weighted_mutations();
  for (Task task : programs::kTasks)
    for (const std::uint64_t seed : {std::uint64_t{20261217}, std::uint64_t{7}}) {
      std::set<std::string> drawn;
      const long first = xc::scheduled_mutation_count(task);
      for (long k = first; k < first + static_cast<long>(table.size()); ++k) {
        const std::string source = xc::generate(xc::malformed_source_params(task, tools::mix_seed(seed, static_cast<std::uint64_t>(k)), k));
        tools::Random random(tools::mix_seed(seed, 99 + static_cast<std::uint64_t>(k)));
        std::string what;
        std::string_view row;
        const std::string text = xc::mutate(task, source, random, what, k, &row);
        drawn.emplace(row);
        if (row == "CRLF line ends") {
          EXPECT_NE(text.find("\r\n"), std::string::npos) << what;
        }
      }
      for (const xc::WeightedMutation& m : table)
        EXPECT_TRUE(drawn.count(std::string(m.name))) << programs::task_name(task) << ", seed " << seed << ": \"" << m.name << "\" never drawn";
    }
}
