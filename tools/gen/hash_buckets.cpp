// The judge's hash-container bucket counts (hash_probe.cpp compiled and run) and the colliding tips
// tests planned from them; see hash_buckets.h.
#include "hash_buckets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "hash_probe_source.h"  // kHashProbeSource: the text of hash_probe.cpp, written by the build
#include "run_command.h"

namespace gen {
namespace {

std::vector<std::string> split(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (std::size_t end; (end = line.find(separator, at)) != std::string_view::npos; at = end + 1)
    fields.emplace_back(line.substr(at, end - at));
  fields.emplace_back(line.substr(at));
  return fields;
}

bool whole_number(const std::string& text, std::int64_t& value) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

ProbedTable& table_of(HashProbe& probe, const std::string& type) {
  for (ProbedTable& t : probe.tables)
    if (t.type == type) return t;
  probe.tables.push_back({type, {}, {}});
  return probe.tables.back();
}

// "1,024" for 1024.
std::string grouped(std::int64_t value) {
  std::string digits = std::to_string(value);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The compiler's messages, cut to their first line: enough to say why.
std::string first_line(const std::string& text) {
  const std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "no message" : line;
}

// Runs `args` with its output in `log`; "" when it ended with status 0, else why not.
std::string step(const std::vector<std::string>& args, const std::filesystem::path& log) {
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot write " + log.string() + ": " + std::strerror(errno);
  const tools::Spawned run = tools::run_command(args, fd);
  ::close(fd);
  if (!run.started) return args[0] + " could not be started: " + std::strerror(run.error);
  if (run.status != 0) return args[0] + " ended with status " + std::to_string(run.status) + ": " + first_line(file_text(log));
  return "";
}

// The container types a test aims at, for its label: when it aims at every type the probe reports,
// the containers and the key types each once ("std::unordered_set and std::unordered_map with long
// long and int keys"); else every type named.
std::string type_list(const std::vector<std::string>& types, std::size_t probed) {
  const auto joined = [](const std::vector<std::string>& words) {
    std::string list;
    for (std::size_t k = 0; k < words.size(); ++k) list += (k == 0 ? "" : k + 1 == words.size() ? " and " : ", ") + words[k];
    return list;
  };
  if (types.size() < 2 || types.size() != probed) return joined(types);
  std::vector<std::string> containers, keys;
  for (const std::string& type : types) {  // "std::unordered_map<long long, int>": container, key
    const std::size_t open = type.find('<');
    const std::string container = type.substr(0, open);
    const std::string key = open == std::string::npos ? "" : type.substr(open + 1, type.find_first_of(",>", open) - open - 1);
    if (std::find(containers.begin(), containers.end(), container) == containers.end()) containers.push_back(container);
    if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return joined(containers) + (keys.empty() ? "" : " with " + joined(keys) + " keys");
}

}  // namespace

HashProbe parse_hash_probe(std::string_view output) {
  const auto fail = [](std::size_t line, const std::string& why) {
    HashProbe failed;
    failed.failure = "the probe's line " + std::to_string(line) + " " + why;
    return failed;
  };
  HashProbe probe;
  std::vector<std::string> lines = split(output, '\n');
  if (lines.back().empty()) lines.pop_back();  // after the final line end
  if (lines.empty()) return fail(1, "is missing: the probe printed nothing");
  int identities = 0;
  std::string not_identity;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> f = split(lines[i], '\t');
    if (i == 0) {
      if (f.size() != 2 || f[0] != "hash-probe" || f[1] != "1") return fail(1, "is not \"hash-probe<TAB>1\"");
    } else if (f[0] == "end" && f.size() == 1) {
      if (i + 1 != lines.size()) return fail(i + 2, "follows \"end\"");
    } else if (f[0] == "identity" && f.size() == 3 && (f[2] == "yes" || f[2] == "no")) {
      ++identities;
      if (f[2] == "no") not_identity = f[1];
    } else if (f[0] == "grow" && f.size() == 3) {
      ProbedTable& table = table_of(probe, f[1]);
      for (const std::string& stage : split(f[2], ' ')) {
        const std::vector<std::string> eb = split(stage, ':');
        std::int64_t elements = 0, buckets = 0;
        if (eb.size() != 2 || !whole_number(eb[0], elements) || !whole_number(eb[1], buckets) || buckets < 1 ||
            (table.growth.empty() ? elements != 0 : elements <= table.growth.back().first))
          return fail(i + 1, "has a stage \"" + stage + "\" that is not ELEMENTS:BUCKETS in ascending order from 0");
        table.growth.emplace_back(elements, buckets);
      }
    } else if (f[0] == "reserve" && f.size() == 4) {
      std::int64_t n = 0, buckets = 0;
      if (!whole_number(f[2], n) || !whole_number(f[3], buckets) || buckets < 1) return fail(i + 1, "is not reserve<TAB>TYPE<TAB>N<TAB>BUCKETS");
      table_of(probe, f[1]).reserved.emplace_back(n, buckets);
    } else {
      return fail(i + 1, "is none of identity, grow, reserve, end: \"" + lines[i].substr(0, 80) + "\"");
    }
  }
  if (lines.back() != "end") return fail(lines.size(), "is not \"end\": the output is cut short");
  if (identities < 2) probe.failure = "the probe did not say whether the default hash is the value itself";
  else if (!not_identity.empty())
    probe.failure = "the default " + not_identity + " is not the value itself, so multiples of a bucket count need not share a bucket";
  probe.identity = probe.failure.empty();
  probe.largest = kProbedElements;
  return probe;
}

HashProbe run_hash_probe(const std::vector<std::string>& compile, std::string* output) {
  HashProbe failed;
  std::string folder_template = (std::filesystem::temp_directory_path() / "hash_probe.XXXXXX").string();
  if (::mkdtemp(folder_template.data()) == nullptr) {
    failed.failure = "cannot make a temporary folder for the probe: " + std::string(std::strerror(errno));
    return failed;
  }
  const std::filesystem::path folder = folder_template, source = folder / "hash_probe.cpp", binary = folder / "hash_probe";
  {
    std::ofstream out(source, std::ios::binary);
    out << kHashProbeSource;
  }
  std::vector<std::string> args = compile;
  args.insert(args.end(), {"-o", binary.string(), source.string()});
  std::string why = step(args, folder / "compile.log");
  if (why.empty()) why = step({binary.string()}, folder / "output");
  HashProbe probe;
  if (why.empty()) {
    const std::string text = file_text(folder / "output");
    probe = parse_hash_probe(text);
    if (output) *output = text;
  } else {
    probe.failure = why;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return probe;
}

namespace {

// The file `name` names: itself when it holds a slash, else the first executable of that name on
// the PATH (empty: none), as posix_spawnp finds it.
std::string on_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  for (const std::string& dir : split(path ? path : "", ':')) {
    const std::string file = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (::access(file.c_str(), X_OK) == 0) return file;
  }
  return "";
}

// FNV-1a, 64 bits: the cache file's key.
std::uint64_t fnv(std::string_view text, std::uint64_t h = 14695981039346656037ull) {
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// The text of the cache file `file` when it is safe to read (a regular file of this user that
// nobody else can write, not a link), else nothing.
std::optional<std::string> own_file_text(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0 && st.st_size < (1 << 20)) {
    text.resize(static_cast<std::size_t>(st.st_size));
    if (::read(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) text.clear();
  }
  ::close(fd);
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

HashProbe cached_hash_probe(const std::vector<std::string>& compile, const std::string& folder) {
  const std::string compiler = compile.empty() ? "" : on_path(compile[0]);
  struct stat st {};
  if (compiler.empty() || ::stat(compiler.c_str(), &st) != 0) return run_hash_probe(compile);  // says why it cannot start
  std::string identity = std::string(kHashProbeSource) + '\0' + compiler + '\0' + std::to_string(st.st_size) + '\0' +
                         std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
  for (const std::string& word : compile) identity += '\0' + word;
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(fnv(identity)));
  const std::filesystem::path file = std::filesystem::path(folder) / ("hash_probe-" + std::to_string(::getuid()) + "-" + key + ".txt");
  if (const auto text = own_file_text(file)) {
    HashProbe kept = parse_hash_probe(*text);
    if (kept.failure.empty()) return kept;
  }
  std::string output;
  HashProbe probe = run_hash_probe(compile, &output);
  if (!probe.failure.empty()) return probe;
  // Written whole under a temporary name, then renamed: a reader sees the old file or the new one.
  std::string temporary = (std::filesystem::path(folder) / ("hash_probe-" + std::to_string(::getuid()) + "-XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());  // mode 0600
  if (fd < 0) return probe;
  const bool whole = ::write(fd, output.data(), output.size()) == static_cast<ssize_t>(output.size());
  ::close(fd);
  if (!whole || ::rename(temporary.c_str(), file.c_str()) != 0) ::unlink(temporary.c_str());
  return probe;
}

const HashProbe& judge_hash_probe() {
  static const HashProbe probe = cached_hash_probe(kProbeCompile, HASH_PROBE_CACHE_DIR);
  return probe;
}

std::vector<CollisionTarget> collision_targets(const HashProbe& probe, std::int64_t pairs, std::int64_t sum_lo, std::int64_t sum_hi) {
  std::vector<CollisionTarget> targets;
  if (!probe.failure.empty() || !probe.identity || pairs < 1) return targets;
  // (bucket, distinct) -> the containers it aims at, in the probe's order: the growth tests first,
  // then the reserve tests (each kind merged within itself, from index `first` on).
  std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::vector<std::string>>> planned;
  const auto plan = [&planned](std::size_t first, std::int64_t bucket, std::int64_t distinct, const std::string& aim) {
    for (std::size_t i = first; i < planned.size(); ++i)
      if (planned[i].first == std::pair{bucket, distinct}) {
        planned[i].second.push_back(aim);
        return;
      }
    planned.push_back({{bucket, distinct}, {aim}});
  };
  std::vector<std::pair<std::int64_t, std::string>> reserve_aims;  // (bucket, type)
  for (const ProbedTable& table : probe.tables) {
    // The growth stage whose table, at its end, holds the most sums of one bucket.
    std::int64_t best_bucket = 0, best_distinct = 0;
    for (std::size_t s = 0; s < table.growth.size(); ++s) {
      const auto [from, bucket] = table.growth[s];
      const std::int64_t last = s + 1 < table.growth.size() ? table.growth[s + 1].first - 1 : std::max(probe.largest, from);
      const std::int64_t distinct = std::min({last, pairs, one_bucket_sums(bucket, sum_lo, sum_hi)});
      if (distinct >= std::max<std::int64_t>(from, 2) && distinct > best_distinct) best_bucket = bucket, best_distinct = distinct;
    }
    if (best_distinct > 0) plan(0, best_bucket, best_distinct, table.type);
    for (const auto& [n, bucket] : table.reserved)
      if (n == pairs) reserve_aims.emplace_back(bucket, table.type);
  }
  const std::size_t growing = planned.size();
  for (const auto& [bucket, type] : reserve_aims) {
    const std::int64_t distinct = std::min({bucket, pairs, one_bucket_sums(bucket, sum_lo, sum_hi)});
    if (distinct >= 2) plan(growing, bucket, distinct, type);
  }
  for (std::size_t i = 0; i < planned.size(); ++i) {
    const auto& [key, aims] = planned[i];
    const auto [bucket, distinct] = key;
    CollisionTarget t{pairs, bucket, distinct, "", ""};
    t.targets = "a bucket count of g++'s " + type_list(aims, probe.tables.size()) +
                (i < growing ? " growing to " + grouped(distinct) + " elements" : " after reserve(" + grouped(pairs) + ")");
    const bool multiples = distinct <= non_negative_multiples(bucket, sum_hi);
    t.label = "sums: " + grouped(distinct) + (multiples ? " multiples of " : " in one bucket of ") + grouped(bucket) + ", " + t.targets;
    targets.push_back(std::move(t));
  }
  return targets;
}

}  // namespace gen
