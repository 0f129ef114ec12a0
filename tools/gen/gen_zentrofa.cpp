// gen_zentrofa --seed S --goal-min A --goal-max B [--bound N] [--shape random|boundary]
// Writes one valid "zentrofa.in" ("G N") to standard output; see generate.h for the shapes and
// the default bound.
#include <stdexcept>

#include "flags.h"
#include "generate.h"

int main(int argc, char** argv) {
  const char* program = "gen_zentrofa";
  gen::Flags flags(program, argc, argv, {"seed", "goal-min", "goal-max", "bound", "shape"});
  gen::ZentrofaParams p;
  p.seed = flags.seed();
  p.goal_min = flags.required("goal-min", 0, INT64_MAX);
  p.goal_max = flags.required("goal-max", 0, INT64_MAX);
  p.bound = flags.number("bound", INT32_MIN, INT32_MAX);
  p.shape = flags.text("shape").value_or("random");
  try {
    return gen::write_out(program, gen::zentrofa(p));
  } catch (const std::invalid_argument& e) {
    flags.fail(e.what());
  }
}
