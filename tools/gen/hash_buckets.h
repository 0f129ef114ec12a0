// The bucket counts of the judge's hash containers, and the tips tests built from them.
//
// A contestant who counts distinct sums in std::unordered_set<long long> (or a map keyed by int)
// with the default hash keeps each sum s in bucket s mod B of B buckets (the hash is the value
// itself; a negative s counts as 2^64 + s). Sums that are all multiples of a bucket count B the table holds at its end share one
// bucket: every insertion and every lookup scans that one chain, n x D / 2 steps for n pairs and D
// distinct sums. Which counts a table passes through is the library's choice and differs between
// versions, so it is asked of the compiler the judge uses: hash_probe.cpp (in this folder) is
// compiled and run, and its lines are read here.
//
// Cost: one compilation and one run of the probe, two to three seconds of CPU (more on a loaded
// machine), once per machine and compiler (the output is kept in the temporary folder); the
// parsing and the planning are instant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gen {

// What the probe reports for one container type.
struct ProbedTable {
  std::string type;  // as a contestant writes it: "std::unordered_set<long long>"
  // Growing from empty one element at a time: (from E elements on, B buckets), E ascending from 0.
  // The last stage holds at least up to the probe's largest size (1,000,000).
  std::vector<std::pair<std::int64_t, std::int64_t>> growth;
  std::vector<std::pair<std::int64_t, std::int64_t>> reserved;  // (n, the bucket count after reserve(n))
};

struct HashProbe {
  std::string failure;   // why there are no counts; empty when the probe ran and its output was whole
  bool identity = false;  // std::hash<long long> and std::hash<int> are the value itself
  std::vector<ProbedTable> tables;
  std::int64_t largest = 0;  // the growth was followed up to this many elements (kProbedElements)
};

inline constexpr std::int64_t kProbedElements = 1000000;  // hash_probe.cpp's kMostElements

// The compile command of the probe: the judge's g++ -O2 -std=gnu++23 without -static (the bucket
// policy is the same library either way, and a static libc need not be installed).
inline const std::vector<std::string> kProbeCompile = {"g++", "-O2", "-std=gnu++23"};

// The probe's output read back; a failure names the first line that does not fit its format.
HashProbe parse_hash_probe(std::string_view output);
// Compiles the probe with `compile` (+ "-o BINARY SOURCE") in a fresh temporary folder, runs it and
// parses what it prints; the folder is removed. A failure says which step failed and why
// ("g++ could not be started: No such file or directory", "g++ ended with status 1: ..."). The
// probe's output goes to `output` when given.
HashProbe run_hash_probe(const std::vector<std::string>& compile, std::string* output = nullptr);
// run_hash_probe(compile), its output kept in `folder` for the next process: the file
// hash_probe-UID-KEY.txt, KEY a hash of the probe's text, the command and the compiler's path, size
// and modification time (another compiler, a changed one, or a new probe: another file). A file is
// read only when it is a regular file of this user that nobody else can write; only a whole output
// is kept (a failure is tried again next time). Cost: a stat of the compiler and a read of 2 KB when
// the file is there.
HashProbe cached_hash_probe(const std::vector<std::string>& compile, const std::string& folder);
// cached_hash_probe(kProbeCompile, the build folder), run once per process (the first call pays for
// it): every cross-checker and packager process of a build reads the same counts, and the probe is
// compiled only the first time (make clean removes the file).
const HashProbe& judge_hash_probe();

// One colliding tips test: n pairs whose sums are `distinct` values of one bucket of `bucket`.
struct CollisionTarget {
  std::int64_t pairs, bucket, distinct;
  std::string targets;  // which counts it aims at: "a bucket count of g++'s std::unordered_set<long long> ..."
  std::string label;    // "sums: 42,043 multiples of 42,043, a bucket count of ..."
};

// The tests that pile every container of the probe into one bucket at `pairs` pairs, every sum
// within [sum_lo, sum_hi] (sum_lo <= 0 <= sum_hi): for each container the growth stage whose table
// holds the most distinct sums of one bucket at its end (the slowest: the scan per pair grows with
// them), and the bucket count after reserve(pairs) when the probe measured it. Containers with the
// same counts share a test. Empty when the probe failed or the hash is not the value itself.
std::vector<CollisionTarget> collision_targets(const HashProbe& probe, std::int64_t pairs, std::int64_t sum_lo, std::int64_t sum_hi);

// How many sums within [sum_lo, sum_hi] (sum_lo <= 0 <= sum_hi) the default hash sends to one
// bucket of `bucket` (gen_tips --shape hash-collide takes them): the non-negative multiples of
// `bucket` and, below 0, the values -m - k bucket with m = 2^64 mod bucket.
std::int64_t one_bucket_sums(std::int64_t bucket, std::int64_t sum_lo, std::int64_t sum_hi);
// How many of those are non-negative multiples of `bucket`.
inline std::int64_t non_negative_multiples(std::int64_t bucket, std::int64_t sum_hi) { return sum_hi / bucket + 1; }

}  // namespace gen
