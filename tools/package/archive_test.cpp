// archive.sh, the step of make package that makes a package ready to import: on a small package
// folder it must write TASK.zip holding every file at the archive's top (no folder prefix), in
// name order, with fixed dates and the files' modes, the same bytes on every run; refuse a folder
// that is no package; and, where the format's problem2pdf can run, put the statement's PDF at
// problem_statement/problem.en.pdf and problem.pdf, the same PDF bytes on every run. The archive
// is read back with Python's zipfile (archive.sh needs python3 anyway).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(SOURCE_DIR) + "/tools/package/archive.sh";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string sh_quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Runs a shell command of this test's own paths; its status, its standard output and error in `out`.
int shell(const std::string& command, std::string& out, const fs::path& log) {
  const int status = std::system((command + " > " + sh_quoted(log) + " 2>&1").c_str());
  out = read_file(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Scratch {
  fs::path dir;
  Scratch() {
    std::string pattern = (fs::path(runner::scratch_root()) / "archive-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error(pattern + ": cannot make a scratch folder");
    dir = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// A package folder out/tips as the packager leaves it, in small: a few files, one executable.
void write_package(const fs::path& out) {
  const fs::path p = out / "tips";
  write_file(p / "problem.yaml", "name: Tips\nlicense: cc0\nrights_owner: someone\n");
  write_file(p / ".timelimit", "1\n");
  write_file(p / "data" / "sample" / "one.in", "1\n2 3\n");
  write_file(p / "data" / "sample" / "one.ans", "1\n");
  write_file(p / "data" / "secret" / "001-a.in", "0\n");
  write_file(p / "data" / "secret" / "001-a.ans", "0\n");
  write_file(p / "submissions" / "accepted" / "x" / "run.sh", "#!/bin/sh\n");
  fs::permissions(p / "submissions" / "accepted" / "x" / "run.sh", fs::perms::owner_exec, fs::perm_options::add);
  write_file(p / "problem_statement" / "problem.en.tex", read_file(fs::path(SOURCE_DIR) / "tools/package/statement/tips.tex"));
}

// "NAME MODE" of every entry of the archive, in its order, one a line.
std::string entries_of(const fs::path& zip, const fs::path& scratch) {
  std::string out;
  shell("python3 -c 'import sys, zipfile\nfor e in zipfile.ZipFile(sys.argv[1]).infolist(): print(e.filename, oct(e.external_attr >> 16), e.date_time[:3])' " +
            sh_quoted(zip),
        out, scratch / "entries.log");
  return out;
}

std::string entry_bytes(const fs::path& zip, const std::string& name, const fs::path& scratch) {
  std::string out;
  shell("python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' " + sh_quoted(zip) + " '" +
            name + "'",
        out, scratch / "entry.log");
  return out;
}

TEST(Archive, HoldsThePackagesFilesAtItsTopTheSameBytesEveryRun) {
  const Scratch s;
  write_package(s.dir / "out");
  std::string log;
  const std::string command = "env -u CI PROBLEMTOOLS=" + sh_quoted(s.dir / "none") + " " + sh_quoted(kScript) + " " + sh_quoted(s.dir / "out") + " tips";
  ASSERT_EQ(shell(command, log, s.dir / "log"), 0) << log;
  EXPECT_NE(log.find("without a statement PDF"), std::string::npos) << log;
  const fs::path zip = s.dir / "out" / "tips.zip";
  EXPECT_EQ(entries_of(zip, s.dir),
            ".timelimit 0o100644 (1980, 1, 1)\n"
            "data/sample/one.ans 0o100644 (1980, 1, 1)\n"
            "data/sample/one.in 0o100644 (1980, 1, 1)\n"
            "data/secret/001-a.ans 0o100644 (1980, 1, 1)\n"
            "data/secret/001-a.in 0o100644 (1980, 1, 1)\n"
            "problem.yaml 0o100644 (1980, 1, 1)\n"
            "problem_statement/problem.en.tex 0o100644 (1980, 1, 1)\n"
            "submissions/accepted/x/run.sh 0o100755 (1980, 1, 1)\n");
  EXPECT_EQ(entry_bytes(zip, "data/sample/one.in", s.dir), "1\n2 3\n");
  EXPECT_FALSE(fs::exists(s.dir / "out" / "tips.zip.partial"));

  // Written again after the files' dates changed: the same bytes.
  const std::string first = read_file(zip);
  fs::last_write_time(s.dir / "out" / "tips" / "problem.yaml", fs::file_time_type::clock::now() - std::chrono::hours(24));
  ASSERT_EQ(shell(command, log, s.dir / "log"), 0) << log;
  EXPECT_TRUE(read_file(zip) == first) << "the archive's bytes differ between two runs on the same files";
}

TEST(Archive, RefusesWhatItCannotArchive) {
  const Scratch s;
  write_package(s.dir / "out");
  struct Case {
    const char* what;
    std::string command;
    int status;
    const char* says;
  };
  const std::string none = sh_quoted(s.dir / "none");
  const Case cases[] = {
      {"a folder with no problem.yaml", "env -u CI PROBLEMTOOLS=" + none + " " + sh_quoted(kScript) + " " + sh_quoted(s.dir / "out") + " kettrix", 1,
       "no package (no problem.yaml)"},
      {"CI without the format's tools", "CI=true PROBLEMTOOLS=" + none + " " + sh_quoted(kScript) + " " + sh_quoted(s.dir / "out") + " tips", 1,
       "CI needs it"},
      {"no task named", sh_quoted(kScript) + " " + sh_quoted(s.dir / "out"), 2, "usage: archive.sh DIR TASK..."},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(shell(c.command, log, s.dir / "log"), c.status) << c.what << ": " << log;
    EXPECT_NE(log.find(c.says), std::string::npos) << c.what << ": " << log;
  }
  EXPECT_FALSE(fs::exists(s.dir / "out" / "tips.zip")) << "CI without the tools wrote an archive";
}

TEST(Archive, PutsTheStatementsPdfWhereBothJudgesLook) {
  const fs::path problemtools = fs::path(SOURCE_DIR) / ".." / "shared" / "problemtools";
  if (!fs::exists(problemtools / "problemtools") || std::system("command -v pdflatex > /dev/null") != 0)
    GTEST_SKIP() << "no " << problemtools.string() << " or no pdflatex: problem2pdf cannot run here";
  const Scratch s;
  write_package(s.dir / "out");
  const std::string command = "env -u CI " + sh_quoted(kScript) + " " + sh_quoted(s.dir / "out") + " tips";
  std::string log;
  ASSERT_EQ(shell(command, log, s.dir / "log"), 0) << log;
  const std::string pdf = read_file(s.dir / "out" / "tips" / "problem.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_TRUE(read_file(s.dir / "out" / "tips" / "problem_statement" / "problem.en.pdf") == pdf);
  const fs::path zip = s.dir / "out" / "tips.zip";
  EXPECT_TRUE(entry_bytes(zip, "problem.pdf", s.dir) == pdf);
  EXPECT_TRUE(entry_bytes(zip, "problem_statement/problem.en.pdf", s.dir) == pdf);
  ASSERT_EQ(shell(command, log, s.dir / "log"), 0) << log;
  EXPECT_TRUE(read_file(s.dir / "out" / "tips" / "problem.pdf") == pdf) << "the PDF's bytes differ between two runs";
}

}  // namespace
