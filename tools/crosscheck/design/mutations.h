// Malformed inputs: a valid input broken one way, chosen from a table of mutations. The validator,
// not the mutation, then says what each program must do with the result (some mutations leave the
// input valid for every program, some for the programs of larger capacity only).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "random.h"
#include "tasks.h"

namespace xc {

// A mutated copy of `text`; `what` says what was done ("token 3 replaced by \"12abc\""). The row is
// drawn from the table by its weight; a text without tokens becomes an empty or a blank file.
std::string mutate(Task task, const std::string& text, tools::Random& random, std::string& what);

// The same for test `index` of a task's malformed stream: tests 0 .. scheduled_mutation_count(task)
// - 1 each take one fixed row of scheduled_mutations(task), in order, so that every row comes up
// early in every run whatever the random draws; the next ones take each row of the weighted table
// with a weight above 0 once, in table order (a row of weight 1 in 39 would otherwise miss a short
// run one time in ten); later indices (and negative ones) draw from the whole table as above.
// `text` must hold the task's whole structure (a valid input does); if it does not, a scheduled row
// falls back to a random one. `drawn`, when given, is set to the name of the weighted row taken
// ("CRLF line ends"), "scheduled" for a scheduled row, or "empty file".
std::string mutate(Task task, const std::string& text, tools::Random& random, std::string& what, long index, std::string_view* drawn = nullptr);

// The rows of the weighted table, by name, in table order, with their weights (their share of the
// draws).
struct WeightedMutation {
  std::string_view name;
  int weight;
};
std::vector<WeightedMutation> weighted_mutations();

// The scheduled rows cross the input's own bounds at structural places: for each kind of token, a
// value one past the bound the input itself sets, or letters glued to the number, at the first, a
// middle and the last token of that kind, and each count one more than the records that follow.
// Before it is broken, the input is given at least three records of every list (added, valid), so
// that the three places differ.
enum class Where { first, middle, last };
enum class Change {
  below,     // one below the lowest allowed: position 0 (kettrix l, r), bucket or colour 0, a pair
             // whose sum is one below -2^31
  above,     // one above the highest: position n + 1, bucket or colour 4, a pair summing to 2^31, a
             // goal one above the highest score of N letters
  glued,     // letters glued to the number: "12abc", "7x"
  one_more,  // a count one more than the records that follow
  // Two faults, the first earlier in the file: the token out of range (a count or the goal -1, a
  // bucket 4, a colour or a position 0, a position n + 1, a value 2^31, a pair summing to 2^31),
  // then the token after it glued to letters, or the file ending right after it (after the pair,
  // for tips). A program must refuse for the first: one that reads a whole record before it checks
  // the record's first token words the second.
  then_malformed,
  then_missing,
  byte,  // a malformed token holding `byte` (0x1f, '!', '~', DEL, 0x80, 0xff, NUL), quoted as \xNN
         // when outside ' '..'~'
  // A token of `length` bytes, about where a refusal's quoting cuts a token (its first 40 bytes,
  // then "..."): the token's digits followed by letters (`byte` 'x': not a decimal integer), or by
  // more digits (`byte` '9': a number too wide for its field).
  long_token,
};
struct Scheduled {
  // The kind of token, as the programs name its place: "n", "m", "q", "item bucket", "item colour",
  // "operation bucket", "pair", "value", "range l", "range r", "the goal", "the length bound".
  std::string_view kind;
  Where where;  // first for a count (there is one)
  Change change;
  char byte = 0;   // Change::byte and Change::long_token only
  int length = 0;  // Change::long_token only
};
// In order: every kind at its last token, then at a middle one, then at its first (the last tokens
// of the file first: there a lenient check changes the answer, not only the words), then the counts;
// then the double faults (each record kind at its first token, each count), the byte classes (one
// malformed token a byte, at a middle token of the task's first list, or the goal) and the long
// tokens at that place (40 and 41 bytes of a word, 41 digits).
std::span<const Scheduled> scheduled_mutations(Task task);
long scheduled_mutation_count(Task task);
// A scheduled row in a few words, as reports name it: "range r, last: one above", "pair, first: out
// of range, then the file ends", "item bucket, middle: the byte \x7f". Distinct within a task.
std::string scheduled_label(const Scheduled& row);

}  // namespace xc
