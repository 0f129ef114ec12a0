// The records of a run, their file, and the merge of a split run's shards; see results.h.
#include "results.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "html.h"
#include "mutations.h"
#include "own.h"
#include "session.h"
#include "stop.h"

namespace fs = std::filesystem;

namespace xc {
namespace {

// 2: a failure carries its keep command, a shard the designed tests it owes. 3: each task's counts
// (Counts) as a "counts" record, checked against the file's own test records when it is read. A
// file of format 2 is still read: its counts follow from its records alone.
constexpr const char* kFormat = "crosscheck-results 3";
// This line is accepted as a first line too. Such a file has no "counts" records, so the
// comparison at the end of read_results has nothing to compare for it.
constexpr const char* kFormatWithoutCounts = "crosscheck-results 2";
// Counts::add and count_fields index by_origin with origins up to kOriginCount - 1, so an array of
// another size must stop the build rather than be read past its end.
static_assert(std::tuple_size<decltype(Counts::by_origin)>::value == kOriginCount);

// A "counts" record's fields after the task: name, value pairs, so that a reader finds each by its
// name and a new verdict is written and read with no new code.
std::vector<std::pair<std::string, long>> count_fields(const Counts& c) {
  // The order built here is part of the file format: same_counts walks both lists in step. A new
  // name may go in anywhere, but swapping two existing names would make files already written fail
  // the check.
  std::vector<std::pair<std::string, long>> out = {{"tests", c.tests}};
  for (int k = 0; k < kOriginCount; ++k) out.emplace_back(kOriginNames[k], c.by_origin[static_cast<std::size_t>(k)]);
  out.emplace_back("ungiven", c.ungiven);
  out.emplace_back("runs", c.runs);
  for (int k = 0; k < kVerdictCount; ++k) out.emplace_back(kVerdictNames[k], c.verdicts[static_cast<std::size_t>(k)]);
  out.emplace_back("failing", c.failing);
  return out;
}

// Joins the pairs with spaces, as in "tests 5 runs 9", for error messages; write_results puts tabs
// between them in the file itself.
std::string fields_text(const std::vector<std::pair<std::string, long>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) out += (out.empty() ? "" : " ") + name + " " + std::to_string(value);
  return out;
}

std::string count_text(const Counts& c) { return fields_text(count_fields(c)); }

// Whether a "counts" record as read holds the counts of the records: the same figure under each
// name it gives, in the same order, and 0 for each count it does not name (a verdict added since the
// file was written: none of its runs has it).
bool same_counts(const std::vector<std::pair<std::string, long>>& read, const std::vector<std::pair<std::string, long>>& own) {
  // The position in read moves on only when a name matches. With read {tests 5, runs 9} and own
  // {tests 5, ungiven 0, runs 9}, ungiven is passed over because it is 0 and runs still matches;
  // with ungiven 2 the answer is false.
  std::size_t at = 0;
  for (const auto& [name, value] : own) {
    if (at < read.size() && read[at].first == name) {
      if (read[at++].second != value) return false;
    } else if (value != 0) {
      return false;
    }
  }
  // A name the program does not know, or one out of order, is never stepped over, so at stops
  // short of the end and the record is refused.
  return at == read.size();
}

// A raw tab separates fields and a raw newline ends a record, so neither may appear inside a
// field. The backslash is doubled so that a field holding a backslash and the letter t is not read
// back as a tab.
std::string escaped(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (char c : field) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string unescaped(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A backslash as the last character has nothing to escape and is kept as it stands.
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    // Stepping over the escaped character here keeps a doubled backslash followed by t as a
    // backslash and a t: the second backslash is consumed and cannot start an escape of its own. A
    // backslash before any other character yields that character.
    const char c = field[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
  }
  return out;
}

// Keeps six significant digits, so 1234567 is written as 1.23457e+06, which real() reads back.
// What a merge compares or prints is this rounded value.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// Splits first and unescapes afterwards, so a tab that belongs to a field's text never separates
// fields. There is at least one field even for an empty line, which lets the caller read f[0], and
// an empty field keeps its place: a trailing tab gives a last field of "".
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', at);
    out.push_back(unescaped(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at)));
    if (tab == std::string::npos) return out;
    at = tab + 1;
  }
}

// A line of a results file that is not what it should be: the file and line say where.
struct BadFile {
  std::string what;
};

long whole(const std::string& text) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The empty text needs its own test: strtoll returns 0 for it and leaves end at the terminator,
  // which looks like a complete number.
  if (text.empty() || *end != '\0' || errno == ERANGE) throw BadFile{"\"" + text + "\" is not a whole number"};
  return static_cast<long>(value);
}

// A test's number in its stream: it picks the test's shape out of the stream's tables, so a negative
// one (a shard's file edited by hand) is refused rather than read before them.
long index_of(const std::string& text) {
  const long index = whole(text);
  if (index < 0) throw BadFile{"test number " + text + " is negative"};
  return index;
}

double real(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') throw BadFile{"\"" + text + "\" is not a number"};
  return value;
}

Task task_of(const std::string& name) {
  const auto task = programs::task_named(name);
  if (!task) throw BadFile{"no task \"" + name + "\""};
  return *task;
}

int origin_of(const std::string& text) {
  const long origin = whole(text);
  // The origin later indexes by_origin in Counts::add, so the range is checked here, before the
  // record is kept.
  if (origin < 0 || origin >= kOriginCount) throw BadFile{"no origin " + text};
  return static_cast<int>(origin);
}

// The fields of one run in a "test" record. The parsing of g[0] to g[8] in read_results and the
// output loop in write_results must agree with this number and with each other in order.
constexpr std::size_t kRunFields = 9;

// Reads the file of one shard. The parsing helpers throw BadFile with only the reason; the catch
// at the end adds the file and line, so the caller gets either the results or one printable
// message, never half a file.
std::optional<Results> read_results(const std::string& dir, std::string& error) {
  const fs::path file = fs::path(dir) / "results.tsv";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot read: " + std::strerror(errno);
    return std::nullopt;
  }
  Results r;
  std::string line;
  long number_of_line = 0;
  bool ended = false;
  std::map<Task, std::vector<std::pair<std::string, long>>> counted;  // each task's "counts" record
  try {
    if (!std::getline(in, line) || (line != kFormat && line != kFormatWithoutCounts))
      throw BadFile{"not a results file (its first line is not \"" + std::string(kFormat) + "\")"};
    ++number_of_line;
    while (std::getline(in, line)) {
      ++number_of_line;
      // Nothing may follow "end", so two shard files pasted together are refused at the first line
      // of the second.
      if (ended) throw BadFile{"text after \"end\""};
      const std::vector<std::string> f = fields_of(line);
      const std::string& kind = f[0];
      // Checks the length before a record's fields are indexed. The count includes the record's
      // kind, which is f[0].
      auto need = [&](std::size_t count) {
        if (f.size() < count) throw BadFile{"a " + kind + " record needs " + std::to_string(count) + " fields, it has " + std::to_string(f.size())};
      };
      if (kind == "end") {
        ended = true;
      } else if (kind == "seed") {
        need(2);
        r.header.seed = std::stoull(f[1]);
      } else if (kind == "tests") {
        need(2);
        // "-" stands for a run with no fixed number of tests and leaves the optional empty;
        // differs() and merge() then speak of a time budget.
        if (f[1] != "-") r.header.tests = whole(f[1]);
      } else if (kind == "seconds") {
        need(2);
        r.header.seconds = real(f[1]);
      } else if (kind == "shard") {
        need(3);
        r.header.shard = static_cast<int>(whole(f[1])), r.header.shards = static_cast<int>(whole(f[2]));
      } else if (kind == "keep_going") {
        need(2);
        r.header.keep_going = f[1] == "1";
      } else if (kind == "time_scale") {
        need(2);
        r.header.time_scale = real(f[1]);
      } else if (kind == "designed") {
        need(3);
        r.header.designed[task_of(f[1])] = whole(f[2]);
      } else if (kind == "programs") {
        need(2);
        // This must come before the task's "test" records, because the number of names here
        // decides how many runs each of them must have.
        r.header.programs[task_of(f[1])].assign(f.begin() + 2, f.end());
      } else if (kind == "test") {
        need(5);
        TestRecord t;
        t.task = task_of(f[1]), t.origin = origin_of(f[2]), t.index = index_of(f[3]), t.what = f[4];
        const std::size_t runs = r.header.programs[t.task].size();
        // The length must match exactly, not just suffice: with two programs a test has 5 + 2 * 9
        // = 23 fields. This also keeps the runs in step with the program names, which later code
        // pairs by position.
        if (f.size() != 5 + runs * kRunFields) throw BadFile{"a test of " + f[1] + " needs " + std::to_string(runs) + " runs"};
        for (std::size_t k = 0; k < runs; ++k) {
          // The first of this run's nine fields: f[5] for the first run, f[14] for the second.
          const std::string* g = &f[5 + k * kRunFields];
          RunRecord run;
          run.ran = g[0] == "1", run.verdict = static_cast<int>(whole(g[1])), run.answered = g[2] == "1", run.refused = g[3] == "1";
          run.cpu = real(g[4]), run.rss = whole(g[5]), run.cpu_limit = real(g[6]), run.memory_limit = whole(g[7]), run.why = g[8];
          // The verdict is used as an index into the verdict counts and names, so one outside the
          // table is refused here.
          if (run.verdict < 0 || run.verdict >= kVerdictCount) throw BadFile{"no verdict " + g[1]};
          t.runs.push_back(std::move(run));
        }
        r.tests.push_back(std::move(t));
      } else if (kind == "failure") {
        need(11);
        FailureRecord x;
        x.task = task_of(f[1]), x.origin = origin_of(f[2]), x.index = index_of(f[3]);
        x.header = f[4], x.blame = f[5], x.input = f[6], x.shrunk = f[7], x.outcomes = f[8], x.reproduce = f[9], x.keep = f[10];
        r.failures.push_back(std::move(x));
      } else if (kind == "counts") {
        need(2);
        // The kind and the task are two fields and each pair adds two more, so a whole record has
        // an even number of fields. This also makes f[k + 1] below exist for each k.
        if (f.size() % 2 != 0) throw BadFile{"a counts record needs a value after each name"};
        std::vector<std::pair<std::string, long>> fields;
        for (std::size_t k = 2; k < f.size(); k += 2) fields.emplace_back(f[k], whole(f[k + 1]));
        // Only stored for now: write_results puts the counts ahead of the tests, so they can be
        // compared only once the whole file is read.
        counted[task_of(f[1])] = fields;
      } else if (kind == "blamed") {
        need(3);
        // Adds rather than assigns, so a name that comes twice gives the sum.
        r.blamed[f[1]] += whole(f[2]);
      } else {
        throw BadFile{"unknown record \"" + kind + "\""};
      }
    }
    // finish() leaves "end" out when the run was stopped early, and a file cut short has lost it,
    // so partial results are not merged as if they were whole.
    if (!ended) throw BadFile{"the file ends without its \"end\" line: the shard did not finish"};
    // The counts the run printed must be those of the records it kept: a file edited or joined by
    // hand that disagrees with itself is refused rather than merged into wrong totals.
    for (const auto& [task, fields] : counted)
      if (!same_counts(fields, count_fields(task_counts(r, task))))
        throw BadFile{"the counts of " + std::string(programs::task_name(task)) + " (" + fields_text(fields) + ") are not those of its test records (" +
                      count_text(task_counts(r, task)) + ")"};
  } catch (const BadFile& bad) {
    error = file.string() + ": line " + std::to_string(number_of_line) + ": " + bad.what;
    return std::nullopt;
  } catch (const std::exception&) {
    error = file.string() + ": line " + std::to_string(number_of_line) + ": a number out of range";
    return std::nullopt;
  }
  return r;
}

// What makes two shards parts of one run; empty when they agree.
std::string differs(const RunHeader& a, const RunHeader& b) {
  // The shard number, the seconds and the designed shares are not compared below, as they may
  // differ between parts of one run.
  auto tests = [](const RunHeader& h) { return h.tests ? "--tests " + std::to_string(*h.tests) : std::string("a time budget"); };
  if (a.seed != b.seed) return "seed " + std::to_string(a.seed) + " and seed " + std::to_string(b.seed);
  if (a.tests != b.tests) return tests(a) + " and " + tests(b);
  if (a.shards != b.shards) return std::to_string(a.shards) + " shards and " + std::to_string(b.shards) + " shards";
  if (a.keep_going != b.keep_going) return "--keep-going and not";
  // Exact comparison works on these values because both were read from text written by number():
  // equal scales give equal text and so equal doubles.
  if (a.time_scale != b.time_scale) return "--time-scale " + number(a.time_scale) + " and " + number(b.time_scale);
  if (a.programs != b.programs) return "different programs";
  return "";
}

// The Context of the joined run, for summary(): entrants by name (a person's program under its
// task's principal row, as it ran), tallies and counts from the records.
void fill_context(Context& cx, const Results& r) {
  // The tasks come from the files and replace whatever the options held; the map gives them in
  // Task order.
  cx.options.tasks.clear();
  for (const auto& [task, names] : r.header.programs) {
    cx.options.tasks.push_back(task);
    auto& entrants = cx.entrants[task];
    for (const std::string& name : names) {
      const Program* row = programs::find_program(name);
      // A name without a row in the program tables borrows the row of its task's principal, and
      // the last field marks it as such.
      entrants.push_back({name, row ? row : &programs::principal_of(task), "", row == nullptr});
    }
  }
  for (const TestRecord& t : r.tests) {
    // merge() has checked that all shards list the same programs, and read_results that each test
    // has one run per program, so names[k] belongs to t.runs[k].
    const auto& names = r.header.programs.at(t.task);
    count_test(cx, t, names);
    for (std::size_t k = 0; k < t.runs.size(); ++k)
      if (t.origin == static_cast<int>(Origin::example) && t.runs[k].ran && t.runs[k].verdict != 0)
        cx.example_rows.push_back(std::string(programs::task_name(t.task)) + " " + fs::path(t.what).stem().string() + ": " + names[k] + " " +
                                  kVerdictNames[t.runs[k].verdict] + ": " + t.runs[k].why);
  }
  cx.blamed = r.blamed;
}

}  // namespace

// A test that no program ran adds to ungiven and nothing else. Otherwise the origins add up to
// tests and the verdicts to runs: three runs of which two ran, with verdicts 0 and 1, add 1 to
// tests, 2 to runs, 1 to each of the two verdicts and 1 to failing.
void Counts::add(const TestRecord& t) {
  long ran = 0;
  for (const RunRecord& run : t.runs)
    if (run.ran) ++ran, ++verdicts[static_cast<std::size_t>(run.verdict)];
  if (ran == 0) {
    ++ungiven;
    return;
  }
  ++tests, runs += ran, ++by_origin[static_cast<std::size_t>(t.origin)];
  // failed() adds 0 or 1, so this counts failing tests, however many of their runs failed.
  failing += t.failed();
}

// Used both to write the "counts" records and to check them, so the two sides cannot differ in how
// they count.
Counts task_counts(const Results& r, Task task) {
  Counts c;
  for (const TestRecord& t : r.tests)
    if (t.task == task) c.add(t);
  return c;
}

// Adds one test to the context's tallies. names must be in the order of t.runs, with at least as
// many entries, since run k is booked under names[k].
void count_test(Context& cx, const TestRecord& t, const std::vector<std::string>& names) {
  bool any = false;
  for (std::size_t k = 0; k < t.runs.size(); ++k) {
    const RunRecord& run = t.runs[k];
    if (!run.ran) continue;
    any = true;
    Tally& tally = cx.tallies[t.task][names[k]];
    ++tally.tests[t.origin];
    ++tally.verdicts[run.verdict];
    tally.answered += run.answered, tally.refused += run.refused;
    tally.cpu.push_back(run.cpu);
    tally.rss = std::max(tally.rss, run.rss);
  }
  // A designed test is counted even when no program ran it.
  if (designed_test(t.task, static_cast<Origin>(t.origin), t.index)) ++cx.designed_judged[t.task];
  // What the streams reached: a test no program took (each must refuse it, or its cost class keeps
  // it from all) came up but tested nothing; it is counted apart.
  const std::size_t slot = any ? 0 : 1;
  if (t.origin == static_cast<int>(Origin::valid)) {
    auto& shapes = cx.shape_tests[t.task];
    // Fills with zeros the first time; later calls ask for the same size and leave the counts
    // alone.
    shapes.resize(static_cast<std::size_t>(opening_count(t.task)), {0, 0});
    // The first opening_count tests each have a slot of their own. If there were 40, index 39
    // would go to the last slot and index 40 to level_tests, which counts only tests that some
    // program ran.
    if (t.index < opening_count(t.task)) ++shapes[static_cast<std::size_t>(t.index)][slot];
    else if (any) ++cx.level_tests[t.task];
  } else if (t.origin == static_cast<int>(Origin::malformed)) {
    auto& rows = cx.mutation_tests[t.task];
    rows.resize(static_cast<std::size_t>(scheduled_mutation_count(t.task)), {0, 0});
    if (t.index < scheduled_mutation_count(t.task)) ++rows[static_cast<std::size_t>(t.index)][slot];
  }
}

// Runs that did not take place are ignored, so a test no program ran has not failed.
bool TestRecord::failed() const {
  return std::any_of(runs.begin(), runs.end(), [](const RunRecord& r) { return r.ran && r.verdict != 0; });
}

// Makes at most the given number of lines printable, each cut at about 120 columns, for input that
// may hold any bytes.
std::string excerpt(const std::string& text, std::size_t lines) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  std::size_t at = 0, count = 0;
  while (at < text.size() && count < lines) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::size_t width = 0;
    for (std::size_t i = at; i < end; ++i) {
      // Width counts printed columns, and an escaped byte takes four. The check comes before a
      // byte is added, so a line at 119 may grow to 123 before the next byte turns into "...".
      if (width >= 120) {
        out += "...";
        break;
      }
      // Without the unsigned type a byte above 0x7f could be negative, and byte >> 4 would then
      // index before the hex table. Byte 0x0d prints as \x0d.
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte >= 0x20 && byte <= 0x7e) out += static_cast<char>(byte), ++width;
      else out += std::string("\\x") + hex[byte >> 4] + hex[byte & 15], width += 4;
    }
    out += '\n';
    ++count;
    // After a last line without a newline this is one past the size, so the note about the
    // remaining bytes is not printed.
    at = end + 1;
  }
  if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes in all)\n";
  if (text.empty()) out += "(empty file)\n";
  return out;
}

TestRecord test_record(const Context& cx, const Failure& f) {
  TestRecord t;
  t.task = f.test.task, t.origin = static_cast<int>(f.origin), t.index = f.index;
  // An example is known by its file name without the directories. In the last branch a source
  // without ", from " is kept whole, because find then returns npos.
  if (f.origin == Origin::example) t.what = fs::path(f.source).filename().string();
  // What a valid test is: its shape's name ("crlf", "56 items", "level 2"); html.cpp finds its group.
  else if (f.origin == Origin::valid) t.what = scheduled_shape(f.test.task, f.index).name;
  else t.what = f.source.substr(0, f.source.find(", from "));
  // One record per outcome, in the same order and including programs that did not run, because a
  // run is matched to its program by position alone.
  for (const Outcome& o : f.test.outcomes) {
    RunRecord run;
    run.ran = o.ran, run.verdict = static_cast<int>(o.verdict), run.answered = o.answered, run.refused = o.refused;
    run.cpu = o.cpu, run.rss = o.rss, run.why = o.verdict == Verdict::ok ? "" : o.why;
    // The limit is stored with the time scale already applied, so it can be set directly against
    // run.cpu.
    run.cpu_limit = cpu_limit_seconds(*o.entrant) * cx.options.time_scale;
    run.memory_limit = o.memory_limit;
    t.runs.push_back(std::move(run));
  }
  return t;
}

// Finds out whether the file can be opened for writing and leaves things as they were; an empty
// result means it can. The answer holds for the moment of the call, so the real write still has to
// check for errors.
std::optional<std::string> cannot_write_file(const std::string& file) {
  struct stat st;
  if (stat(file.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::string(std::strerror(EISDIR));
    // There is no O_TRUNC, so a file that is already there keeps its contents.
    const int fd = open(file.c_str(), O_WRONLY | O_NONBLOCK);  // a FIFO without a reader fails at once rather than waits
    if (fd < 0) return std::string(std::strerror(errno));
    close(fd);
    return std::nullopt;
  }
  // O_EXCL makes sure that the file removed below is one created here: if another process makes it
  // after the stat, open fails with EEXIST and nothing is deleted.
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return std::string(std::strerror(errno));
  close(fd);
  unlink(file.c_str());
  return std::nullopt;
}

// Replaces the directory's results.tsv and returns the reason on failure, nothing on success. The
// "programs" lines must stay ahead of the "test" lines, since the reader takes the width of a test
// from them.
std::optional<std::string> write_results(const Results& r, const std::string& dir, bool finished) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return ec.message();
  const fs::path file = fs::path(dir) / "results.tsv";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return std::string(std::strerror(errno));
  const RunHeader& h = r.header;
  out << kFormat << "\nseed\t" << h.seed << "\ntests\t" << (h.tests ? std::to_string(*h.tests) : "-") << "\nseconds\t" << number(h.seconds)
      << "\nshard\t" << h.shard << "\t" << h.shards << "\nkeep_going\t" << h.keep_going << "\ntime_scale\t" << number(h.time_scale) << "\n";
  for (const auto& [task, count] : h.designed) out << "designed\t" << programs::task_name(task) << "\t" << count << "\n";
  for (const auto& [task, names] : h.programs) {
    out << "programs\t" << programs::task_name(task);
    for (const std::string& name : names) out << "\t" << escaped(name);
    out << "\n";
  }
  // Goes through the tasks of the header, not those of the tests, so a task without any tests
  // still gets a record, with zeros.
  for (const auto& [task, names] : h.programs) {
    out << "counts\t" << programs::task_name(task);
    for (const auto& [name, value] : count_fields(task_counts(r, task))) out << "\t" << name << "\t" << value;
    out << "\n";
  }
  for (const TestRecord& t : r.tests) {
    out << "test\t" << programs::task_name(t.task) << "\t" << t.origin << "\t" << t.index << "\t" << escaped(t.what);
    for (const RunRecord& run : t.runs)
      out << "\t" << run.ran << "\t" << run.verdict << "\t" << run.answered << "\t" << run.refused << "\t" << number(run.cpu) << "\t" << run.rss
          << "\t" << number(run.cpu_limit) << "\t" << run.memory_limit << "\t" << escaped(run.why);
    out << "\n";
  }
  for (const FailureRecord& x : r.failures)
    out << "failure\t" << programs::task_name(x.task) << "\t" << x.origin << "\t" << x.index << "\t" << escaped(x.header) << "\t" << escaped(x.blame)
        << "\t" << escaped(x.input) << "\t" << escaped(x.shrunk) << "\t" << escaped(x.outcomes) << "\t" << escaped(x.reproduce) << "\t" << escaped(x.keep) << "\n";
  for (const auto& [name, count] : r.blamed) out << "blamed\t" << escaped(name) << "\t" << count << "\n";
  if (finished) out << "end\n";
  // Output still in the buffer has not met a full disk yet; flushing first lets the check below
  // see that error.
  out.flush();
  if (!out) return std::string(std::strerror(errno));
  return std::nullopt;
}

// Joins the shards in cx.options.merge, which must name at least one directory. Everything is read
// and checked before cx.results is touched; any trouble is printed and gives status 2, otherwise
// the status is that of summary().
int merge(Context& cx) {
  std::vector<Results> shards;
  for (const std::string& dir : cx.options.merge) {
    std::string error;
    auto r = read_results(dir, error);
    if (!r) {
      std::printf("crosscheck: %s\n", error.c_str());
      return 2;
    }
    shards.push_back(std::move(*r));
  }
  const auto& dirs = cx.options.merge;
  // Comparing each shard with the first is enough, as those that agree with it also agree with one
  // another.
  for (std::size_t i = 1; i < shards.size(); ++i)
    if (const std::string d = differs(shards[0].header, shards[i].header); !d.empty()) {
      std::printf("crosscheck: %s and %s are shards of different runs (%s)\n", dirs[0].c_str(), dirs[i].c_str(), d.c_str());
      return 2;
    }
  const int count = shards[0].header.shards;
  // Shard number to the directories that claim it; shards[i] was read from dirs[i].
  std::map<int, std::vector<std::string>> given;
  for (std::size_t i = 0; i < shards.size(); ++i) given[shards[i].header.shard].push_back(dirs[i]);
  // Problems are collected so that one attempt shows them all. Of three shards given as 1, 1 and
  // 3, it reports that 1/3 is given 2 times and that 2/3 is missing.
  std::string problems;
  for (const auto& [shard, where] : given)
    if (where.size() > 1) {
      std::string list;
      for (const std::string& d : where) list += (list.empty() ? "" : ", ") + d;
      problems += "crosscheck: shard " + std::to_string(shard) + "/" + std::to_string(count) + " is given " + std::to_string(where.size()) +
                  " times: " + list + "\n";
    }
  for (int shard = 1; shard <= count; ++shard)
    if (!given.count(shard)) problems += "crosscheck: shard " + std::to_string(shard) + "/" + std::to_string(count) + " is missing\n";
  if (!problems.empty()) {
    std::printf("%s", problems.c_str());
    return 2;
  }

  // A reference into the context, so that finish() can write the HTML report from the joined
  // results.
  Results& all = cx.results;
  all.header = shards[0].header;
  all.header.shard = 0;  // joined
  all.header.seconds = 0;
  // The header was copied from the first shard, whose share is added again in the loop. Shares of
  // 4 and 3 must give 7; without the clear they would give 11.
  all.header.designed.clear();
  for (Results& r : shards) {
    // The joined run takes the time of its longest shard, not the sum.
    all.header.seconds = std::max(all.header.seconds, r.header.seconds);
    for (const auto& [task, n] : r.header.designed) all.header.designed[task] += n;  // the shards' shares
    for (TestRecord& t : r.tests) all.tests.push_back(std::move(t));
    for (FailureRecord& x : r.failures) all.failures.push_back(std::move(x));
    for (const auto& [name, n] : r.blamed) all.blamed[name] += n;
  }
  auto key = [](Task task, int origin, long index) { return std::make_tuple(static_cast<int>(task), origin, index); };
  // Puts the tests in order of task, origin and index, whatever order the directories were given
  // in; equal keys keep the order in which they were read.
  std::stable_sort(all.tests.begin(), all.tests.end(), [&](const TestRecord& a, const TestRecord& b) {
    return key(a.task, a.origin, a.index) < key(b.task, b.origin, b.index);
  });
  std::stable_sort(all.failures.begin(), all.failures.end(), [&](const FailureRecord& a, const FailureRecord& b) {
    return key(a.task, a.origin, a.index) < key(b.task, b.origin, b.index);
  });
  cx.options.seed = all.header.seed;
  // Must follow the joining and come before summary(), which reads the tallies and counts filled
  // in here.
  fill_context(cx, all);
  cx.designed = all.header.designed;
  std::printf("crosscheck: merged %d shards of seed %llu, %s\n", count, static_cast<unsigned long long>(all.header.seed),
              all.header.tests ? (std::to_string(*all.header.tests) + " valid and " + std::to_string(*all.header.tests) + " malformed tests per task").c_str()
                               : "a time budget");
  for (const FailureRecord& x : all.failures) {
    std::printf("%s\n%s  reproduce: %s\n", x.header.c_str(), x.blame.c_str(), x.reproduce.c_str());
    if (!x.keep.empty()) std::printf("  keep: %s\n", x.keep.c_str());
  }
  return summary(cx, all.header.seconds);
}

// Writes the files asked for and returns the exit status. After a merge cx.results is already
// complete, so the header is not rebuilt and no results file is written, only the HTML report.
int finish(Context& cx, int status, double seconds) {
  if (cx.options.merge.empty()) {
    RunHeader& h = cx.results.header;
    h.seed = cx.options.seed, h.tests = cx.options.tests, h.seconds = seconds;
    h.shard = cx.options.shard, h.shards = cx.options.shards;
    h.keep_going = cx.options.keep_going, h.time_scale = cx.options.time_scale;
    h.designed = cx.designed;
    for (Task task : cx.options.tasks)
      for (const Entrant* e : cx.entrants_of(task)) h.programs[task].push_back(e->name);
    cx.results.blamed = cx.blamed;
  }
  // What could not be written goes last, so that the last line never reads as a pass.
  std::string unwritten;
  // Passing !stopping() leaves out the "end" line of an interrupted run, which makes read_results
  // refuse that file later.
  if (cx.options.results_dir && cx.options.merge.empty()) {
    if (const auto why = write_results(cx.results, *cx.options.results_dir, !stopping()))
      unwritten += "crosscheck: --results " + *cx.options.results_dir + ": cannot write: " + *why + "\n";
    else
      std::printf("results: %s\n", (fs::path(*cx.options.results_dir) / "results.tsv").c_str());
  }
  if (cx.options.html) {
    if (const auto why = write_html(cx.results, *cx.options.html)) unwritten += "crosscheck: --html " + *cx.options.html + ": cannot write: " + *why + "\n";
    else std::printf("report: %s\n", cx.options.html->c_str());
  }
  std::printf("%s", unwritten.c_str());
  std::fflush(stdout);
  // A failed write turns status 0 into 2, while a status that already reports trouble is kept.
  return !unwritten.empty() && status == 0 ? 2 : status;
}

}  // namespace xc
