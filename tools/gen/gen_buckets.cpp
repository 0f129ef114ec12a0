// gen_buckets --seed S --items N --ops M [--shape random|largest]
// Writes one valid "buckets.in" to standard output; see generate.h for the shapes.
#include <stdexcept>

#include "flags.h"
#include "generate.h"

int main(int argc, char** argv) {
  const char* program = "gen_buckets";
  gen::Flags flags(program, argc, argv, {"seed", "items", "ops", "shape"});
  gen::BucketsParams p;
  p.seed = flags.seed();
  p.shape = flags.text("shape").value_or("random");
  p.items = static_cast<int>(p.shape == "largest" ? flags.number("items", 0, 57).value_or(55) : flags.required("items", 0, 57));
  p.ops = flags.required("ops", 0, 100000000);
  try {
    return gen::write_out(program, gen::buckets(p));
  } catch (const std::invalid_argument& e) {
    flags.fail(e.what());
  }
}
