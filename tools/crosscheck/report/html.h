// The report page of a cross-checker run: one HTML file with its style and script inline, no
// network, the benchmark's plots embedded, so that it opens from disk in any browser and can be
// handed on. It fits a window 1280 px wide.
//
// In order: the verdict (the OK or FAILED line, which links to the first failure, the run, and per
// task its tests, failing tests and runs by verdict, a failing count coloured); every failure with
// its blame, its reproduce and keep commands (as the console prints them, each with a copy button),
// its input, shrunk input and outcomes; then per task the matrix of tests by programs (one folded
// block per group, open when it holds a failing test; rows in test order; each cell coloured by its
// verdict, CPU time and peak memory on hover), then what the run tested (the programs against
// their CPU-time and memory limits, a small histogram each; every group and named shape, reached
// or not; the benchmark's plots), folded for a task that passed. Every byte from the run outside
// printable ASCII is shown as \xNN, as on the console. A checkbox (or the address ending in
// #failing) leaves only what failed: failing rows, groups and tasks.
//
// Size: about 300 bytes per test of four programs, plus some 30 KB per embedded plot; past
// kMaxRowsPerTask tests of a task the rows of passing tests are joined into one row per stretch
// (each program's worst CPU time and memory), so a long run's page stays a few MB.
#pragma once

#include <optional>
#include <string>

#include "results.h"

namespace xc {

inline constexpr std::size_t kMaxRowsPerTask = 1500;
inline constexpr std::size_t kMaxFailingRowsPerGroup = 500;

// The page of a run, to be written to `file` (a plot too large to embed is linked relative to its
// folder). Every text from the run (inputs, answers, commands) is escaped.
std::string html_report(const Results& r, const std::string& file);

// Writes html_report(r) to `file`; the system's reason when it cannot (a page cut short by a full
// disk is removed), else nothing.
std::optional<std::string> write_html(const Results& r, const std::string& file);

// The group of a test in the page: "examples", "the files themselves", "input forms", "limit
// shapes", "structured extremes", "random levels" (the valid stream's groups, levels.h), "malformed".
std::string group_of(const TestRecord& t);

}  // namespace xc
