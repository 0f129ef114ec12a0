// The seventeen programs: one table that the cross-checker, the validator, the benchmark and the
// tests all read, so that no other file lists them. A row says what a program is (task, principal
// or not), what it may be given (cost class and CPU-time limit, capacity, which fields it reads)
// and how its answer and its failures look (line end, documented assertions).
//
// Header only, constexpr: the table is data, compiled into every tool that includes it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace programs {

enum class Task { buckets, zentrofa, tips, kettrix };
inline constexpr Task kTasks[] = {Task::buckets, Task::zentrofa, Task::tips, Task::kettrix};

constexpr std::string_view task_name(Task task) {
  switch (task) {
    case Task::buckets: return "buckets";
    case Task::zentrofa: return "zentrofa";
    case Task::tips: return "tips";
    case Task::kettrix: return "kettrix";
  }
  return "";
}

constexpr std::optional<Task> task_named(std::string_view name) {
  for (Task task : kTasks)
    if (task_name(task) == name) return task;
  return std::nullopt;
}

inline std::string input_name(Task task) { return std::string(task_name(task)) + ".in"; }    // "tips.in"
inline std::string output_name(Task task) { return std::string(task_name(task)) + ".out"; } // "tips.out"

// Cost classes: what a program's running time grows with, and so which valid tests it is given.
enum class Cost {
  fast,           // n log n or better: every size up to its capacity
  slow_constant,  // the same order as fast with a larger constant: every size
  quadratic,      // tips: pairs <= 100,000 (n^2 / 2 comparisons, about 2 s at the top)
  range_length,   // kettrix: n + total range length <= 5 * 10^9 (about 1.2 s: totals past 2^63 need 4.3 * 10^9)
  greedy_100,     // zentrofa: goal <= 100 (asserts above)
  greedy_100k,    // zentrofa: goal <= 100,000 (asserts above)
  greedy_cubic,   // zentrofa: goal <= 10^10 (quadratic in the answer length, about (6G)^(1/3))
  blocks,         // zentrofa: every goal (tables below 20,834,208,345,500,056, exact first run above)
  bisect,         // zentrofa: every goal
  sampler,        // zentrofa: its block construction fits the bound N <= 100,009
};

constexpr std::string_view cost_text(Cost cost) {
  switch (cost) {
    case Cost::fast: return "n log n: every size";
    case Cost::slow_constant: return "n log n, larger constant: every size";
    case Cost::quadratic: return "n^2: n <= 100,000";
    case Cost::range_length: return "n log n + range length: n + length <= 5e9";
    case Cost::greedy_100: return "goal <= 100";
    case Cost::greedy_100k: return "goal <= 100,000";
    case Cost::greedy_cubic: return "goal <= 1e10";
    case Cost::blocks: return "any goal (tables below 2.08e16)";
    case Cost::bisect: return "any goal";
    case Cost::sampler: return "blocks fit N <= 100,009";
  }
  return "";
}

// The bounds of the task files that are the same for every program of a task.
inline constexpr std::int64_t kBucketsLimit = 55;             // items every buckets program holds
inline constexpr std::int64_t kBlocksTableReach = 20834208345500056;  // 500006 * 500007 * 500008 / 6

struct Program {
  std::string_view name;
  Task task;
  bool principal;
  Cost cost;
  double cpu_seconds;  // CPU-time limit of one run in a plain build (sanitized builds scale it)
  // The largest size the program holds: buckets items n, zentrofa goal G, tips pairs n, kettrix
  // positions n. Past it the input is outside this program's contract and must be refused (or meet
  // a documented assertion, below).
  std::int64_t capacity;
  // zentrofa: the program reads the length bound N (a missing N is taken as 0), and the most
  // letters its answer buffer holds, so N <= most_letters. 0 where N is not read.
  bool reads_bound;
  std::int64_t most_letters;
  bool line_end;  // the answer ends with a line end ("YES\n"; tips_sorted writes "3", no line end)
  // The documented assertions: the expression each names on standard error when it fires. They end
  // a run abnormally on an input outside the program's contract, in place of a refusal.
  std::array<std::string_view, 2> assertions;
  // Memory limit of one run: memory_mib, plus bytes_per_item for each item of the input's size (tips
  // pairs, kettrix positions; the declared count, clipped to 0..capacity). Its method's model with a
  // margin no correct run reaches: about twice the model, plus the C++ runtime and stream buffers
  // (3-4 MiB) with room to spare. See memory_limit_bytes below.
  std::int64_t memory_mib;
  std::int64_t bytes_per_item;
  // How many times the principal's CPU time on the same input its method takes at most, beyond what
  // its cost class's model of the input's sizes adds (a slow-down past that is a fault: judge.h,
  // kSlowFactor): the largest ratio over the benchmarks' workloads (bench/RESULTS.md), rounded up.
  double pace;

  std::span<const std::string_view> assertion_list() const {
    std::size_t count = 0;
    while (count < assertions.size() && !assertions[count].empty()) ++count;
    return {assertions.data(), count};
  }
};

inline constexpr std::int64_t kInt32Max = 2147483647;
inline constexpr std::int64_t kInt64Max = 9223372036854775807;
inline constexpr std::string_view kFreopenIn = "freopen(\"buckets.in\", \"r\", stdin)";
inline constexpr std::string_view kFreopenOut = "freopen(\"buckets.out\", \"w\", stdout)";
inline constexpr std::string_view kSamplerFreopenIn = "freopen(\"zentrofa.in\", \"r\", stdin)";
inline constexpr std::string_view kSamplerFreopenOut = "freopen(\"zentrofa.out\", \"w\", stdout)";

// Every program, the principal one first within its task. Memory: the method's own model (tools/bench
// catalogue) doubled, plus 48-64 MiB for the runtime; buckets_packed keeps 16 MB of key buffers,
// zentrofa_blocks 8 MB of tables and up to 42 MB for an answer of 3.8 M letters.
//   name                    task           principal cost                 cpu s  capacity                N?     letters  line end  assertions                                 MiB  B/item  pace
inline constexpr Program kPrograms[] = {
    {"buckets_packed",       Task::buckets,  true,  Cost::fast,          10, kBucketsLimit,      false, 0,      true,  {kFreopenIn, kFreopenOut},                  96,  0, 1},
    {"buckets_nested",       Task::buckets,  false, Cost::slow_constant, 20, kBucketsLimit,      false, 0,      true,  {kFreopenIn, kFreopenOut},                  96,  0, 20},
    {"buckets_keyset",       Task::buckets,  false, Cost::fast,          10, kBucketsLimit,      false, 0,      true,  {},                                         64,  0, 3},
    {"buckets_gridset",      Task::buckets,  false, Cost::slow_constant, 20, 57,                 false, 0,      true,  {},                                         64,  0, 12},
    {"zentrofa_blocks",      Task::zentrofa, true,  Cost::blocks,        10, kInt64Max,          false, 0,      true,  {"S == goal"},                              160, 0, 1},
    {"zentrofa_bisect",      Task::zentrofa, false, Cost::bisect,        20, kInt64Max,          false, 0,      true,  {},                                         48,  0, 1},
    {"zentrofa_greedy_100",  Task::zentrofa, false, Cost::greedy_100,    10, 100,                false, 0,      true,  {"S == goal", "goal <= 100"},               48,  0, 1},
    {"zentrofa_greedy_100k", Task::zentrofa, false, Cost::greedy_100k,   10, 100000,             false, 0,      true,  {"S == goal", "goal <= 100000"},            48,  0, 1},
    {"zentrofa_greedy",      Task::zentrofa, false, Cost::greedy_cubic,  20, kInt64Max,          false, 0,      true,  {"S == goal"},                              48,  0, 1},
    {"zentrofa_greedy_twin", Task::zentrofa, false, Cost::greedy_cubic,  20, kInt64Max,          false, 0,      true,  {"S == goal"},                              48,  0, 1},
    {"zentrofa_sampler",     Task::zentrofa, false, Cost::sampler,       30, kInt64Max,          true,  100009, true,  {kSamplerFreopenIn, kSamplerFreopenOut},    48,  0, 1},
    {"tips_sorted",          Task::tips,     true,  Cost::fast,          10, 1073741823,         false, 0,      false, {},                                         48,  8, 1},
    {"tips_set",             Task::tips,     false, Cost::fast,          20, kInt32Max,          false, 0,      true,  {},                                         48,  96, 12},
    {"tips_quadratic",       Task::tips,     false, Cost::quadratic,     20, 1073741823,         false, 0,      false, {},                                         48,  8, 1},
    {"kettrix_diff",         Task::kettrix,  true,  Cost::fast,          10, 100498,             false, 0,      true,  {},                                         48,  0, 1},
    {"kettrix_segtree",      Task::kettrix,  false, Cost::fast,          10, 131075,             false, 0,      false, {},                                         48,  16, 3},
    {"kettrix_naive",        Task::kettrix,  false, Cost::range_length,  20, 100499,             false, 0,      true,  {},                                         48,  0, 1},
};

constexpr const Program* find_program(std::string_view name) {
  for (const Program& p : kPrograms)
    if (p.name == name) return &p;
  return nullptr;
}

constexpr const Program& principal_of(Task task) {
  for (const Program& p : kPrograms)
    if (p.task == task && p.principal) return p;
  return kPrograms[0];  // unreachable: every task has one
}

inline std::vector<const Program*> programs_of(Task task) {
  std::vector<const Program*> out;
  for (const Program& p : kPrograms)
    if (p.task == task) out.push_back(&p);
  return out;
}

// The memory limit of one run of `program` on an input of `size` items (absent or negative: none;
// past the capacity: the program must refuse it before it holds anything, so the base alone).
// A sanitized build keeps shadow memory (an eighth of what is used), red zones around every block
// and a quarantine of freed blocks (256 MiB by default): a program that allocates small blocks by
// the million (buckets_nested, buckets_gridset on the largest set) holds 450-480 MiB there. The
// limit is then scaled by kSanitizedMemoryFactor and kSanitizerMib added.
inline constexpr std::int64_t kSanitizedMemoryFactor = 4;
inline constexpr std::int64_t kSanitizerMib = 512;
constexpr std::int64_t memory_limit_bytes(const Program& program, std::optional<std::int64_t> size, bool sanitized) {
  const std::int64_t items = size && *size > 0 && *size <= program.capacity ? *size : 0;
  const std::int64_t plain = (program.memory_mib << 20) + program.bytes_per_item * items;
  return sanitized ? plain * kSanitizedMemoryFactor + (kSanitizerMib << 20) : plain;
}

inline std::vector<std::string> names_of(Task task) {
  std::vector<std::string> out;
  for (const Program& p : kPrograms)
    if (p.task == task) out.emplace_back(p.name);
  return out;
}

}  // namespace programs
