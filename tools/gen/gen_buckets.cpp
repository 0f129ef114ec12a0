// gen_buckets: writes one "buckets.in" to standard output; see generate.h for the shapes.
#include <stdexcept>

#include "flags.h"
#include "generate.h"

namespace {

// Flags inserts the shared --form lines before the first "  --help" it finds here, so that row
// keeps its two leading blanks; gen_test.cpp also looks for each flag as two blanks, the name and
// a blank.
const char kUsage[] =
    "usage: gen_buckets --seed S --items N --ops M [--shape SHAPE] [--crowd K] [--count C]\n"
    "                   [--form NAME]\n"
    "Writes one buckets input (n m, n buckets, n colours, m operations x y) to standard output;\n"
    "the same flags always give the same bytes.\n"
    "  --seed S     any 64-bit integer: the random choices\n"
    "  --items N    items, 0..1000 (required except with --shape largest, default 55 there;\n"
    "               the programs hold 55, buckets_gridset 57: more is an input they must refuse)\n"
    "  --ops M      operations written, 0..100000000 (required)\n"
    "  --shape      random (default): random items; uniform operations or a walk homewards\n"
    "               walk: every item starts misplaced; operations that can always be carried out,\n"
    "                 ending with every item home when M >= N (YES)\n"
    "               crowded: K items of one colour alone in one bucket not their colour's, the\n"
    "                 others in the other buckets; then the walk (K >= 32: more than a 5-bit cell holds)\n"
    "               alike: every item of one colour in one bucket; then the walk\n"
    "               largest: every item at home, as many of each colour as N allows (55: 18, 18,\n"
    "                 19), and the six moves in turn; 55 items reach the largest reachable set\n"
    "                 (19,285 members after 90 operations)\n"
    "  --crowd K    items in the crowded cell, 1..N (default 32; --shape crowded)\n"
    "  --count C    the m written in the file, C >= M: only M operations follow, so the file ends\n"
    "               early (2147483647, or 2147483648 which does not fit 32 bits)\n"
    "  --help       this text\n";

}  // namespace

int main(int argc, char** argv) {
  const char* program = "gen_buckets";
  // The list omits "form" because Flags adds it itself. --help ends the program in this
  // constructor, so it works without the required flags.
  gen::Flags flags(program, argc, argv, {"seed", "items", "ops", "shape", "crowd", "count"}, kUsage);
  gen::BucketsParams p;
  // A negative seed wraps to 64 bits: -1 becomes 2^64 - 1.
  p.seed = flags.seed();
  // Read before the item count, whose default depends on it.
  p.shape = flags.text("shape").value_or("random");
  // With "largest" a missing --items gives 55; with another shape it ends the program with status
  // 2. The limit of 1000 keeps the cast to int lossless.
  p.items = static_cast<int>(p.shape == "largest" ? flags.number("items", 0, 1000).value_or(55) : flags.required("items", 0, 1000));
  p.ops = flags.required("ops", 0, 100000000);
  p.crowd = static_cast<int>(flags.number("crowd", 1, 1000).value_or(p.crowd));
  // The 64-bit upper limit lets 2147483648 through, one past what a signed 32-bit count holds.
  p.count = flags.number("count", 0, INT64_MAX);
  p.form = flags.form();
  try {
    // The whole text is built before a byte is written, so a refusal by the generator leaves
    // standard output empty.
    return gen::write_out(program, gen::buckets(p));
  } catch (const std::invalid_argument& e) {
    // Does not return: parameters refused together end like a bad flag, with status 2, while a
    // failed write gives 1.
    flags.fail(e.what());
  }
}
