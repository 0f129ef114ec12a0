// hash_probe: the bucket counts that the standard library's hash containers pass through, for the
// tests that pile a contestant's hash set into one bucket (hash_buckets.h compiles and runs this
// source with the judge's compiler and reads what it prints; it is linked into nothing).
//
// Output, one record a line, fields separated by one tab:
//   hash-probe<TAB>1                                  the format's version, first
//   identity<TAB>TYPE<TAB>yes|no                      std::hash<K>(x) is the value itself as size_t
//                                                     (negative values sign-extended) for a few x
//   grow<TAB>CONTAINER<TAB>E:B E:B ...                inserting 0, 1, 2, ... one at a time up to
//                                                     1,000,000 elements: from E elements on the
//                                                     table has B buckets (the first pair is 0:B)
//   reserve<TAB>CONTAINER<TAB>N<TAB>B                 an empty table after reserve(N) has B buckets
//   end                                               last: the output is whole
// CONTAINER is the type as a contestant writes it: std::unordered_set<long long>, ...
// Cost: four tables of 10^6 elements, one at a time: 1-2.5 s of CPU (by the load) and 65 MB.
#include <climits>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr long kMostElements = 1000000;
constexpr long kReserves[] = {100000, 200000, 300000, 500000, 1000000, 2000000};

template <class Key>
bool identity_hash() {
  const long long values[] = {0, 1, -1, 42043, -42043, INT_MAX, INT_MIN};
  for (long long v : values)
    if (std::hash<Key>{}(static_cast<Key>(v)) != static_cast<std::size_t>(static_cast<Key>(v))) return false;
  if constexpr (sizeof(Key) == 8) {
    if (std::hash<Key>{}(static_cast<Key>(LLONG_MIN)) != static_cast<std::size_t>(LLONG_MIN)) return false;
  }
  return true;
}

template <class Table>
void insert_one(Table& table, long value) {
  if constexpr (requires { typename Table::mapped_type; })
    table.emplace(static_cast<typename Table::key_type>(value), 1);
  else
    table.insert(static_cast<typename Table::key_type>(value));
}

template <class Table>
void probe(const char* name) {
  Table table;
  std::printf("grow\t%s\t0:%zu", name, table.bucket_count());
  std::size_t buckets = table.bucket_count();
  for (long k = 0; k < kMostElements; ++k) {
    insert_one(table, k);
    if (table.bucket_count() != buckets) {
      buckets = table.bucket_count();
      std::printf(" %ld:%zu", k + 1, buckets);
    }
  }
  std::printf("\n");
  for (long n : kReserves) {
    Table reserved;
    reserved.reserve(static_cast<std::size_t>(n));
    std::printf("reserve\t%s\t%ld\t%zu\n", name, n, reserved.bucket_count());
  }
}

}  // namespace

int main() {
  std::printf("hash-probe\t1\n");
  std::printf("identity\tstd::hash<long long>\t%s\n", identity_hash<long long>() ? "yes" : "no");
  std::printf("identity\tstd::hash<int>\t%s\n", identity_hash<int>() ? "yes" : "no");
  probe<std::unordered_set<long long>>("std::unordered_set<long long>");
  probe<std::unordered_set<int>>("std::unordered_set<int>");
  probe<std::unordered_map<int, int>>("std::unordered_map<int, int>");
  probe<std::unordered_map<long long, int>>("std::unordered_map<long long, int>");
  std::printf("end\n");
  return std::fflush(stdout) == 0 ? 0 : 1;
}
