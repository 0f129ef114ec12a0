// Writing a package's files; see write.h. Every byte of data/ and of the source folders follows
// from the seed and the tree alone; problem.yaml, .timelimit and README.md carry the measured times.
#include "write.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "judge_output.h"
#include "measure.h"
#include "run_command.h"
#include "select.h"
#include "slowest.h"

namespace package {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders itself, so callers may name a path in a folder that does not exist
// yet. An existing file is replaced whole, since it is opened with trunc; binary mode keeps the
// bytes as given.
void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes what the stream still buffers, so the check below sees a failure of the last
  // write too (a full disk, say). Checked before the close, such an error could pass unnoticed.
  out.close();
  if (!out) throw std::runtime_error(path.string() + ": cannot write");
}

// Keeps only the file name of `source`, so the target folder is flat: of two sources with the same
// file name in different folders, the one copied later replaces the other.
void copy_into(const fs::path& folder, const fs::path& source) { write_file(folder / source.filename(), read_file(source.string())); }

// "A=B" as "#define A B", "A" as "#define A 1".
std::string define_line(const std::string& definition) {
  // Splits at the first '=' alone: "A=B=C" gives "#define A B=C", and "A=" defines A as empty,
  // whereas a bare "A" gets the value 1.
  const auto equals = definition.find('=');
  if (equals == std::string::npos) return "#define " + definition + " 1\n";
  return "#define " + definition.substr(0, equals) + " " + definition.substr(equals + 1) + "\n";
}

// Empty parts are dropped, so "a||b" split by '|' gives "a" and "b", and an empty text gives no
// part. An empty field therefore does not hold its place: the fields after it move down by one,
// which matters to whoever reads them by index.
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by))
    if (!part.empty()) out.push_back(part);
  return out;
}

// Three significant digits, not three decimals: 0.41237 reads "0.412" and 12.345 reads about
// "12.3". The README also uses it for a probability, which has no unit.
std::string seconds_text(double seconds) {
  std::ostringstream out;
  out.precision(3);
  out << seconds;
  return out.str();
}

// The faults among `catches` that not every test catches (those are named once, above the table).
std::string fault_names(Task task, const std::vector<int>& catches, const std::set<int>& everywhere) {
  // The numbers in `catches` are positions in faults_of(task), so that list must keep the order it
  // had when the tests were judged. A test whose faults are all in `everywhere` gets "-", the same
  // as a test that catches none.
  std::string out;
  for (int f : catches)
    if (everywhere.count(f) == 0) out += (out.empty() ? "" : ", ") + faults_of(task)[static_cast<std::size_t>(f)].name;
  return out.empty() ? "-" : out;
}

// A table cell: no '|' and no line end.
std::string cell(std::string text) {
  // Each character is replaced by one other, so the length stays the same. The .desc files go
  // through here as well, which keeps each of them to a single line.
  for (char& c : text)
    if (c == '|' || c == '\n') c = '/';
  return text;
}

const char* origin_text(Origin origin) {
  switch (origin) {
    case Origin::sample: return "bundled example";
    case Origin::designed: return "designed";
    case Origin::separating: return "package's own";
    case Origin::random: return "random, chosen by the cover";
    case Origin::slowest: return "a program's slowest, found by the search";
  }
  return "";
}

// The problem's name as the statement gives it: the argument of its \\problemname.
std::string problem_name(const std::string& statement, const std::string& path) {
  const std::string macro = "\\problemname{";
  // A missing macro passes its npos on to `end`, so the one check below covers both a missing
  // macro and a missing closing brace. The name stops at the first '}', so it cannot hold braces
  // of its own.
  const auto at = statement.find(macro);
  const auto end = at == std::string::npos ? at : statement.find('}', at + macro.size());
  if (end == std::string::npos) throw std::runtime_error(path + ": no \\problemname{...}: the problem has no name");
  return statement.substr(at + macro.size(), end - at - macro.size());
}

// The output limit in MiB: for zentrofa twice the longest answer the output validator accepts
// (its letters and a line end), room for white space around it: 20 MiB; the others answer with a
// few numbers, and get the format's default.
int output_limit_mib(Task task) {
  if (task != Task::zentrofa) return 8;
  const std::size_t mib = std::size_t{1} << 20;
  // Adding mib - 1 before the division rounds up: a need of 1,048,577 bytes, one past a MiB, gives
  // 2 and not 1.
  return static_cast<int>((2 * (kMostAnswerLetters + 1) + mib - 1) / mib);
}

// The opening part of README.md: which file to import, how into each judge, and what each judge
// reads from it (the time limit, the statement).
void write_import_part(std::ostringstream& md, Task task, const TimeLimit& limit) {
  // The limits in this text come from the same TimeLimit, kMemoryMib and output_limit_mib that
  // write_problem puts into the package, so the instructions and problem.yaml agree as long as
  // both are given the same `limit`.
  const std::string name(programs::task_name(task));
  const std::string zip = "`" + name + ".zip`";
  md << "## Importing it\n\n"
     << zip << ", beside this folder in `build/package/`, is the package as both judges import it: its files at the archive's "
     << "top (`problem.yaml`, `.timelimit`, `problem.pdf`, `data/`, `problem_statement/`, the validators, `submissions/`).\n\n"
     << "- **Kattis.** Check the package with the format's verifier first: `verifyproblem " << name << "` (problemtools; "
     << "`tools/package/verify.sh` of the tree runs it on all four packages, every part, and requires 0 errors and 0 warnings), "
     << "then upload " << zip << " as the problem's package. Kattis sets the time limit itself: the slowest program of "
     << "`submissions/accepted/` on its machines times `time_multiplier` (" << limit.multiplier << ") of `problem.yaml`, rounded "
     << "up; it does not read `.timelimit`. It shows the statement it compiles from `problem_statement/problem.en.tex`.\n"
     << "- **DOMjudge.** In the jury interface: Problems, Import problem, choose " << zip << " and the contest. Or through its "
     << "API (curl asks for the password; `DOMJUDGE` is the server's base URL, `CONTEST` the contest's id):\n\n"
     << "      curl -u admin -F zip=@" << name << ".zip https://DOMJUDGE/api/v4/contests/CONTEST/problems\n\n"
     << "  DOMjudge takes the time limit from `.timelimit` (" << limit.seconds << " s, the limit measured here), the memory "
     << "(" << kMemoryMib << " MiB) and output (" << output_limit_mib(task) << " MiB) limits from `problem.yaml`, and shows "
     << "`problem.pdf` as the statement (the same PDF as `problem_statement/problem.en.pdf`, which gives the "
     << limit.seconds << " s limit); the programs of `submissions/` become jury submissions, each expected to get its "
     << "folder's verdict.\n\n";
}

}  // namespace

// Reads in binary so that line ends and sizes stay exact, which the test files and the byte counts
// need. An empty file gives an empty string and is no error; a file that does not open throws.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_tests(const std::string& out, const std::vector<Test>& samples, const std::vector<Test>& secret) {
  // The pairs hold pointers, so the tests, which may be megabytes each, are not copied into the
  // list.
  for (const auto& [folder, tests] : {std::pair{"sample", &samples}, std::pair{"secret", &secret}}) {
    const fs::path dir = fs::path(out) / "data" / folder;
    // Made here and not left to write_file, so that the folder exists even when its list of tests
    // is empty.
    fs::create_directories(dir);
    for (const Test& test : *tests) {
      // The test's name is the whole file name, so the names within one folder must differ: a
      // repeated name would overwrite the earlier test's three files.
      write_file(dir / (test.name + ".in"), test.text);
      write_file(dir / (test.name + ".ans"), test.answer);
      write_file(dir / (test.name + ".desc"), cell(test.why) + "\n");
    }
  }
}

void write_validators(const std::string& out, Task task, const Tree& tree) {
  const fs::path tools = fs::path(tree.source_dir) / "tools";
  const fs::path input = fs::path(out) / "input_validators" / "validate";
  copy_into(input, tools / "package" / "input_validator.cpp");
  for (const char* name : {"contest.cpp", "contest.h"}) copy_into(input, tools / "check" / name);
  copy_into(input, tools / "programs.h");
  // Of the input validator's files this one is generated and differs by task; the rest are copies.
  // It spells the enumerator with task_name, so for tips it holds `programs::Task::tips`. The text
  // that task_name returns must therefore stay the same as the enumerator's own name, or the
  // validator no longer compiles.
  write_file(input / "package_task.h",
             "// The task this package's validator judges (written by the packager).\n#pragma once\n\n#include \"programs.h\"\n\n"
             "namespace package_task {\ninline constexpr programs::Task kTask = programs::Task::" +
                 std::string(programs::task_name(task)) + ";\n}\n");
  // The other tasks leave the comparison of answers to the judge. This condition goes with the
  // `validation: custom` line in write_problem and must change together with it: a package that
  // says custom needs the validator written below.
  if (task != Task::zentrofa) return;
  const fs::path output = fs::path(out) / "output_validators" / "zentrofa_check";
  copy_into(output, tools / "package" / "output_validator.cpp");
  copy_into(output, tools / "package" / "judge_output.h");
  for (const char* name : {"answer_check.cpp", "answer_check.h", "contest.h"}) copy_into(output, tools / "check" / name);
  copy_into(output, tools / "programs.h");
}

void write_submission(const std::string& out, const Program& program, Verdict verdict, const Tree& tree) {
  const fs::path folder = fs::path(out) / "submissions" / verdict_folder(verdict) / std::string(program.name);
  // Handled before the manifest is opened, so a contestant's program needs no row there, and its
  // source gets neither TASK_STDIO nor any other definition.
  if (is_contestant(program)) {  // one file, standard input to standard output, as its author wrote it
    write_file(folder / (std::string(program.name) + ".cpp"), read_file(contestant_source(tree.source_dir, program)));
    return;
  }
  std::ifstream manifest(tree.manifest);
  if (!manifest) throw std::runtime_error(tree.manifest + ": cannot read (configure the build again)");
  // The sources in the manifest's order, and the program's definitions: a judge compiles the
  // folder with one command, so they open every .cpp of it, as the build's own standard-input twin
  // of the program is compiled.
  std::vector<fs::path> sources;
  // A set, so that the headers of a folder holding several of the program's sources are copied
  // once.
  std::set<fs::path> header_dirs;
  // Every packaged source of a table program starts with this definition, whatever its manifest
  // rows say.
  std::vector<std::string> definitions = {"TASK_STDIO=1"};
  for (std::string line; std::getline(manifest, line);) {
    // A row is the program's name, a source path and, optionally, definitions joined by '|', with
    // tabs between them. Rows of other programs and rows without a path are passed over.
    const auto fields = split(line, '\t');
    if (fields.size() < 2 || fields[0] != program.name) continue;
    // A linear search keeps the manifest's order while dropping repeats; a set would reorder the
    // sources.
    if (std::find(sources.begin(), sources.end(), fs::path(fields[1])) == sources.end()) sources.emplace_back(fields[1]);
    // Definitions are gathered over all rows of the program and later put into each of its
    // sources, so a definition given on one source's row reaches the others too.
    for (const std::string& definition : split(fields.size() > 2 ? fields[2] : "", '|'))
      if (std::find(definitions.begin(), definitions.end(), definition) == definitions.end()) definitions.push_back(definition);
  }
  for (const fs::path& source : sources) {
    header_dirs.insert(source.parent_path());
    // The definitions, then the source as it is, its line numbers kept (an assertion names the
    // same line as in the build).
    std::string head = "// Packaged from " + fs::relative(source, tree.source_dir).string() + ": reads standard input, writes standard output.\n";
    for (const std::string& definition : definitions) head += define_line(definition);
    // The directive gives the line after it the number 1 and makes the bare file name the one that
    // __FILE__ reports, so the added lines do not shift an assertion's message.
    head += "#line 1 \"" + source.filename().string() + "\"\n";
    write_file(folder / source.filename(), head + read_file(source.string()));
  }
  // With no source the loop above has written nothing, so the throw leaves no half-made submission
  // folder behind.
  if (sources.empty()) throw std::runtime_error(tree.manifest + " lists no source of " + std::string(program.name));
  // Takes the headers lying directly beside the sources, whether or not the program includes them,
  // and does not descend into subfolders. They land next to the .cpp files, where a quoted include
  // by plain file name finds them.
  for (const fs::path& dir : header_dirs)
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".h") copy_into(folder, entry.path());
}

std::string build_as_judge(Task task, const Tree& tree, const std::string& scratch, int jobs) {
  std::vector<const Program*> all = programs::programs_of(task);
  for (const Program* p : contestants_of(task)) all.push_back(p);
  const fs::path sources = fs::path(scratch) / "sources", binaries = fs::path(scratch) / "bin";
  // Every program goes under the accepted folder here, whatever its later placement: the verdicts
  // come from measuring the very binaries built below. The name serves only as a path in the
  // scratch folder.
  fs::create_directories(sources / "submissions" / verdict_folder(Verdict::accepted));
  // The compiler does not create the folder of its -o path, so it must exist before the first job
  // starts.
  fs::create_directories(binaries);
  // Jobs run at the same time but share no output: the source folder, the log and the binary each
  // carry the program's own name. `all` is complete by now and is only read.
  in_parallel(all.size(), jobs, [&](std::size_t i) {
    const std::string name(all[i]->name);
    write_submission(sources.string(), *all[i], Verdict::accepted, tree);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(sources / "submissions" / verdict_folder(Verdict::accepted) / name))
      if (entry.path().extension() == ".cpp") files.push_back(entry.path().string());
    // A directory is listed in no fixed order; sorting gives the compiler the same command line on
    // every run.
    std::sort(files.begin(), files.end());
    std::vector<std::string> args = kJudgeCompile;
    args.insert(args.end(), {"-o", (binaries / name).string()});
    args.insert(args.end(), files.begin(), files.end());
    const fs::path log = sources / (name + ".log");
    // O_TRUNC clears the log of an earlier build, so that the message quoted below belongs to this
    // one. O_CLOEXEC keeps the descriptor from staying open in a process that another job starts
    // meanwhile.
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(log.string() + ": cannot write: " + std::strerror(errno));
    const tools::Spawned c = tools::run_command(args, fd);
    ::close(fd);
    if (!c.started)
      throw std::runtime_error("cannot start " + args[0] + ", the judge's compiler: " + std::strerror(c.error) +
                               " (--programs DIR measures a build's programs instead)");
    // The log is read on failure alone, so warnings of a successful compile go unreported. The
    // error quotes the log up to its first line end, or the whole log when it has none.
    if (c.status != 0) {
      const std::string messages = read_file(log.string());
      std::string command;
      for (const std::string& word : kJudgeCompile) command += (command.empty() ? "" : " ") + word;
      throw std::runtime_error(name + ": the judge's command (" + command + ") ends with status " + std::to_string(c.status) + ": " +
                               messages.substr(0, messages.find('\n')));
    }
  });
  return binaries.string();
}

void write_problem(const std::string& out, Task task, const TimeLimit& limit, const Tree& tree) {
  const std::string name(programs::task_name(task));
  const fs::path statement_path = fs::path(tree.statements_dir) / (name + ".tex");
  // The statement is read and its name extracted before the first write, so a missing file or a
  // missing \problemname throws while the package still has none of these three files.
  const std::string statement = read_file(statement_path.string());
  std::ostringstream yaml;
  yaml << "name: " << problem_name(statement, statement_path.string()) << "\n"
       << "source: \"" << kSource << "\"\n"
       << "license: " << kLicense << "\n"
       << "rights_owner: \"" << kRightsOwner << "\"\n"
       << "validation: " << (task == Task::zentrofa ? "custom" : "default") << "\n"
       << "limits:\n"
       << "  time_multiplier: " << limit.multiplier << "\n"
       << "  time_safety_margin: " << limit.margin << "\n"
       << "  memory: " << kMemoryMib << "\n"
       << "  output: " << output_limit_mib(task) << "\n";
  write_file(fs::path(out) / "problem.yaml", yaml.str());
  write_file(fs::path(out) / ".timelimit", std::to_string(limit.seconds) + "\n");
  write_file(fs::path(out) / "problem_statement" / "problem.en.tex", statement);
}

// Collects the whole text in `md` and writes it at the very end, so an exception on the way leaves
// no partial README.md.
void write_readme(const std::string& out, Task task, std::uint64_t seed, const std::vector<Test>& samples, const std::vector<Test>& secret,
                  const std::vector<std::string>& uncaught, const std::vector<Placement>& placements, const TimeLimit& limit,
                  double principal_seconds, const std::string& principal_test, const std::vector<LeftOut>& left_out,
                  const std::vector<LeftOut>& contestants_out) {
  const std::string name(programs::task_name(task));
  const Program& principal = programs::principal_of(task);
  // The closing slash is part of the prefix, so that removing it from a path leaves "tools/x.cpp"
  // and not "/tools/x.cpp".
  const std::string tree_prefix = std::string(SOURCE_DIR) + "/";
  std::int64_t bytes = 0;
  for (const auto* tests : {&samples, &secret})
    for (const Test& t : *tests) bytes += static_cast<std::int64_t>(t.text.size() + t.answer.size());
  // The bundled examples past the bounds, named apart from the designed tests left out.
  std::string examples_out;
  std::vector<LeftOut> designed_out;
  for (const LeftOut& l : left_out) {
    // rfind from position 0 matches at the start of the label only. The 16 below is the length of
    // "bundled example " with its final blank, so "bundled example 3" is listed as "3"; prefix and
    // number must change together.
    if (l.label.rfind("bundled example ", 0) != 0) designed_out.push_back(l);
    else examples_out += (examples_out.empty() ? "" : ", ") + ("`" + l.label.substr(16) + "` (" + l.why + ")");
  }
  std::ostringstream md;
  md << "# " << name << ": a problem package for Kattis and DOMjudge\n\n"
     << "Written by `build/tools/package --task " << name << " --seed " << seed << "`. " << samples.size()
     << " sample tests (the bundled examples" << (examples_out.empty() ? "" : "; past the bounds and left out: " + examples_out)
     << "), " << secret.size() << " secret tests, " << bytes
     << " bytes of tests and answers. Licence: CC0 1.0 (`license: cc0`; LICENSE of the tree it comes from).\n\n";
  write_import_part(md, task, limit);
  md << "## Time limit\n\n"
     << limit.seconds << " s (`.timelimit`): the principal program `" << principal.name << "` took " << seconds_text(principal_seconds)
     << " s of CPU time on its slowest secret test (`" << principal_test << "`, the median of three runs); the limit is the slowest "
     << "accepted program's time times the time_multiplier " << limit.multiplier << " of `problem.yaml`, rounded up to whole seconds "
     << "(at least 1), and the accepted set holds only the programs that keep it within " << kMostSeconds << " s. A program in "
     << "`time_limit_exceeded` passes the limit times the time_safety_margin " << limit.margin << " on the test named below. "
     << "Memory: " << kMemoryMib << " MiB.\n\n"
     << "## The programs\n\n"
     << "| program | folder | why it stands there |\n|---|---|---|\n";
  for (const Placement& p : placements) {
    std::string why;
    if (p.verdict == Verdict::accepted)
      why = "answers every test; slowest " + seconds_text(p.slowest_seconds) + " s (`" + p.slowest_test + "`)";
    else
      why = "first fails `" + p.failed_test + "`: " + p.detail;
    // The test a program fails first need not be the one that proves it too slow: it may fail one
    // test and pass the limit times the margin on another. The second is named only when it
    // differs.
    if (p.verdict == Verdict::time_limit_exceeded && p.shown_by != p.failed_test)
      why += "; past the limit times the margin on `" + p.shown_by + "`";
    // The tree's own paths (in an assertion's report) said relative to it.
    for (std::size_t at; (at = why.find(tree_prefix)) != std::string::npos;) why.erase(at, tree_prefix.size());
    // The principal's capacity stands for the task's bound. zentrofa_greedy_100, with capacity
    // 100, gets the remark when it ends in a run-time error; kettrix_naive, with 100,499 against
    // the principal's 100,498, does not.
    if (p.verdict == Verdict::run_time_error && p.program->capacity < programs::principal_of(task).capacity)
      why += " (its own bound, " + std::to_string(p.program->capacity) + ", is narrower than the task's)";
    if (is_contestant(*p.program)) why = "contestant solution (`tests/contestant/" + std::string(p.program->name) + ".cpp`): " + why;
    md << "| `" << p.program->name << "` | `submissions/" << verdict_folder(p.verdict) << "/" << p.program->name << "/` | " << cell(why)
       << " |\n";
  }
  // These rows continue the table of the loop above, so nothing may be written between the two
  // loops: a blank line would end the table.
  for (const LeftOut& c : contestants_out)
    md << "| `" << c.label << "` | left out | contestant solution (`tests/contestant/" << c.label << ".cpp`) that no folder holds at every "
       << "speed of the machine: " << cell(c.why) << " |\n";
  md << "\n## The faults the secret tests catch\n\n"
     << "The project's planted faults of a program answering valid input, judged as a judge sees a run (the answer's tokens, the "
     << "exit status, the time and the memory):\n\n| fault | fails when |\n|---|---|\n";
  for (const Fault& f : faults_of(task)) md << "| " << f.name << " | " << cell(f.condition) << " |\n";
  // A test misses the fault with chance 213/256, so n independent tests all miss it with that to
  // the power n: 20 secret tests give about 0.0253.
  md << "\nflaky fails by chance (43 in 256 a run): " << secret.size() << " secret tests leave it unseen with a chance of "
     << seconds_text(std::pow(1.0 - 43.0 / 256.0, static_cast<double>(secret.size()))) << ".\n";
  if (!uncaught.empty()) {
    std::string names;
    // Joins the names as prose: one stands alone, two become "`a` and `b`", three "`a`, `b` and
    // `c`". The test for the first name comes before the test for the last, so that a single name
    // gets no "and".
    for (std::size_t i = 0; i < uncaught.size(); ++i)
      names += (i == 0 ? "" : i + 1 == uncaught.size() ? " and " : ", ") + ("`" + uncaught[i] + "`");
    md << "\n" << names << (uncaught.size() == 1 ? " fails" : " fail") << " only on inputs that this package does not allow (past "
       << "its bounds, or out of its statement's layout), so no test here can catch " << (uncaught.size() == 1 ? "it" : "them")
       << ": a program with only such a fault answers every input of this package right, and a judge rightly accepts it.\n";
  }
  md << "\nNot among them: the faults that need a malformed input (a token with letters glued to it, a position n + 1: the input "
     << "validator refuses those), a line end more or less (a judge compares tokens), and the refusals' words, files and writes "
     << "(a judge gives standard input and reads standard output).\n\n"
     << "## The tests and the bounds\n\n"
     << "Every test file is in the statement's canonical layout (one blank between numbers, `\\n` line ends, no `+`, no leading "
     << "zeros, nothing after the last number) and within the statement's bounds, which the input validator enforces and the "
     << "secret tests reach at both ends; no two test files are the same.";
  std::vector<std::string> forms, past;
  for (const LeftOut& l : designed_out) {
    // The exact wording of `why` picks the list, so whoever fills left_out must use this same
    // text. A form's label is cut after the word "form" and the colons and blanks behind it:
    // "input form: tabs" gives "tabs". The min turns a search that finds nothing more into an
    // empty label, where substr would otherwise throw.
    if (l.why == "a lenient input form")
      forms.push_back(l.label.substr(std::min(l.label.size(), l.label.find_first_not_of(": ", l.label.find("form") + 4))));
    else
      past.push_back(l.label + " (" + l.why + ")");
  }
  if (!designed_out.empty()) {
    md << " Left out of the package, since a contest's files hold only that layout within those bounds, are the designed tests";
    const auto list = [&md](const std::vector<std::string>& labels, const char* between) {
      for (std::size_t i = 0; i < labels.size(); ++i) md << (i == 0 ? " " : between) << labels[i];
    };
    // The comma operator puts both the words and the list under the one `if`, the words first.
    // With both lists filled, the middle line joins them into one sentence; with one filled, it
    // stays out.
    if (!forms.empty()) md << " of the lenient input forms that the cross-checker gives the programs:", list(forms, ", ");
    if (!forms.empty() && !past.empty()) md << "; and those";
    if (!past.empty()) md << " past the bounds:", list(past, "; ");
    md << ".";
  }
  md << "\n\n## The cover\n\n"
     << "The designed tests first, then the random tests of the same seed that the greedy cover chose";
  // Counts the tests of random origin alone; those of the other origins show theirs in the table
  // below.
  const auto chosen = std::count_if(secret.begin(), secret.end(), [](const Test& t) { return t.origin == Origin::random; });
  if (chosen == 0)
    md << ": none, the designed tests catch every fault a test can.";
  else
    md << ": " << chosen << ".";
  std::set<int> everywhere;
  // The index f is the number that a test's `catches` holds. A fault enters the set only if each
  // secret test catches it; it is then named once here, and fault_names leaves it out of the rows.
  for (std::size_t f = 0; f < faults_of(task).size(); ++f)
    if (std::all_of(secret.begin(), secret.end(), [&](const Test& t) {
          return std::find(t.catches.begin(), t.catches.end(), static_cast<int>(f)) != t.catches.end();
        }))
      everywhere.insert(static_cast<int>(f));
  if (!everywhere.empty()) {
    md << " Every test catches";
    for (int f : everywhere) md << " " << faults_of(task)[static_cast<std::size_t>(f)].name;
    md << ".";
  }
  md << "\n\n"
     << "| test | bytes | why it is there | faults it catches |\n|---|---|---|---|\n";
  for (const Test& t : secret)
    md << "| `" << t.name << "` | " << t.text.size() << " | " << origin_text(t.origin) << ": " << cell(t.why) << " | "
       << fault_names(task, t.catches, everywhere) << " |\n";
  write_file(fs::path(out) / "README.md", md.str());
}

}  // namespace package
