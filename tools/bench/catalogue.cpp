// The benchmark's facts about each program: the memory its method states, keyed by name, and the
// read-only baselines. The programs themselves (name, task, principal) come from tools/programs.h;
// a program without a memory model here stops the build, one without a cost model in a series of
// its task (workloads.cpp) stops the benchmark before it measures anything (catalogue_gap).
//
// A memory model gives the bytes the method's own data takes; the C and C++ runtime is the floor
// the benchmark subtracts (see measure.cpp).
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "bench.h"
#include "programs.h"

namespace bench {
namespace {

double num(int64_t v) { return static_cast<double>(v); }

// ---- memory models (bytes) ----
double packed_memory(const Workload&) { return 2 * 1000010.0 * 8; }
// Four heap blocks per grid (row table 80 B, three rows of 32 B with the allocator's headers) and
// the grid's 24-byte header, twice for the growth slack of the set arrays: 248 B per configuration.
double nested_memory(const Workload& w) { return 248 * w.most_candidates; }
// One red-black tree node per key: 32 bytes of links and colour, the 8-byte key, 48 B allocated.
double keyset_memory(const Workload& w) { return 48 * w.most_members; }
// One tree node with the compact grid's header (64 B), its row table (64 B), two rows (2 × 32 B).
double gridset_memory(const Workload& w) { return 192 * w.most_members; }
double no_bytes(const Workload&) { return 0; }
// Two tables of 500,007 64-bit entries, then the answer: the string (capacity up to 2L), its copy
// for scoring (L) and two arrays of L 32-bit values.
double blocks_memory(const Workload& w) { return 2 * 500007.0 * 8 + 11 * blocks_letters(w.goal); }
double greedy_memory(const Workload& w) { return 11 * std::max(0.0, blocks_letters(w.goal) - 1); }
double sampler_memory(const Workload&) { return 100010.0 + 2 * 100010.0 * 4; }
double sums_memory(const Workload& w) { return 4 * num(w.pairs); }
// One red-black tree node per distinct sum: 32 bytes of links and colour, the 4-byte key, 48 B.
double set_memory(const Workload& w) { return 48 * num(std::min(w.distinct, w.pairs)); }
double diff_memory(const Workload&) { return 3 * 100500.0 * 4; }
double segtree_memory(const Workload& w) { return 400500.0 * 4 + 8 * num(w.n); }
double naive_memory(const Workload&) { return 2 * 100500.0 * 4; }
double kettrix_baseline_memory(const Workload&) { return 100500.0 * 4; }

// ---- the programs' memory, keyed by name ----

// What each program's method states about its memory. Every program of tools/programs.h has a row
// and every row names one of them: both are checked when this file compiles.
struct MemoryRow {
  std::string_view program;
  MemoryModel memory;
};

constexpr MemoryRow kMemory[] = {
    {"buckets_packed",
     {"two key buffers of 1,000,010 keys (16 MB; pages past the largest candidate list stay untouched)", packed_memory}},
    {"buckets_nested", {"≈ 248 B per configuration alive (four heap blocks and a header, with array slack)", nested_memory}},
    {"buckets_keyset", {"one 48-B tree node per key, two sets", keyset_memory}},
    {"buckets_gridset", {"≈ 192 B per compact grid (node, row table, two rows), two sets", gridset_memory}},
    {"zentrofa_blocks", {"two tables of 500,007 × 8 B (8 MB) and 11 B per answer letter for the self-check", blocks_memory}},
    {"zentrofa_bisect", {"O(1): no tables, no answer string", no_bytes}},
    {"zentrofa_greedy_100", {"11 B per answer letter (string, scoring arrays)", greedy_memory}},
    {"zentrofa_greedy_100k", {"11 B per answer letter (string, scoring arrays)", greedy_memory}},
    {"zentrofa_greedy", {"11 B per answer letter (string, scoring arrays)", greedy_memory}},
    {"zentrofa_greedy_twin", {"11 B per answer letter (string, scoring arrays)", greedy_memory}},
    {"zentrofa_sampler", {"fixed arrays of 100,010 chars and 2 × 100,010 int32 (0.9 MB)", sampler_memory}},
    {"tips_sorted", {"4n bytes (the sum array)", sums_memory}},
    {"tips_set", {"one 48-B tree node per distinct sum", set_memory}},
    {"tips_quadratic", {"4n bytes (the sum array)", sums_memory}},
    {"kettrix_diff", {"three static arrays of 100,500 int32 (1.2 MB)", diff_memory}},
    {"kettrix_segtree", {"static tree of 400,500 int32 (1.6 MB) and 8n bytes", segtree_memory}},
    {"kettrix_naive", {"two static arrays of 100,500 int32 (0.8 MB)", naive_memory}},
};

// The read-only baselines, built beside the benchmark: one per task, reading its input the way
// the principal program does and doing nothing else.
struct BaselineRow {
  std::string_view program;
  programs::Task task;
  MemoryModel memory;
};

constexpr BaselineRow kBaselines[] = {
    {"baseline_buckets", programs::Task::buckets, {"nothing beyond the runtime", no_bytes}},
    {"baseline_zentrofa", programs::Task::zentrofa, {"nothing beyond the runtime", no_bytes}},
    {"baseline_tips", programs::Task::tips, {"4n bytes (the sum array of the shared reader)", sums_memory}},
    {"baseline_kettrix", programs::Task::kettrix, {"one static array of 100,500 int32 (0.4 MB)", kettrix_baseline_memory}},
};

constexpr const MemoryRow* memory_row(std::string_view name) {
  for (const MemoryRow& row : kMemory)
    if (row.program == name) return &row;
  return nullptr;
}

// The two checks below compare names, not pointers: GCC's UBSan instrumentation makes a pointer
// compared with nullptr no constant expression, and the sanitized build would not compile.
constexpr bool has_memory_row(std::string_view name) {
  for (const MemoryRow& row : kMemory)
    if (row.program == name) return true;
  return false;
}

constexpr bool every_program_has_a_memory_model() {
  for (const programs::Program& p : programs::kPrograms)
    if (!has_memory_row(p.name)) return false;
  return true;
}

constexpr bool every_memory_model_names_a_program() {
  for (const MemoryRow& row : kMemory) {
    bool found = false;
    for (const programs::Program& p : programs::kPrograms) found = found || p.name == row.program;
    if (!found) return false;
  }
  return std::size(kMemory) == std::size(programs::kPrograms);  // and none twice
}

static_assert(every_program_has_a_memory_model(), "a program of tools/programs.h has no memory model here");
static_assert(every_memory_model_names_a_program(), "a memory model names no program of tools/programs.h, or one twice");

std::vector<Program> all_programs() {
  std::vector<Program> all;
  for (const programs::Program& p : programs::kPrograms)
    all.push_back({std::string(p.name), std::string(programs::task_name(p.task)), p.principal, false,
                   memory_row(p.name)->memory});
  for (const BaselineRow& b : kBaselines)
    all.push_back({std::string(b.program), std::string(programs::task_name(b.task)), false, true, b.memory});
  return all;
}

// What is wrong with one list of programs of a task ("" when nothing): a name that is no program
// of the benchmark, or a program of another task.
std::string misnamed(const std::string& where, const std::string& task, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const Program* p = find_program(name);
    if (p == nullptr) return where + " names \"" + name + "\", which is no program of tools/programs.h nor a baseline";
    if (p->task != task) return where + " runs " + name + ", a program of " + p->task + ", on a " + task + " workload";
  }
  return "";
}

// "" when every program and baseline has a cost model in a series of its task, and every series,
// fixed workload and profile names programs of its own task.
std::string gap_in(const std::vector<Series>& series, const std::vector<FixedCase>& fixed, const char* mode) {
  std::set<std::string> costed;
  for (const Series& s : series) {
    std::vector<std::string> names;
    for (const Entry& e : s.entries) names.push_back(e.program);
    if (std::string why = misnamed("the series " + s.id, s.task, names); !why.empty()) return why;
    costed.insert(names.begin(), names.end());
  }
  for (const FixedCase& c : fixed)
    if (std::string why = misnamed("the fixed workload " + c.workload.label, c.workload.task, c.programs); !why.empty())
      return why;
  for (const Program& p : programs())
    if (costed.count(p.name) == 0) return p.name + " has no cost model in any series of the " + mode + " run";
  return "";
}

}  // namespace

const std::vector<Program>& programs() {
  static const std::vector<Program> all = all_programs();
  return all;
}

const Program* find_program(const std::string& name) {
  for (const Program& p : programs())
    if (p.name == name) return &p;
  return nullptr;
}

std::string catalogue_gap() {
  for (bool quick : {false, true})
    if (std::string why = gap_in(make_series(quick), make_fixed_cases(quick), quick ? "quick" : "full"); !why.empty())
      return why;
  for (const FixedCase& c : make_profile_cases())
    if (std::string why = misnamed("the profile on " + c.workload.label, c.workload.task, c.programs); !why.empty())
      return why;
  return "";
}

}  // namespace bench
