// The standard-input build of every program (bin-stdio/, compiled with TASK_STDIO) against the file
// build (bin/): on every bundled example and on a table of refusals, the answer on standard output
// is the file build's output file byte for byte, the ends agree (status, signal), a refusal says the
// same words with the streams named in place of the files, and the folder is left as it was found.
// Standard input is a file there; through a pipe, which cannot be read again to quote a token, the
// same answers come out and a refusal may say less, but is still one line and status 1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "programs.h"
#include "support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The name of the standard-input build's input file in its folder: no program of the file build
// would read it, so an answer proves that standard input was read.
const char kStandardInputFile[] = "standard.input";

std::string stdio_program_path(std::string_view name) { return std::string(STDIO_PROGRAM_DIR) + "/" + std::string(name); }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// One input of a task: a bundled example or a refusal (or an assertion) of the table below.
struct Input {
  std::string what;
  std::string text;
};

// Refusals that reach every kind of line: the input ends early, a token that is not a decimal
// integer or does not fit its width (quoted from the input read again), a number out of range, and
// for zentrofa the documented assertions and the length bound that only the sampler reads.
std::vector<Input> refusals(programs::Task task) {
  const std::string long_token(50, '7');
  switch (task) {
    case programs::Task::buckets:
      return {{"empty", ""},
              {"ends within an operation", "2 1\n1 1\n1 2\n1\n"},
              {"colour 1x", "1 0\n1\n1x\n"},
              {"bucket 4", "1 0\n4\n1\n"},
              {"n 56", "56 0\n"},
              {"a 50-digit bucket", "1 1\n1\n1\n1 " + long_token + "\n"},
              {"a NUL byte", std::string("1 0\n1\n\0\n", 8)}};
    case programs::Task::zentrofa:
      return {{"empty", ""},
              {"a lone sign", "-\n"},
              {"a goal of 21 digits", "999999999999999999999\n"},
              {"a negative goal", "-1 10\n"},
              {"goal 101, above greedy_100", "101 20\n"},
              {"no length bound", "5\n"},
              {"a length bound that is not a number", "5 x\n"}};
    case programs::Task::tips:
      return {{"empty", ""},
              {"ends after 1 of 3 pairs", "3\n1 2\n"},
              {"b 2abc", "1\n1 2abc\n"},
              {"a sum past 32 bits", "1\n2147483647 1\n"},
              {"n -1", "-1\n"},
              {"a 50-digit a", "1\n" + long_token + " 1\n"}};
    case programs::Task::kettrix:
      return {{"empty", ""},
              {"ends after 1 of 2 values", "2 0\n7\n"},
              {"value x", "2 0\n1 x\n"},
              {"position 0", "3 1\n1 2 3\n0 2\n"},
              {"a 50-digit r", "1 1\n5\n1 " + long_token + "\n"}};
  }
  return {};
}

// The bundled examples of a task (tests/examples/TASK/*.in), then its refusals.
std::vector<Input> inputs_of(programs::Task task) {
  std::vector<Input> inputs;
  for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLE_DIR) / std::string(programs::task_name(task))))
    if (entry.path().extension() == ".in") inputs.push_back({entry.path().filename().string(), read_file(entry.path())});
  std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.what < b.what; });
  EXPECT_FALSE(inputs.empty()) << "no examples of " << programs::task_name(task);
  for (Input& refusal : refusals(task)) inputs.push_back(std::move(refusal));
  return inputs;
}

runner::Result run_from_standard_input(std::string_view program, const std::string& input) {
  runner::Folder folder;
  folder.files[kStandardInputFile] = input;
  folder.standard_input = kStandardInputFile;
  runner::Limits limits;
  limits.wall_seconds = 120;  // a backstop only
  return runner::run(stdio_program_path(program), folder, limits);
}

// How a run ended, comparable between the two builds.
std::string end_of(const runner::Result& r) {
  return r.exited ? "exit " + std::to_string(r.status) : "signal " + std::to_string(r.signal);
}

class StandardInput : public ::testing::TestWithParam<std::string_view> {};

TEST_P(StandardInput, AnswersAndRefusesAsTheFileBuildDoes) {
  const programs::Program& program = *programs::find_program(GetParam());
  const std::string in = programs::input_name(program.task), out = programs::output_name(program.task);
  const std::vector<Input> inputs = inputs_of(program.task);
  std::vector<std::string> texts;
  for (const Input& input : inputs) texts.push_back(input.text);
  const std::vector<runner::Result> from_files = support::run_all(std::string(program.name), in, texts, 120);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(inputs[i].what);
    const runner::Result& f = from_files[i];
    const runner::Result s = run_from_standard_input(program.name, inputs[i].text);
    EXPECT_FALSE(f.timed_out || s.timed_out);
    EXPECT_EQ(end_of(s), end_of(f)) << "stderr of the stdio build: " << s.standard_error;
    EXPECT_EQ(s.standard_output, f.file(out).value_or("")) << "file build: " << f.how_it_ended() << " " << f.standard_error;
    EXPECT_EQ(s.standard_error, replaced(replaced(f.standard_error, in, "standard input"), out, "standard output"));
    // Nothing created, nothing changed: the folder holds its input alone, as it was.
    EXPECT_EQ(s.files.size(), 1u);
    EXPECT_EQ(s.file(kStandardInputFile), inputs[i].text);
    EXPECT_TRUE(s.others.empty());
  }
}

// ---- Standard input through a pipe ----

struct PipeResult {
  std::string how;  // as end_of
  std::string standard_output;
  std::string standard_error;
  std::vector<std::string> left;  // entries of the folder besides the two capture files
};

// Runs the standard-input build of `program` in a fresh folder with `input` (less than a pipe's
// 64 KiB, written before the start, so no write can block) on a pipe as its standard input. Ends
// the program by its pid if it has not ended within two minutes (a backstop).
PipeResult run_through_pipe(std::string_view program, const std::string& input) {
  EXPECT_LT(input.size(), 65536u);
  std::string folder_template = runner::scratch_root() + "/stdio_test.XXXXXX";
  const char* made = mkdtemp(folder_template.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed in " + runner::scratch_root());
  const fs::path folder(made);
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  if (write(pipe_ends[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    throw std::runtime_error("writing the input into the pipe failed");
  close(pipe_ends[1]);
  const int out = open((folder / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open((folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const std::string path = stdio_program_path(program);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[0]);
  close(out);
  close(err);
  if (spawned != 0) throw std::runtime_error("cannot start " + path);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  PipeResult r;
  r.how = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "signal " + std::to_string(WTERMSIG(status));
  r.standard_output = read_file(folder / "stdout");
  r.standard_error = read_file(folder / "stderr");
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != "stdout" && entry.path().filename() != "stderr") r.left.push_back(entry.path().filename());
  fs::remove_all(folder);
  return r;
}

// Through a pipe every answer, status and end is the one from a file; a refusal that would quote a
// token names its place alone, still one line naming the program and standard input.
TEST_P(StandardInput, ReadsAPipeWithTheSameAnswers) {
  const programs::Program& program = *programs::find_program(GetParam());
  const std::string name(program.name);
  for (const Input& input : inputs_of(program.task)) {
    SCOPED_TRACE(input.what);
    const runner::Result from_file = run_from_standard_input(program.name, input.text);
    const PipeResult piped = run_through_pipe(program.name, input.text);
    EXPECT_EQ(piped.how, end_of(from_file)) << piped.standard_error;
    EXPECT_EQ(piped.standard_output, from_file.standard_output);
    EXPECT_TRUE(piped.left.empty()) << piped.left.front();
    if (piped.standard_error == from_file.standard_error) continue;
    const std::string& e = piped.standard_error;
    EXPECT_EQ(e.rfind(name + ": standard input: ", 0), 0u) << e;
    EXPECT_EQ(e.find('\n'), e.size() - 1) << e;
    EXPECT_NE(e.find(" is missing or is not a decimal integer that fits "), std::string::npos) << e;
  }
}

std::vector<std::string_view> every_program() {
  std::vector<std::string_view> names;
  for (const programs::Program& p : programs::kPrograms) names.push_back(p.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, StandardInput, ::testing::ValuesIn(every_program()),
                         [](const ::testing::TestParamInfo<std::string_view>& row) { return std::string(row.param); });

}  // namespace
