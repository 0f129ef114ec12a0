// The cross-checker's test sizes: four size levels per task, from tiny to the largest each program
// holds, and the generator parameters of one random test at a level.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "generate.h"
#include "random.h"

namespace xc {

enum class Task;

// Generator parameters of one test.
using TestParams = std::variant<gen::BucketsParams, gen::ZentrofaParams, gen::TipsParams, gen::KettrixParams>;
inline constexpr int kLevels = 4;  // size levels 0 (tiny) .. 3 (largest)
TestParams random_params(Task task, std::uint64_t seed, int level);
std::string generate(const TestParams& params);
// The same test with smaller sizes (same seed), most reduced first.
std::vector<TestParams> smaller_params(const TestParams& params);
// The gen_* command line that writes this test.
std::string describe(const TestParams& params);

}  // namespace xc
