// The report page of a cross-checker run: one HTML file with its style and script inline, no
// network, no external file, so that it opens from disk in any browser and can be handed on.
//
// Per task: links to its benchmark plots, the programs against their CPU-time and memory limits (a
// small histogram each), what the run tested (the files themselves, every named shape of the valid
// stream, reached or not, the levels, the kinds of mutation), the matrix
// of tests by programs (each cell coloured by its verdict, CPU time and peak memory on hover), and
// every failure with its input, shrunk input, outcomes and a copyable reproduce command. A checkbox
// (or the address ending in #failing) leaves only the failing rows.
//
// Size: about 300 bytes per test of four programs; past kMaxRowsPerTask tests of a task the rows of
// passing tests are joined into one row per stretch (each program's worst CPU time and memory), so a
// long run's page stays a few MB.
#pragma once

#include <string>

#include "results.h"

namespace xc {

inline constexpr std::size_t kMaxRowsPerTask = 1500;
inline constexpr std::size_t kMaxFailingRowsPerGroup = 500;

// The page of a run. Every text from the run (inputs, answers, commands) is escaped.
std::string html_report(const Results& r);

// Writes html_report(r) to `file`; false, with a message on standard error, when it cannot.
bool write_html(const Results& r, const std::string& file);

// The group of a test in the page: "examples", "the files themselves", "input forms", "limit
// shapes", "structured extremes", "random levels" (the valid stream's groups, levels.h), "malformed".
std::string group_of(const TestRecord& t);

}  // namespace xc
