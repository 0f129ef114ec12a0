// The parts of the report page (html.h) that html.cpp and html_tested.cpp share: text made safe
// for the page, figures, and the sections of what the run tested. Internal to the page.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "results.h"
#include "session.h"

namespace xc {

// Text for the page: HTML's special characters as entities, and every byte outside printable ASCII
// but the line end as \xNN, as the console shows it (excerpt(), the judge's quotes): a byte from a
// malformed test is shown as it is, never as a broken character.
std::string esc(const std::string& text);
std::string fixed(double value, int digits);
std::string mib(double kib);
std::string task_text(Task task);
// A count of runs with one verdict: coloured as its verdict when it is a failing verdict and not
// zero, so that a failing count stands out from the zeros around it.
std::string count_cell(int verdict, long count);

// One task's part of the page.
// Its tests are those some program was given (Counts, results.h); those that came up and went to
// no program are kept apart, for the coverage table alone.
struct TaskView {
  Task task;
  const std::vector<std::string>* names;
  std::vector<const TestRecord*> tests;    // in test order: by group, then number
  std::vector<const TestRecord*> ungiven;  // given to no program
  Counts counts;                           // of `tests`, as the console and results.tsv give them
};

// The runs of each verdict over a set of tests, as cells, and their heads.
void verdict_cells(std::string& out, const std::array<long, kVerdictCount>& verdicts);
void verdict_heads(std::string& out);
// Each program's runs and verdicts, its CPU time and memory against its limits.
void limits_table(std::string& out, const TaskView& v);
// The benchmark's plots of the task, embedded when small, else linked relative to `page_dir`.
void bench_plots(std::string& out, Task task, const std::filesystem::path& page_dir);
// Every group and named shape of the task with the tests that reached it, and the mutations.
void coverage_table(std::string& out, const TaskView& v);

}  // namespace xc
