// validate TASK FILE [--program NAME]
//
// Says whether FILE is inside the contract of a program of TASK (by default the task's principal
// program): "FILE: valid" and status 0, or "FILE: " and the first thing wrong, in the words the
// program's refusal would use, and status 1. Usage errors (an unknown task or program, a program of
// another task, an unreadable file) print one line on standard error and end with status 2.
// Time and memory are linear in the file's size.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "nearest.h"
#include "programs.h"
#include "validate.h"

namespace {

const char* const kTool = "validate";

const char* const kUsage =
    "usage: validate TASK FILE [--program NAME]\n"
    "\n"
    "Checks whether FILE is inside the contract of a program of TASK and, if not, names the first\n"
    "thing wrong in the words that program's refusal uses.\n"
    "\n"
    "  TASK             buckets, zentrofa, tips or kettrix\n"
    "  FILE             the input file to check (any name)\n"
    "  --program NAME   judge for the program NAME of TASK, with its own capacity and the fields it\n"
    "                   reads (zentrofa_sampler alone reads the length bound); by default the task's\n"
    "                   principal program\n"
    "  --help           print this text and exit\n"
    "\n"
    "Prints \"FILE: valid\" (status 0) or \"FILE: WHAT\" with the first thing wrong (status 1).\n"
    "Status 2 and one line on standard error: an unknown task or program, a program of another\n"
    "task, or a file that cannot be read.\n";

// One line; did_you_mean()'s words, when there are any, stand in place of the pointer to --help.
int usage_error(const std::string& what, const std::string& suggestion = "") {
  std::fprintf(stderr, "%s: %s%s\n", kTool, what.c_str(), suggestion.empty() ? " (validate --help shows the usage)" : suggestion.c_str());
  return 2;
}

std::vector<std::string> task_names() {
  std::vector<std::string> out;
  for (programs::Task task : programs::kTasks) out.emplace_back(programs::task_name(task));
  return out;
}

// The whole file; false with errno set when it cannot be opened or read (a folder, say).
bool read_file(const char* path, std::string& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  errno = error;
  return !failed;
}

}  // namespace

int main(int argc, char** argv) {
  const char* positional[2] = {nullptr, nullptr};
  int count = 0;
  const char* program_name = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (arg == "--program") {
      if (i + 1 == argc) return usage_error("--program needs a program name");
      program_name = argv[++i];
    } else if (arg.rfind("--program=", 0) == 0) {
      program_name = argv[i] + 10;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage_error("unknown flag \"" + arg + "\"", tools::did_you_mean(arg, {"--program", "--help"}));
    } else if (count < 2) {
      positional[count++] = argv[i];
    } else {
      return usage_error("more than one TASK and one FILE");
    }
  }
  if (count != 2) return usage_error("TASK and FILE are needed");
  const auto task = programs::task_named(positional[0]);
  if (!task) return usage_error("unknown task \"" + std::string(positional[0]) + "\"", tools::did_you_mean(positional[0], task_names()));
  const programs::Program* program = nullptr;
  if (program_name != nullptr) {
    program = programs::find_program(program_name);
    if (program == nullptr) return usage_error("unknown program \"" + std::string(program_name) + "\"", tools::did_you_mean(program_name, programs::names_of(*task)));
    if (program->task != *task)
      return usage_error(std::string(program_name) + " is a program of " + std::string(programs::task_name(program->task)) +
                         ", not of " + positional[0]);
  }
  std::string text;
  errno = 0;
  if (!read_file(positional[1], text))
    return usage_error(std::string(positional[1]) + ": cannot read: " + std::strerror(errno != 0 ? errno : EIO));
  const check::Contract contract = check::validate(*task, text, program);
  std::printf("%s: %s\n", positional[1], contract.fault ? contract.fault->c_str() : "valid");
  if (std::fflush(stdout) != 0) return 2;
  return contract.fault ? 1 : 0;
}
