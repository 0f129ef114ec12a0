// gen_zentrofa: writes one "zentrofa.in" ("G N") to standard output; see generate.h for the shapes
// and the default bound.
#include <stdexcept>

#include "flags.h"
#include "generate.h"

namespace {

const char kUsage[] =
    "usage: gen_zentrofa --seed S --goal-min A --goal-max B [--bound N] [--shape SHAPE]\n"
    "                    [--form NAME]\n"
    "Writes one zentrofa input (the goal G, then the length bound N) to standard output; the same\n"
    "flags always give the same bytes.\n"
    "  --seed S       any 64-bit integer: the random choices\n"
    "  --goal-min A   smallest goal, a 64-bit integer (required; below 0 only with --shape random)\n"
    "  --goal-max B   largest goal, A <= B <= 9223372036854775807 (required)\n"
    "  --bound N      the length bound written, any 64-bit integer (past 32 bits is an input the\n"
    "                 length-bounded program must refuse); by default the length of its block\n"
    "                 construction for G plus 0..2 letters, at most 100009\n"
    "  --shape        random (default): G uniform in A..B\n"
    "                 boundary: G on or beside a run boundary c(c+1)(c+2)/6 or (c-1)c(c+1)/6\n"
    "                 highest: N with (N-1)N(N+1)/6, the highest score of N letters, in A..B (or\n"
    "                   the given --bound), and G that score or one above it\n"
    "  --help         this text\n";

}  // namespace

// Only gathers the flags into a ZentrofaParams; the rules that tie them together, such as goal-min
// not above goal-max, are checked inside gen::zentrofa, which reports a breach by throwing.
int main(int argc, char** argv) {
  const char* program = "gen_zentrofa";
  gen::Flags flags(program, argc, argv, {"seed", "goal-min", "goal-max", "bound", "shape"}, kUsage);
  gen::ZentrofaParams p;
  p.seed = flags.seed();
  p.goal_min = flags.required("goal-min", INT64_MIN, INT64_MAX);
  p.goal_max = flags.required("goal-max", INT64_MIN, INT64_MAX);
  // An empty bound asks zentrofa to derive one from the goal, so no default number may be filled
  // in here: a 0 would be written out as the bound.
  p.bound = flags.number("bound", INT64_MIN, INT64_MAX);
  // An unknown shape name passes through here and is turned down by zentrofa.
  p.shape = flags.text("shape").value_or("random");
  p.form = flags.form();
  try {
    // The text is complete before write_out is entered, so parameters that zentrofa rejects put
    // nothing on standard output.
    return gen::write_out(program, gen::zentrofa(p));
  } catch (const std::invalid_argument& e) {
    flags.fail(e.what());
  }
}
