// gen_tips --seed S --pairs N [--shape random|distinct|equal|extremes] [--distinct D] [--range R]
// Writes one valid "tips.in" to standard output; see generate.h for the shapes.
#include <stdexcept>

#include "flags.h"
#include "generate.h"

int main(int argc, char** argv) {
  const char* program = "gen_tips";
  gen::Flags flags(program, argc, argv, {"seed", "pairs", "shape", "distinct", "range"});
  gen::TipsParams p;
  p.seed = flags.seed();
  p.pairs = flags.required("pairs", 0, (std::int64_t{1} << 30) - 1);
  p.shape = flags.text("shape").value_or("random");
  p.distinct = flags.number("distinct", 1, INT64_MAX);
  p.range = flags.number("range", 0, INT32_MAX).value_or(p.range);
  try {
    return gen::write_out(program, gen::tips(p));
  } catch (const std::invalid_argument& e) {
    flags.fail(e.what());
  }
}
