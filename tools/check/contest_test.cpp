// The contest's strict check and canonical form on tiny texts: what contest_fault accepts and the
// words of what it refuses, what canonical_text and contest_form make of lenient inputs, and
// block_answer_length against the block construction's answers as the scores of its blocks add up.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "contest.h"

namespace {

using programs::Task;

// The fault text is compared whole, line number and field words included, so rewording a message
// in contest_fault means changing its rows here.
struct FaultRow {
  Task task;
  const char* text;
  const char* fault;  // "" when accepted
};

TEST(Contest, AcceptsOnlyTheCanonicalLayoutWithinTheBounds) {
  const FaultRow rows[] = {
      // Accepted, each bound itself among them.
      {Task::tips, "0\n", ""},
      {Task::tips, "2\n-2147483648 2147483647\n2147483647 0\n", ""},
      {Task::kettrix, "0 0\n\n", ""},
      {Task::kettrix, "3 2\n5 -3 0\n1 3\n3 1\n", ""},
      {Task::buckets, "0 0\n\n\n", ""},
      {Task::buckets, "3 2\n1 1 1\n1 2 3\n1 2\n1 3\n", ""},
      {Task::zentrofa, "0 0\n", ""},
      {Task::zentrofa, "4 4\n", ""},
      {Task::zentrofa, "9223372036854775807 10000000\n", ""},
      // The layout: white space, line ends, signs, zeros, text after the end.
      {Task::tips, "1\n1  2\n", "line 2: pair 1: b expected, found a blank"},
      {Task::tips, " 1\n1 2\n", "line 1: n expected, found a blank"},
      {Task::tips, "1\n1\t2\n", "line 2: one blank expected after pair 1: a, found a tab"},
      {Task::tips, "1\n1 2\r\n", "line 2: the line ends after pair 1: b, found a carriage return"},
      {Task::tips, "1\n1 2", "line 2: the line ends after pair 1: b, found the end of the file"},
      {Task::tips, "1\n1 2\n\n", "line 3: a line end after the last line"},
      {Task::tips, "1\n1 2\nend\n", "line 3: \"e\" after the last line"},
      {Task::tips, "1 1 2\n", "line 1: the line ends after n, found a blank"},
      {Task::tips, "1\n+1 2\n", "line 2: pair 1: a has a '+' sign"},
      {Task::tips, "1\n007 2\n", "line 2: pair 1: a \"007\" has a leading zero"},
      {Task::tips, "01\n1 2\n", "line 1: n \"01\" has a leading zero"},
      {Task::tips, "1\n-0 2\n", "line 2: pair 1: a \"-0\" is written with a sign"},
      {Task::tips, "1\n- 2\n", "line 2: pair 1: a expected, found \"-\""},
      {Task::tips, "2\n1 2\n", "line 3: the file ends before pair 2: a"},
      {Task::kettrix, "0 0\n", "line 2: the line ends after the empty line, found the end of the file"},
      {Task::buckets, "1 0\n1 1\n", "line 2: the line ends after item 1: bucket, found a blank"},
      // The bounds, one past each.
      {Task::tips, "1000001\n", "line 1: n 1000001 is outside 0..1000000"},
      {Task::tips, "-1\n", "line 1: n -1 is outside 0..1000000"},
      {Task::tips, "1\n2147483648 0\n", "line 2: pair 1: a 2147483648 is outside -2147483648..2147483647"},
      {Task::tips, "1\n2147483647 1\n", "line 2: pair 1: the sum 2147483647 + 1 = 2147483648 is outside -2147483648..2147483647"},
      {Task::tips, "1\n99999999999999999999999999 0\n", "line 2: pair 1: a 999999999999999999999999... is outside -2147483648..2147483647"},
      {Task::kettrix, "100001 0\n", "line 1: n 100001 is outside 0..100000"},
      {Task::kettrix, "1 1000001\n", "line 1: q 1000001 is outside 0..1000000"},
      {Task::kettrix, "0 1\n\n1 1\n", "line 1: q 1 is outside 0..0"},
      {Task::kettrix, "2 1\n1 1\n0 2\n", "line 3: range 1: l 0 is outside 1..2"},
      {Task::kettrix, "2 1\n1 1\n1 3\n", "line 3: range 1: r 3 is outside 1..2"},
      {Task::buckets, "56 0\n", "line 1: n 56 is outside 0..55"},
      {Task::buckets, "0 200001\n", "line 1: m 200001 is outside 0..200000"},
      {Task::buckets, "55 61\n", "line 1: n^3 * m = 55^3 * 61 = 10148875 is outside 0..10000000"},
      {Task::buckets, "5 80001\n", "line 1: n^3 * m = 5^3 * 80001 = 10000125 is outside 0..10000000"},
      {Task::buckets, "2 0\n1 2\n3 4\n", "line 3: item 2: colour 4 is outside 1..3"},
      {Task::buckets, "1 1\n1\n1\n0 1\n", "line 4: operation 1: x 0 is outside 1..3"},
      {Task::zentrofa, "-1 5\n", "line 1: the goal G -1 is outside 0..9223372036854775807"},
      {Task::zentrofa, "9223372036854775808 5\n", "line 1: the goal G 9223372036854775808 is outside 0..9223372036854775807"},
      {Task::zentrofa, "0 10000001\n", "line 1: the length bound N 10000001 is outside 0..10000000"},
      {Task::zentrofa, "4 3\n", "line 1: the length bound N 3 is below 4, the length of the block construction's answer for G 4"},
  };
  for (const FaultRow& row : rows) {
    const std::optional<std::string> fault = contest::contest_fault(row.task, row.text);
    // An accepted text gives an empty optional, which value_or turns into the "" of the accepted
    // rows.
    EXPECT_EQ(fault.value_or(""), row.fault) << programs::task_name(row.task) << " \"" << row.text << "\"";
  }
}

TEST(Contest, CanonicalTextKeepsTheNumbersInTheOneLayout) {
  // The order of the numbers decides their meaning, not the lines they stand on: "2 1 7 8 1 2"
  // reads as n = 2, q = 1, the values 7 and 8, then the range 1 2. Empty lists still take their
  // lines, so "0 1 3 3" puts two empty lines, for buckets and colours, before its operation.
  const struct {
    Task task;
    const char* text;
    const char* canonical;  // "" when there is none
  } rows[] = {
      {Task::tips, " +2\r\n\t1 002\n-3\n\n4 trailing text", "2\n1 2\n-3 4\n"},
      {Task::tips, "3\n1 2\n", ""},           // short
      {Task::tips, "1\n1 x\n", ""},           // not a number
      {Task::tips, "1\n5000000000 0\n", "1\n5000000000 0\n"},  // out of bounds, kept as it is
      {Task::kettrix, "0 0", "0 0\n\n"},
      {Task::kettrix, "2 1 7 8 1 2", "2 1\n7 8\n1 2\n"},
      {Task::buckets, "0 1 3 3", "0 1\n\n\n3 3\n"},
      {Task::buckets, "2 0 1 2 3 3", "2 0\n1 2\n3 3\n"},
      {Task::zentrofa, "00100\n19 junk", "100 19\n"},
  };
  for (const auto& row : rows) {
    const std::optional<std::string> canonical = contest::canonical_text(row.task, row.text);
    EXPECT_EQ(canonical.value_or(""), row.canonical) << programs::task_name(row.task) << " \"" << row.text << "\"";
    if (canonical) {
      // Canonical text must be a fixed point: read again, it gives the same bytes. Comparing the
      // optionals also fails if the second reading yields nothing.
      EXPECT_EQ(contest::canonical_text(row.task, *canonical), canonical) << "canonical twice";
    }
  }
}

TEST(Contest, FormRaisesAZentrofaBoundToTheBlockAnswerAndLeavesTheRestOutside) {
  // The block construction: 4 = T(2) is "aaa" + separator, 4 letters; 100 = 84 + 10 + 4 + 1 + 1 is
  // runs 8, 3, 2, 1, 1, each with its separator: 20 letters; 85 = 84 + 1: 8 + 1 + 1 + 1 = 11.
  EXPECT_EQ(contest::block_answer_length(0), 0);
  // The first run scores 1 only from two letters on (k = 1: 1 * 2 * 3 / 6), so with its separator
  // it takes 3 letters. A later run adds 1 with a single letter, which is why 85 needs only 2
  // letters more than 84.
  EXPECT_EQ(contest::block_answer_length(1), 3);
  EXPECT_EQ(contest::block_answer_length(4), 4);
  EXPECT_EQ(contest::block_answer_length(85), 11);
  EXPECT_EQ(contest::block_answer_length(100), 20);
  // The length at the largest goal has to stay below the 10^7 cap on N, or that goal would have no
  // valid N at all.
  EXPECT_LE(contest::block_answer_length(contest::kInt64Max), 3900000);
  EXPECT_EQ(contest::contest_form(Task::zentrofa, "4 3\n").value_or(""), "4 4\n");
  // With the goal alone in the text, N is expected to be filled in with the block length.
  EXPECT_EQ(contest::contest_form(Task::zentrofa, "4\n").value_or(""), "4 4\n");
  // N is lowered to the cap, which is still at least the block length 4.
  EXPECT_EQ(contest::contest_form(Task::zentrofa, "4 2147483648\n").value_or(""), "4 10000000\n");
  EXPECT_EQ(contest::contest_form(Task::zentrofa, "4 50\n").value_or(""), "4 50\n");
  // Only N is adjusted. A goal out of bounds leaves no contest form, since another goal would be
  // another test.
  EXPECT_FALSE(contest::contest_form(Task::zentrofa, "-1 50\n"));
  // This text has no form on either count: n is past 10^6, and the pairs it promises are absent.
  EXPECT_FALSE(contest::contest_form(Task::tips, "1000001\n"));
  EXPECT_EQ(contest::contest_form(Task::tips, "1 +1 02").value_or(""), "1\n1 2\n");
}

TEST(Contest, ExtremesFollowEachBoundedField) {
  const auto e = contest::field_extremes(Task::kettrix, "3 2\n5 -3 0\n1 3\n2 2\n");
  ASSERT_TRUE(e);
  // The loop below indexes expected by the size of e, so expected needs one entry for each kettrix
  // row of kBounds, in table order.
  ASSERT_EQ(e->size(), contest::bounds_of(Task::kettrix).size());
  // The last entry comes from ranges 1 3 and 2 2 with n = 3: the least end is 1, and the largest
  // end minus n is 3 - 3 = 0. With 2 2 alone it would be {2, -1}.
  const std::int64_t expected[][2] = {{3, 3}, {2, 2}, {-3, 5}, {1, 0}};  // positions: least l or r, most minus n
  for (std::size_t f = 0; f < e->size(); ++f) {
    EXPECT_TRUE((*e)[f].seen);
    EXPECT_EQ((*e)[f].least, expected[f][0]) << f;
    EXPECT_EQ((*e)[f].most, expected[f][1]) << f;
  }
  // buckets' joint bound is a field of its own: n^3 m, once a test.
  const auto b = contest::field_extremes(Task::buckets, "2 3\n1 2\n2 1\n1 2\n2 1\n3 3\n");
  ASSERT_TRUE(b);
  // The third entry is 2^3 * 3 = 24. Both ends of an operation share the last row, so the
  // operation 3 3 lifts its most to 3.
  const std::int64_t expected_buckets[][2] = {{2, 2}, {3, 3}, {24, 24}, {1, 2}, {1, 2}, {1, 3}};
  ASSERT_EQ(b->size(), std::size(expected_buckets));
  for (std::size_t f = 0; f < b->size(); ++f) {
    EXPECT_EQ((*b)[f].least, expected_buckets[f][0]) << f;
    EXPECT_EQ((*b)[f].most, expected_buckets[f][1]) << f;
  }
  std::string at_bound = "5 80000\n1 1 1 1 1\n1 1 1 1 1\n";  // 5^3 * 80,000 = 10^7
  // Acceptance needs every operation line that m promises, whereas the refused "5 80001" can stop
  // after its first line.
  for (int j = 0; j < 80000; ++j) at_bound += "1 1\n";
  EXPECT_EQ(contest::contest_fault(Task::buckets, at_bound).value_or(""), "");
  const auto none = contest::field_extremes(Task::tips, "0\n");
  ASSERT_TRUE(none);
  // A valid text without pairs still gets an entry for each row; seen = false tells a field that
  // does not occur from one whose extremes are 0.
  EXPECT_FALSE((*none)[1].seen);
  // The missing last line end makes the text invalid, so the whole result is empty, unlike the
  // unseen entries above.
  EXPECT_FALSE(contest::field_extremes(Task::tips, "1\n1 2"));
}

}  // namespace
