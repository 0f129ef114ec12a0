// gen_tips: writes one "tips.in" to standard output; see generate.h for the shapes.
#include <stdexcept>

#include "flags.h"
#include "generate.h"

namespace {

// The limits quoted in this text are repeated by hand in the bounds main passes to flags and in
// the notes on TipsParams, so a changed limit has to be edited in each place.
const char kUsage[] =
    "usage: gen_tips --seed S --pairs N [--shape SHAPE] [--distinct D] [--bucket B] [--range R]\n"
    "                [--count C] [--planted-a A --planted-b B] [--form NAME]\n"
    "Writes one tips input (n, then n pairs a b) to standard output; the same flags always give the\n"
    "same bytes.\n"
    "  --seed S       any 64-bit integer: the random choices\n"
    "  --pairs N      pairs written, 0..1073741823 (required)\n"
    "  --shape        random (default): values uniform in -R..R, every sum within 32 bits\n"
    "                 distinct: all N sums distinct     equal: all N sums equal\n"
    "                 extremes: sums within 16 of both 32-bit ends, both ends included (N >= 2)\n"
    "                 overflow: as extremes, and one sum one past an end (2147483648 or\n"
    "                   -2147483649): an input every program must refuse\n"
    "                 ascending, descending: the sums of distinct (or of --distinct D kinds) in order\n"
    "                 negative, positive: values within -R..-1, respectively 1..R (R >= 1)\n"
    "                 hash-collide: sums in one bucket of a hash table of B buckets (--bucket B)\n"
    "                   under the default hash of long long and int keys: multiples of B from 0\n"
    "                   up (below 0, where those run out, -m - k B with m = 2^64 mod B), each at\n"
    "                   least once; by default min(N, B, all the range holds) distinct ones\n"
    "  --distinct D   exactly min(D, N) distinct sums, D >= 1 (with --shape random, distinct,\n"
    "                 ascending, descending or hash-collide)\n"
    "  --bucket B     the bucket count of --shape hash-collide, B >= 1\n"
    "  --range R      values within -R..R, 0..2147483647 (default 1000000000; not for extremes,\n"
    "                 overflow)\n"
    "  --count C      the n written in the file, C >= N: only N pairs follow, so the file ends early\n"
    "                 (1073741823, 1073741824, 2147483647: the capacities; 2147483648 does not fit\n"
    "                 32 bits)\n"
    "  --planted-a A  with --planted-b B: one pair A B (each within the 32-bit range, the sum\n"
    "  --planted-b B  any) in place of the pair at a random place (none when N is 0)\n"
    "  --help         this text\n";

}  // namespace

// Checks come in two stages: each number is held to its own range while the flags are read, and
// rules that join several parameters, such as count >= pairs, are left to gen::tips, which reports
// a breach by throwing.
int main(int argc, char** argv) {
  const char* program = "gen_tips";
  gen::Flags flags(program, argc, argv, {"seed", "pairs", "shape", "distinct", "bucket", "range", "count", "planted-a", "planted-b"}, kUsage);
  gen::TipsParams p;
  p.seed = flags.seed();
  p.pairs = flags.required("pairs", 0, (std::int64_t{1} << 30) - 1);
  p.shape = flags.text("shape").value_or("random");
  // Stays empty when the flag is absent, which differs from any number given. A D above N is
  // accepted: --pairs 5 --distinct 9 asks for min(9, 5) = 5 sums.
  p.distinct = flags.number("distinct", 1, INT64_MAX);
  p.bucket = flags.number("bucket", 1, INT64_MAX);
  // The fallback reads the default already in p, so 1000000000 is set in the struct alone.
  p.range = flags.number("range", 0, INT32_MAX).value_or(p.range);
  // The bound lies far above 32 bits because 2147483648 must get through to be written as an n
  // that does not fit.
  p.count = flags.number("count", 0, INT64_MAX);
  const auto planted_a = flags.number("planted-a", INT32_MIN, INT32_MAX), planted_b = flags.number("planted-b", INT32_MIN, INT32_MAX);
  // Presence is compared, not value, so a planted 0 counts as given. The next line tests planted_a
  // alone before reading both, which relies on this check and on fail not returning.
  if (planted_a.has_value() != planted_b.has_value()) flags.fail("--planted-a and --planted-b go together");
  if (planted_a) p.planted = std::pair{*planted_a, *planted_b};
  p.form = flags.form();
  try {
    // The whole text is built before write_out starts, so rejected parameters leave no partial
    // file.
    return gen::write_out(program, gen::tips(p));
  } catch (const std::invalid_argument& e) {
    flags.fail(e.what());
  }
}
