// Keeping what a run found; see keep.h.
//
// A kept example is judged like every bundled one: each program's duty comes from the validator,
// the answer from NAME.ans. So an input that some program must answer is kept with the reference
// judge's answer in NAME.ans; a zentrofa input, whose answers are judged by the checker, and an input
// that every program must refuse (no answer exists) are kept as NAME.in alone. Files are created
// exclusively (O_EXCL): an example is never overwritten, even by two runs at once.
#include "keep.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "reference.h"
#include "validate.h"

namespace fs = std::filesystem;

namespace xc {
namespace {

int refuse(const std::string& line) {
  std::fprintf(stderr, "crosscheck: %s\n", line.c_str());
  return 2;
}

std::string names(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& n : list) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Creates `path` with `bytes`; false (errno set) when it exists or cannot be written.
bool create_new(const fs::path& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int saved = errno;
      close(fd);
      errno = saved;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return close(fd) == 0;
}

}  // namespace

std::string fresh_folder(const std::string& parent, const std::string& name) {
  std::error_code ec;
  fs::create_directories(parent, ec);
  for (int k = 1; k < 10000; ++k) {
    const fs::path dir = fs::path(parent) / (k == 1 ? name : name + "-" + std::to_string(k));
    if (fs::create_directory(dir, ec)) return dir.string();
    if (ec) return "";
  }
  return "";
}

std::string shell_word(const std::string& word) {
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./=+:,@%") == std::string::npos)
    return word;
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string from_start(const Options& o, const std::string& command) { return "cd " + shell_word(o.start_dir) + " && " + command; }

std::string keep_name(const Options& o, Task task, const std::string& folder) {
  static std::mutex mutex;
  static std::map<std::string, std::string> given;  // failure folder -> its name, for this process's run
  static std::set<std::string> taken;               // "TASK/NAME" given so far
  const std::lock_guard<std::mutex> lock(mutex);
  const std::string absolute = fs::absolute(folder).lexically_normal().string();
  if (const auto it = given.find(absolute); it != given.end()) return it->second;
  std::string base = "found_" + fs::path(absolute).filename().string();
  for (char& c : base)
    if (c == '-') c = '_';
    else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';  // keep_example()'s rule for a name
  const fs::path dir = fs::path(o.examples_dir) / programs::task_name(task);
  auto free = [&](const std::string& name) {
    std::error_code ec;
    return !taken.count(std::string(programs::task_name(task)) + "/" + name) && !fs::exists(fs::symlink_status(dir / (name + ".in"), ec)) &&
           !fs::exists(fs::symlink_status(dir / (name + ".ans"), ec));
  };
  std::string name = base;
  for (int k = 2; !free(name); ++k) name = base + "_" + std::to_string(k);
  taken.insert(std::string(programs::task_name(task)) + "/" + name);
  return given[absolute] = name;
}

std::string keep_command(const Options& o, Task task, const std::string& file, const std::string& name) {
  std::string command = shell_word(o.self) + " --keep " + shell_word(file) + " --task " + std::string(programs::task_name(task)) + " --name " + name;
  if (o.examples_given) command += " --examples " + shell_word(o.examples_dir);
  return from_start(o, command);
}

std::string duty(const Test& t) {
  std::vector<std::string> refuse_it, answer_it;
  for (const Outcome& o : t.outcomes) (o.expected.fault ? refuse_it : answer_it).push_back(o.entrant->name);
  if (refuse_it.empty()) return "must answer";
  if (answer_it.empty()) return "must refuse";
  return "must refuse for " + names(refuse_it) + "; answer for " + names(answer_it);
}

int keep_example(const Options& o) {
  const Task task = o.tasks[0];
  const std::string task_name(programs::task_name(task));
  fs::path file = *o.keep;
  std::error_code ec;
  if (fs::is_directory(file, ec)) {  // a failure's folder: its shrunk input, else the one it saved
    file = fs::exists(file / "shrunk.in") ? file / "shrunk.in" : file / "input.in";
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return refuse(file.string() + ": cannot read: " + std::strerror(errno));
  const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string& name = o.keep_name;
  if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") != std::string::npos || name[0] == '-')
    return refuse("--name " + name + ": an example's name holds letters, digits, _ and - only");
  const fs::path dir = fs::path(o.examples_dir) / task_name;
  if (!fs::is_directory(dir, ec)) return refuse("no examples folder " + dir.string() + " (see --examples)");
  const fs::path kept_in = dir / (name + ".in"), kept_ans = dir / (name + ".ans");
  for (const fs::path& p : {kept_in, kept_ans})
    if (fs::exists(fs::symlink_status(p, ec))) return refuse(p.string() + " exists: an example is never overwritten; choose another --name");

  // What each program must do with it, from the validator.
  std::vector<std::string> refuse_it, answer_it;
  std::string fault;
  for (const Program* p : programs::programs_of(task)) {
    const check::Contract c = check::validate(task, input, p);
    if (c.fault) refuse_it.emplace_back(p->name), fault = fault.empty() ? *c.fault : fault;
    else answer_it.emplace_back(p->name);
  }
  std::optional<std::string> answer;
  if (!answer_it.empty() && task != Task::zentrofa) {
    try {
      answer = check::reference_answer(task, input);
    } catch (const std::exception& error) {
      return refuse("the reference judge failed on " + file.string() + ": " + error.what());
    }
  }
  if (!create_new(kept_in, input)) return refuse(kept_in.string() + ": cannot create: " + std::strerror(errno));
  if (answer && !create_new(kept_ans, *answer + "\n")) {
    const int saved = errno;
    fs::remove(kept_in, ec);
    return refuse(kept_ans.string() + ": cannot create: " + std::strerror(saved));
  }
  std::printf("kept %s as %s (%zu bytes)\n", file.c_str(), kept_in.c_str(), input.size());
  if (answer) std::printf("  %s: the reference judge's answer \"%s\"; every program of %s must write it%s\n", kept_ans.c_str(), answer->c_str(),
                          task_name.c_str(), refuse_it.empty() ? "" : (" but " + names(refuse_it) + ", which must refuse it: " + fault).c_str());
  else if (answer_it.empty())
    std::printf("  no %s: every program of %s must refuse it (%s), and each refusal is judged by the validator's words\n",
                kept_ans.filename().c_str(), task_name.c_str(), fault.c_str());
  else
    std::printf("  no %s: zentrofa answers are judged by the checker (the score must be the goal)%s\n", kept_ans.filename().c_str(),
                refuse_it.empty() ? "" : ("; " + names(refuse_it) + " must refuse it: " + fault).c_str());
  std::printf("  every run of crosscheck%s checks it with the other examples from now on\n", o.examples_given ? " with these --examples" : " (and make)");
  return 0;
}

}  // namespace xc
