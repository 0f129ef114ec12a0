// Shrinking a generated test through its generator's sizes; see shrink_params.h.
//
// Cost: each attempt generates one input (linear in its size) and runs the failing program on it;
// a size costs at most 2 + 2 log2(value - floor) attempts, and the sizes are searched again only
// while another one moved since, so a kettrix input of 100,498 values and 45,000 ranges reaches its
// least sizes in at most about 70 attempts a pass over its sizes.
#include "shrink_params.h"

#include <map>
#include <stdexcept>

#include "shapes.h"

namespace xc {

std::vector<Size> sizes_of(const TestParams& params) {
  std::vector<Size> out;
  auto add = [&out](const char* flag, std::int64_t value, std::int64_t floor) { out.push_back({flag, value, std::min(floor, value)}); };
  if (const auto* b = std::get_if<gen::BucketsParams>(&params)) {
    add("ops", b->ops, 0);
    if (b->count) add("count", *b->count, b->ops);
    add("items", b->items, b->shape == "crowded" ? b->crowd : 0);
    if (b->shape == "crowded") add("crowd", b->crowd, 1);
  } else if (const auto* z = std::get_if<gen::ZentrofaParams>(&params)) {
    // A highest-score window keeps N = 2 (score 1) inside, so that it never runs empty; with a
    // bound the window is that bound's, and nothing is left to lower.
    const bool window = z->shape == "highest" && !z->bound;
    if (z->shape != "highest" || window) add("goal-max", z->goal_max, window ? 1 : std::min<std::int64_t>(z->goal_min, 0));
  } else if (const auto* t = std::get_if<gen::TipsParams>(&params)) {
    // overflow's pair past 32 bits and a planted pair each need one pair to stand in.
    add("pairs", t->pairs, t->shape == "overflow" || t->planted ? 1 : 0);
    if (t->count) add("count", *t->count, t->pairs);
    if (t->distinct) add("distinct", *t->distinct, 1);
    if (t->shape != "extremes" && t->shape != "overflow") add("range", t->range, t->shape == "negative" || t->shape == "positive" ? 1 : 0);
  } else {
    const auto& k = std::get<gen::KettrixParams>(params);
    // An exact total takes q - 1 full ranges and one 1..1: two ranges at least, one when n = 1.
    add("q", k.q, k.total ? (k.n == 1 ? 1 : 2) : 0);
    if (k.count) add("count", *k.count, k.q);
    add("n", k.n, k.q == 0 ? 0 : 1);
    const bool ranged = k.values == "uniform" || k.values == "equal" || k.values == "negative" || k.values == "positive" ||
                        k.values == "ascending" || k.values == "descending";
    if (!k.total && ranged) {
      add("range", k.range, k.values == "negative" || k.values == "positive" ? 1 : 0);
      out.back().values = true, out.back().widest = INT32_MAX;
    }
  }
  return out;
}

TestParams with_size(const TestParams& params, const std::string& flag, std::int64_t value) {
  TestParams out = params;
  if (auto* b = std::get_if<gen::BucketsParams>(&out)) {
    if (flag == "ops") b->ops = value;
    else if (flag == "count") b->count = value;
    else if (flag == "items") b->items = static_cast<int>(value);
    else if (flag == "crowd") b->crowd = static_cast<int>(value);
  } else if (auto* z = std::get_if<gen::ZentrofaParams>(&out)) {
    if (flag == "goal-max") z->goal_max = value, z->goal_min = z->shape == "highest" ? 0 : std::min(z->goal_min, value);
  } else if (auto* t = std::get_if<gen::TipsParams>(&out)) {
    if (flag == "pairs") t->pairs = value;
    else if (flag == "count") t->count = value;
    else if (flag == "distinct") t->distinct = value;
    else if (flag == "range") t->range = value;
  } else if (auto* k = std::get_if<gen::KettrixParams>(&out)) {
    if (flag == "q") k->q = value;
    else if (flag == "count") k->count = value;
    else if (flag == "n") k->n = value;
    else if (flag == "range") k->range = value;
  }
  return out;
}

namespace {

const Size* find_size(const std::vector<Size>& sizes, const std::string& flag) {
  for (const Size& s : sizes)
    if (s.flag == flag) return &s;
  return nullptr;
}

// lo + (hi - lo) / 2 without overflow: a goal range may span all of 64 bits.
std::int64_t middle(std::int64_t lo, std::int64_t hi) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + (static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo)) / 2);
}

}  // namespace

GeneratedShrink shrink_generated(const TestParams& start, const std::string& text, const Candidate& candidate,
                                 const std::function<bool()>& out_of_time, bool widen) {
  GeneratedShrink g{start, text, 0, false, {}};
  // `version` counts the accepted steps. A size is settled at the version its last search ended
  // at; it needs another search when a step came after (another size moved, so its floor or what
  // fails may have moved too). `misses` keeps, per size, how each value tried in its last search
  // went; one under its value is what the stop reports.
  long version = 0;
  std::map<std::string, long> settled;
  std::map<std::string, std::map<std::int64_t, std::string>> misses;
  auto attempt = [&](const TestParams& params, std::string& miss) -> std::optional<std::string> {
    if (out_of_time()) {  // nothing is generated or run past the budget
      miss = "the shrink's limit came first";
      return std::nullopt;
    }
    std::string made;
    try {
      made = generate(params);
    } catch (const std::exception& error) {
      miss = std::string("the generator refuses it: ") + error.what();
      return std::nullopt;
    }
    if (made == g.text) {
      miss = "the generator writes the same input";
      return std::nullopt;
    }
    ++g.attempts;
    if (!candidate(made, miss)) return std::nullopt;
    return made;
  };
  // The value ranges at their widest first (each once): the fewest records then hold a total.
  for (const Size& s : sizes_of(g.params)) {
    if (!widen || s.widest <= s.value || out_of_time()) continue;
    std::string miss;
    if (auto made = attempt(with_size(g.params, s.flag, s.widest), miss)) g.params = with_size(g.params, s.flag, s.widest), g.text = std::move(*made), ++version;
  }
  for (bool again = true; again && !out_of_time();) {
    again = false;
    std::vector<std::string> flags;
    for (const Size& s : sizes_of(g.params)) flags.push_back(s.flag);
    for (const std::string& flag : flags) {
      if (out_of_time()) break;
      const std::vector<Size> sizes = sizes_of(g.params);
      const Size* now = find_size(sizes, flag);
      if (now == nullptr || (settled.count(flag) && settled[flag] == version)) continue;
      auto& tried = misses[flag];
      tried.clear();
      // hi fails as it is; lo is the least value not yet ruled out (the floor, until it is tried).
      // Upward from the floor first, at floor + 2^k - 1 (floor, +1, +3, +7, ...) until a value
      // fails or the next step would pass hi, then a bisection between the last value that passed
      // and the first that failed. On a failure that holds from some value up this reaches the
      // same least value as a bisection of the whole span, in at most twice its attempts, and the
      // small values, cheap to run, come first. A failure that is not monotone (a duplicate that a
      // wide value range seldom draws) is found at the small values that show it most often,
      // where a bisection from the top would stop at a high local boundary.
      std::int64_t lo = now->floor, hi = now->value, next = lo;
      bool upward = true;
      for (bool first = true; lo < hi && !out_of_time() && (first || !now->values); first = false) {
        if (upward && next >= hi) upward = false;
        const std::int64_t mid = upward ? next : middle(lo, hi);
        std::string miss;
        if (auto made = attempt(with_size(g.params, flag, mid), miss)) {
          g.params = with_size(g.params, flag, mid), g.text = std::move(*made), hi = mid, ++version, upward = false;
        } else {
          tried[mid] = miss, lo = mid + 1;
          // The next step up doubles the distance from the floor; past hi (or past 64 bits) the
          // bisection takes over.
          const std::uint64_t reach = static_cast<std::uint64_t>(lo) - static_cast<std::uint64_t>(now->floor);
          if (reach >= static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo)) upward = false;
          else next = static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + reach - 1);
        }
      }
      if (lo >= hi || now->values) settled[flag] = version;
    }
    for (const Size& s : sizes_of(g.params))
      if (!settled.count(s.flag) || settled[s.flag] != version) again = true;
  }
  for (const Size& s : sizes_of(g.params)) {
    SizeStop stop{s, std::nullopt, ""};
    const bool fresh = settled.count(s.flag) && settled[s.flag] == version;
    if (s.value > s.floor && !fresh) g.cut = true;
    if (s.value > s.floor && fresh) {
      const auto& tried = misses[s.flag];
      if (const auto it = tried.find(s.values ? s.floor : s.value - 1); it != tried.end()) stop.below = it->first, stop.miss = it->second;
    }
    g.stops.push_back(stop);
  }
  return g;
}

std::string generator_command(const TestParams& params, const std::string& tool_dir) {
  const std::string line = describe(params);  // "gen_TASK --seed ..."
  return tool_dir.empty() ? line : tool_dir + "/" + line;
}

namespace {

// A kettrix answer as a 128-bit value (it may pass 64 bits); nothing when it is not a number.
std::optional<__int128> wide_answer(const std::string& text) {
  const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == sign || text.size() > sign + 38 || text.find_first_not_of("0123456789", sign) != std::string::npos) return std::nullopt;
  __int128 magnitude = 0;
  for (std::size_t i = sign; i < text.size(); ++i) magnitude = magnitude * 10 + (text[i] - '0');
  return sign ? -magnitude : magnitude;
}

// "the answer X lies past 2^63: 32-bit values reach it only over at least K covered positions (at
// most 2^31 each), at n = N at least Q ranges"; empty when the answer fits 64 bits.
std::string kettrix_reach(const std::optional<std::string>& answer, std::optional<std::int64_t> n) {
  const auto total = answer ? wide_answer(*answer) : std::nullopt;
  if (!total || (*total <= INT64_MAX && *total >= INT64_MIN)) return "";
  const __int128 magnitude = *total < 0 ? -*total : *total, per = static_cast<__int128>(1) << 31;
  const __int128 covered = (magnitude + per - 1) / per;
  std::string text = "the answer " + grouped_wide(*total) + " lies past " + (*total < 0 ? "-" : "") +
                     "2^63: 32-bit values reach it only over at least " + grouped_wide(covered) + " covered positions (at most 2^31 each)";
  if (n && *n > 0) text += ", at n = " + grouped(*n) + " at least " + grouped_wide((covered + *n - 1) / *n) + " ranges";
  return text;
}

}  // namespace

std::string why_no_smaller(const GeneratedShrink& g, programs::Task task, const std::optional<std::string>& answer, std::optional<std::int64_t> n) {
  std::string sizes, lower;
  for (const SizeStop& stop : g.stops) {
    sizes += (sizes.empty() ? "" : ", ") + stop.size.flag + " = " + grouped(stop.size.value);
    if (stop.below) lower += (lower.empty() ? "" : "; ") + stop.size.flag + " = " + grouped(*stop.below) + ": " + stop.miss;
  }
  std::string why;
  if (g.cut)
    why = "the shrink's limit (--shrink-seconds) came while the generator's sizes were still going down, at " + sizes;
  else if (lower.empty())
    why = "every size of the generator is at its least (" + sizes + "): the shape itself is this large";
  else
    why = "the generator could go no lower, one under each size no longer fails this way (" + lower + ")";
  if (task == programs::Task::kettrix)
    if (const std::string reach = kettrix_reach(answer, n); !reach.empty()) why += "; " + reach;
  return why;
}

}  // namespace xc
