// The hash-container probe: its output read back (and refused when broken), the counts it reports
// for this compiler compared with the containers of the library this test is built with, the
// failures of a compiler that is missing or refuses the source, and the tests planned from counts.
#include "hash_buckets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Whether `g++` can be found on the PATH (the probe needs it; without it those tests are skipped).
bool have_gxx() { return std::system("command -v g++ >/dev/null 2>&1") == 0; }

// The growth of this machine's g++ 12 library, up to the probe's largest size.
const char kGrowth[] = "0:1 1:13 14:29 30:59 60:127 128:257 258:541 542:1109 1110:2357 2358:5087 5088:10273 10274:20753 "
                       "20754:42043 42044:85229 85230:172933 172934:351061 351062:712697 712698:1447153";

std::string probe_text(const std::string& identity_int = "yes") {
  return std::string("hash-probe\t1\nidentity\tstd::hash<long long>\tyes\nidentity\tstd::hash<int>\t") + identity_int +
         "\ngrow\tstd::unordered_set<long long>\t" + kGrowth + "\nreserve\tstd::unordered_set<long long>\t1000000\t1056323\n" +
         "grow\tstd::unordered_map<int, int>\t" + kGrowth + "\nend\n";
}

TEST(HashProbe, ReadsEveryRecord) {
  const gen::HashProbe probe = gen::parse_hash_probe(probe_text());
  ASSERT_EQ(probe.failure, "");
  EXPECT_TRUE(probe.identity);
  ASSERT_EQ(probe.tables.size(), 2u);
  const gen::ProbedTable& set = probe.tables[0];
  EXPECT_EQ(set.type, "std::unordered_set<long long>");
  ASSERT_EQ(set.growth.size(), 18u);
  EXPECT_EQ(set.growth[12], std::make_pair(std::int64_t{20754}, std::int64_t{42043}));
  ASSERT_EQ(set.reserved.size(), 1u);
  EXPECT_EQ(set.reserved[0], std::make_pair(std::int64_t{1000000}, std::int64_t{1056323}));
  EXPECT_EQ(probe.tables[1].type, "std::unordered_map<int, int>");
  EXPECT_EQ(probe.tables[1].growth, set.growth);
}

TEST(HashProbe, RefusesOutputThatIsNotWhole) {
  const struct {
    std::string output, failure;
  } cases[] = {
      {"", "printed nothing"},
      {"hash-probe\t2\nend\n", "line 1 is not \"hash-probe<TAB>1\""},
      {"hash-probe\t1\nidentity\tstd::hash<int>\tyes\n", "cut short"},
      {"hash-probe\t1\ngrow\tT\t0:1 5:x\nend\n", "line 2 has a stage \"5:x\""},
      {"hash-probe\t1\ngrow\tT\t0:1 5:13 5:29\nend\n", "stage \"5:29\""},
      {"hash-probe\t1\ngrow\tT\t1:13\nend\n", "stage \"1:13\""},
      {"hash-probe\t1\nreserve\tT\t100\t0\nend\n", "line 2 is not reserve"},
      {"hash-probe\t1\nsomething else\nend\n", "line 2 is none of"},
      {"hash-probe\t1\nend\nend\n", "line 3 follows \"end\""},
      {"hash-probe\t1\nidentity\tstd::hash<long long>\tyes\nend\n", "did not say"},
      {probe_text("no"), "the default std::hash<int> is not the value itself"},
  };
  for (const auto& c : cases) {
    const gen::HashProbe probe = gen::parse_hash_probe(c.output);
    EXPECT_NE(probe.failure.find(c.failure), std::string::npos) << "output:\n" << c.output << "failure: " << probe.failure;
    EXPECT_FALSE(probe.identity);
    EXPECT_TRUE(gen::collision_targets(probe, 1000000, INT32_MIN, INT32_MAX).empty());
  }
}

// The probe compiled by g++ reports what this test's own library does (the same compiler builds
// both here): the bucket count after each insertion of 0, 1, 2, ... and after reserve(n).
TEST(HashProbe, ReportsTheCountsOfThisLibrary) {
  if (!have_gxx()) GTEST_SKIP() << "no g++ on the PATH";
  const gen::HashProbe& probe = gen::judge_hash_probe();
  ASSERT_EQ(probe.failure, "");
  EXPECT_TRUE(probe.identity);
  ASSERT_EQ(probe.tables.size(), 4u);
  EXPECT_EQ(&probe, &gen::judge_hash_probe());  // run once
  for (const gen::ProbedTable& table : probe.tables) {
    std::unordered_set<long long> mine;
    std::size_t stage = 0;
    for (long long k = 0; k < 200000; ++k) {
      while (stage + 1 < table.growth.size() && table.growth[stage + 1].first <= static_cast<std::int64_t>(mine.size())) ++stage;
      ASSERT_EQ(static_cast<std::int64_t>(mine.bucket_count()), table.growth[stage].second) << table.type << " at " << mine.size();
      mine.insert(k);
    }
    for (const auto& [n, buckets] : table.reserved) {
      std::unordered_set<long long> reserved;
      reserved.reserve(static_cast<std::size_t>(n));
      EXPECT_EQ(static_cast<std::int64_t>(reserved.bucket_count()), buckets) << table.type << " reserve(" << n << ")";
    }
  }
}

TEST(HashProbe, SaysWhyTheCompilerFailed) {
  EXPECT_NE(gen::run_hash_probe({"/no/such/compiler"}).failure.find("/no/such/compiler could not be started: No such file or directory"),
            std::string::npos);
  if (!have_gxx()) GTEST_SKIP() << "no g++ on the PATH";
  const gen::HashProbe as_c = gen::run_hash_probe({"g++", "-x", "c"});  // C++ read as C: refused
  EXPECT_NE(as_c.failure.find("g++ ended with status 1: "), std::string::npos) << as_c.failure;
}

// The probe's output is kept for the next process and read back only from a safe file: one of this
// user that nobody else can write, holding a whole output; anything else is probed again.
TEST(HashProbe, KeepsItsOutputForTheNextProcess) {
  if (!have_gxx()) GTEST_SKIP() << "no g++ on the PATH";
  char folder_template[] = "/tmp/hash_buckets_test.XXXXXX";
  ASSERT_NE(::mkdtemp(folder_template), nullptr);
  const std::filesystem::path folder = folder_template;
  const gen::HashProbe first = gen::cached_hash_probe(gen::kProbeCompile, folder.string());
  ASSERT_EQ(first.failure, "");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  const std::filesystem::path kept = files[0];
  EXPECT_EQ(kept.filename().string().rfind("hash_probe-" + std::to_string(::getuid()) + "-", 0), 0u) << kept;
  EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const auto write = [&kept](const std::string& text) { std::ofstream(kept, std::ios::binary | std::ios::trunc) << text; };
  // A kept output that differs from the real one (two tables) is what the next call reads.
  write(probe_text());
  EXPECT_EQ(gen::cached_hash_probe(gen::kProbeCompile, folder.string()).tables.size(), 2u);
  // Writable by others, or not whole: probed again (four tables), and the file made whole again.
  std::filesystem::permissions(kept, std::filesystem::perms::others_write, std::filesystem::perm_options::add);
  EXPECT_EQ(gen::cached_hash_probe(gen::kProbeCompile, folder.string()).tables.size(), 4u);
  write("hash-probe\t1\n");
  std::filesystem::permissions(kept, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(gen::cached_hash_probe(gen::kProbeCompile, folder.string()).tables.size(), 4u);
  EXPECT_EQ(gen::parse_hash_probe(std::string(std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(kept)), {})).failure, "");
  // Another command: another file.
  EXPECT_EQ(gen::cached_hash_probe({"g++", "-O1", "-std=gnu++23"}, folder.string()).failure, "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
  std::filesystem::remove_all(folder);
}

// The sums within [lo, hi] that the default hash sends to bucket 0 of `bucket`, counted one by one.
std::int64_t counted(std::int64_t bucket, std::int64_t lo, std::int64_t hi) {
  std::int64_t count = 0;
  for (std::int64_t s = lo; s <= hi; ++s) count += static_cast<std::uint64_t>(s) % static_cast<std::uint64_t>(bucket) == 0;
  return count;
}

TEST(HashCollisions, OneBucketHoldsWhatTheHashSendsThere) {
  for (std::int64_t bucket = 1; bucket <= 60; ++bucket)
    for (std::int64_t lo : {0, -1, -7, -100, -1000})
      for (std::int64_t hi : {0, 1, 13, 999})
        EXPECT_EQ(gen::one_bucket_sums(bucket, lo, hi), counted(bucket, lo, hi)) << bucket << " " << lo << ".." << hi;
  EXPECT_EQ(gen::one_bucket_sums(std::int64_t{1} << 40, INT32_MIN, INT32_MAX), 1);  // only 0
  EXPECT_EQ(gen::one_bucket_sums(42043, 0, INT32_MAX), INT32_MAX / 42043 + 1);
}

// The tests planned from counts: the growth stage that ends with the most sums of one bucket (not
// the largest count, whose bucket the range cannot fill), shared by the containers that grow alike;
// the count after reserve(pairs) where the probe measured it; no stage the pairs cannot reach.
TEST(HashCollisions, PlansTheStageThatHoldsTheMostSums) {
  const gen::HashProbe probe = gen::parse_hash_probe(probe_text());
  ASSERT_EQ(probe.failure, "");
  // 25,197 non-negative multiples of 85,229 and as many negative sums in its bucket 0; 2,033 and
  // 2,033 of 1,056,323 (counted apart from the code under test).
  ASSERT_EQ(gen::one_bucket_sums(85229, INT32_MIN, INT32_MAX), 50394);
  ASSERT_EQ(gen::one_bucket_sums(1056323, INT32_MIN, INT32_MAX), 4066);
  const struct {
    std::int64_t pairs;
    std::vector<std::pair<std::int64_t, std::int64_t>> planned;  // (bucket, distinct)
  } cases[] = {
      {1000000, {{85229, 50394}, {1056323, 4066}}},  // 50,394 > 42,043: the table has grown to 85,229
      {30000, {{42043, 30000}}},                     // 30,000 sums never grow a table past 42,043
      {10, {{13, 10}}},
      {1, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::int64_t, std::int64_t>> planned;
    for (const gen::CollisionTarget& t : gen::collision_targets(probe, c.pairs, INT32_MIN, INT32_MAX)) {
      planned.emplace_back(t.bucket, t.distinct);
      EXPECT_EQ(t.pairs, c.pairs);
    }
    EXPECT_EQ(planned, c.planned) << c.pairs << " pairs";
  }
  const auto targets = gen::collision_targets(probe, 1000000, INT32_MIN, INT32_MAX);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].label, "sums: 50,394 in one bucket of 85,229, a bucket count of g++'s std::unordered_set and std::unordered_map "
                              "with long long and int keys growing to 50,394 elements");
  EXPECT_EQ(targets[1].label, "sums: 4,066 in one bucket of 1,056,323, a bucket count of g++'s std::unordered_set<long long> after "
                              "reserve(1,000,000)");
  // Sums within 0..2^31 - 1 only: multiples, and fewer of them.
  const auto non_negative = gen::collision_targets(probe, 1000000, 0, INT32_MAX);
  ASSERT_EQ(non_negative.size(), 2u);
  EXPECT_EQ(non_negative[0].label.substr(0, 33), "sums: 42,043 multiples of 42,043,");
}

}  // namespace
