// Callgrind profiles of a full run: each profiled program once under valgrind's callgrind, then
// callgrind_annotate's listing cut down to the instruction total and the functions that executed
// the most instructions themselves (inlined code counts in its caller).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "driver.h"
#include "runner.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Cuts the file name of the object off a callgrind entry ("... [/path/to/binary]") into `binary`.
std::string without_object(const std::string& entry, std::string& binary) {
  std::string text = entry;
  const std::size_t open = text.rfind(" [");
  if (open != std::string::npos && text.back() == ']') {
    binary = fs::path(text.substr(open + 2, text.size() - open - 3)).filename().string();
    text.erase(open);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {  // the first single colon ends the file name
    if (text[i] != ':') continue;
    if (i + 1 < text.size() && text[i + 1] == ':') {
      ++i;
      continue;
    }
    text.erase(0, i + 1);
    break;
  }
  return text;
}

// Drops what makes a callgrind entry long: "file:" before the function, template arguments,
// the parameter list, clone and recursion suffixes, the return type; sets `binary` to the file
// name of the object.
std::string short_function(const std::string& entry, std::string& binary) {
  const std::string text = without_object(entry, binary);
  std::string name;
  int angle = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<' && text.compare(i, 9, "<lambda(") != 0) ++angle;
    else if (c == '>' && angle > 0) --angle;
    else if (angle == 0 && c == '(' && !name.empty()) break;
    else if (angle == 0) name += c;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '\'' || std::isdigit(static_cast<unsigned char>(name.back()))))
    name.pop_back();
  int depth = 0;  // a return type ends at the last blank outside parentheses
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '(') ++depth;
    else if (name[i] == ')') --depth;
    else if (name[i] == ' ' && depth == 0) start = i + 1;
  }
  name.erase(0, start);
  if (name.rfind("0x", 0) == 0) name = "(no symbol)";
  return name;
}

// Reads callgrind_annotate's listing into `p`: the total, and the top eight functions by their
// own share. Entries that differ only in what was shortened (a recursion level, a clone) are one.
void read_listing(const std::string& listing, Profile& p) {
  std::ifstream in(listing);
  std::map<std::string, double> shares;       // shortened function -> percent of all instructions
  std::map<std::string, std::string> object;  // shortened function -> the binary it lies in
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string count, rest;
    if (!(fields >> count) || count.empty() || !std::isdigit(static_cast<unsigned char>(count[0]))) continue;
    std::getline(fields, rest);
    const std::size_t open = rest.find('('), close = rest.find(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::string share = rest.substr(open + 1, close - open - 1);
    share.erase(0, share.find_first_not_of(' '));
    std::string entry = rest.substr(close + 1);
    entry.erase(0, entry.find_first_not_of(' '));
    if (entry == "PROGRAM TOTALS") {
      p.total = count;
    } else if (!p.total.empty()) {
      std::string binary;
      const std::string function = short_function(entry, binary);
      shares[function] += std::atof(share.c_str());
      if (!binary.empty()) object[function] = binary;
    }
  }
  std::vector<std::pair<double, std::string>> ranked;
  for (const auto& [function, percent] : shares) ranked.push_back({percent, function});
  std::sort(ranked.rbegin(), ranked.rend());
  for (std::size_t i = 0; i < ranked.size() && i < 8; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f%%", ranked[i].first);
    const std::string& function = ranked[i].second;
    p.top.push_back({text, function + (object.count(function) != 0 ? " [" + object[function] + "]" : "")});
  }
}

// Runs `program` under callgrind on `w` through the runner; "" or why it failed. The callgrind
// output goes to `out`.
std::string run_callgrind(const Context& ctx, const std::string& valgrind, const std::string& program,
                          const std::string& name, const Workload& w, const std::string& out) {
  const fs::path dir = ctx.scratch;
  const std::string script = (dir / ("profile-" + name + ".sh")).string();
  std::ofstream(script) << "#!/bin/sh\nexec '" << valgrind << "' --tool=callgrind --callgrind-out-file='" << out << "' '"
                        << program << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  runner::Folder folder;
  folder.links[w.task + ".in"] = w.path;
  folder.links[w.task + ".out"] = (dir / (name + ".out")).string();
  runner::Limits limits;
  limits.wall_seconds = 900;
  stop_if_requested();
  const runner::Result r = runner::run(script, folder, limits);
  return r.exited_with(0) ? "" : "callgrind run failed: " + r.how_it_ended();
}

// Profiles the case's first program on its workload.
Profile take_profile(Context& ctx, const FixedCase& c, const std::string& valgrind, const std::string& annotate) {
  Profile p;
  p.program = c.programs.front();
  p.workload = c.workload.label;
  const std::string program = program_path(ctx, p.program);
  if (!is_runnable(program)) {
    note_missing(ctx, p.program);
    p.note = "not built";
    return p;
  }
  Workload w = c.workload;
  p.note = prepare(ctx, w, "profile");
  if (!p.note.empty()) return p;
  const fs::path dir = ctx.scratch;
  const std::string out = (dir / ("callgrind-" + p.program + ".out")).string();
  p.note = run_callgrind(ctx, valgrind, program, p.program, w, out);
  discard(w);
  if (!p.note.empty()) return p;
  const std::string listing = (dir / ("callgrind-" + p.program + ".txt")).string();
  const std::string failed = spawn_to_file({annotate, out}, listing, listing + ".err");
  if (!failed.empty()) {
    p.note = "callgrind_annotate " + failed;
    return p;
  }
  read_listing(listing, p);
  std::cout << "  " << p.program << " under callgrind: " << p.total << " instructions\n" << std::flush;
  return p;
}

}  // namespace

std::vector<Profile> take_profiles(Context& ctx) {
  std::vector<Profile> profiles;
  const std::string valgrind = find_in_path("valgrind"), annotate = find_in_path("callgrind_annotate");
  std::cout << "\n== profiles (callgrind)\n";
  if (valgrind.empty() || annotate.empty()) {
    std::cout << "  valgrind is not installed: no profiles\n";
    return profiles;
  }
  for (const FixedCase& c : make_profile_cases())
    if (selected(ctx.options, c.workload.task, c.programs.front()))
      profiles.push_back(take_profile(ctx, c, valgrind, annotate));
  return profiles;
}

}  // namespace bench
