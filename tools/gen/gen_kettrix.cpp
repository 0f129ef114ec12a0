// gen_kettrix --seed S --n N --q Q [--shape random|full|point] [--range R]
// Writes one valid "kettrix.in" to standard output; see generate.h for the shapes.
#include <stdexcept>

#include "flags.h"
#include "generate.h"

int main(int argc, char** argv) {
  const char* program = "gen_kettrix";
  gen::Flags flags(program, argc, argv, {"seed", "n", "q", "shape", "range"});
  gen::KettrixParams p;
  p.seed = flags.seed();
  p.n = flags.required("n", 0, INT32_MAX);
  p.q = flags.required("q", 0, INT32_MAX);
  p.shape = flags.text("shape").value_or("random");
  p.range = flags.number("range", 0, INT32_MAX).value_or(p.range);
  try {
    return gen::write_out(program, gen::kettrix(p));
  } catch (const std::invalid_argument& e) {
    flags.fail(e.what());
  }
}
