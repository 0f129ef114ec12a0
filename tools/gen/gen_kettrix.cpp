// gen_kettrix: writes one "kettrix.in" to standard output; see generate.h for the shapes.
#include <stdexcept>

#include "flags.h"
#include "generate.h"

namespace {

// Reads the flags into one KettrixParams, from which gen::kettrix makes the complete text before
// write_out sends it to standard output. Each flag is checked alone as it is read, with status 2
// on the first bad one; what depends on several flags together is left to gen::kettrix, which
// reports it by throwing std::invalid_argument.
const char kUsage[] =
    "usage: gen_kettrix --seed S --n N --q Q [--shape SHAPE] [--range R] [--values V]\n"
    "                   [--reversed P] [--count C] [--total T] [--form NAME]\n"
    "Writes one kettrix input (n q, n values, q ranges l r) to standard output; the same flags always\n"
    "give the same bytes.\n"
    "  --seed S       any 64-bit integer: the random choices\n"
    "  --n N          positions, 0..2147483647 (required; the programs hold 100,498, kettrix_naive\n"
    "                 100,499, kettrix_segtree 131,075: more is an input they must refuse)\n"
    "  --q Q          ranges written, 0..2147483647, 0 when N is 0 (required)\n"
    "  --shape        random (default): two uniform positions, ordered\n"
    "                 full: every range 1..N     point: l = r     short: r = l + 0..7\n"
    "  --range R      values uniform in -R..R, 0..2147483647 (default 1000000000)\n"
    "  --values V     uniform (default); top: every value 2147483647; bottom: every value\n"
    "                 -2147483648; ends: each one of the two (full ranges and enough of them take\n"
    "                 the total past +-2^63); equal: one value N times; negative, positive:\n"
    "                 within -R..-1, respectively 1..R, both ends included (R >= 1); ascending,\n"
    "                 descending: uniform values in order\n"
    "  --reversed P   percent of the ranges written reversed (l > r, covering nothing), 0..100\n"
    "                 (default 0; needs N >= 2)\n"
    "  --count C      the q written in the file, C >= Q: only Q ranges follow, so the file ends\n"
    "                 early (2147483647, or 2147483648 which does not fit 32 bits)\n"
    "  --total T      the exact answer T (up to 10^30 either way): Q - 1 ranges 1..N and one range\n"
    "                 1..1, values made to total T (N >= 1, Q >= 2, or Q >= 1 with N = 1; --shape,\n"
    "                 --values, --range and --reversed do not apply)\n"
    "  --help         this text\n";

}  // namespace

int main(int argc, char** argv) {
  const char* program = "gen_kettrix";
  gen::Flags flags(program, argc, argv, {"seed", "n", "q", "shape", "range", "values", "reversed", "count", "total"}, kUsage);
  gen::KettrixParams p;
  p.seed = flags.seed();
  // The limit is that of a signed 32-bit integer, not a program's capacity, so inputs too large
  // for the programs can be made too.
  p.n = flags.required("n", 0, INT32_MAX);
  p.q = flags.required("q", 0, INT32_MAX);
  p.shape = flags.text("shape").value_or("random");
  // An absent flag keeps the default that KettrixParams sets, so the default in the usage text
  // must be changed together with it.
  p.range = flags.number("range", 0, INT32_MAX).value_or(p.range);
  p.values = flags.text("values").value_or(p.values);
  p.reversed = static_cast<int>(flags.number("reversed", 0, 100).value_or(0));
  p.count = flags.number("count", 0, INT64_MAX);
  // Read as 128 bits because totals may pass 64: 2^63 = 9223372036854775808 is already too large
  // for number(). Flags that do not apply beside --total are still checked, so --reversed 101
  // fails even then.
  p.total = flags.wide_number("total");
  p.form = flags.form();
  try {
    return gen::write_out(program, gen::kettrix(p));
  } catch (const std::invalid_argument& e) {
    // Reached, for example, by --n 1 --q 3 --total 4: one value covered three times cannot total
    // 4. No output has been written by then.
    flags.fail(e.what());
  }
}
