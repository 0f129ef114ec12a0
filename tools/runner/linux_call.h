// One Linux system call, the way the runner's trampoline makes them: lx::call(SYS_..., args...)
// returns the kernel's result, -errno on failure. Where RUNNER_FREESTANDING is defined (the
// trampoline on x86-64, built without any C library: its start-up is a third of what a static C
// library's costs, and it starts once per run) the call is the syscall instruction itself; anywhere
// else it goes through the C library's syscall(). Only calls that every Linux architecture has
// (openat, ppoll, dup3, wait4, ...) are used, so that the second form builds everywhere.
//
// Also the few helpers both forms need: a decimal number into a buffer, a path built of parts.
#pragma once

#include <sys/syscall.h>

#if !defined(RUNNER_FREESTANDING)
#include <cerrno>
#include <unistd.h>
#endif

namespace lx {

#if defined(RUNNER_FREESTANDING)
static_assert(sizeof(long) == 8, "the freestanding trampoline is for x86-64");
inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0) {
  register long r10 __asm__("r10") = d;
  register long r8 __asm__("r8") = e;
  register long r9 __asm__("r9") = f;
  long result = 0;
  __asm__ volatile("syscall"
                   : "=a"(result)
                   : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                   : "rcx", "r11", "memory");
  return result;
}
#else
inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0) {
  const long result = ::syscall(number, a, b, c, d, e, f);
  return result < 0 ? -errno : result;
}
#endif

template <typename T>
long arg(T* pointer) {
  return reinterpret_cast<long>(pointer);
}

// Appends `text` at `at` (within `end`), returns the new end.
inline char* append(char* at, const char* end, const char* text) {
  while (*text != '\0' && at + 1 < end) *at++ = *text++;
  *at = '\0';
  return at;
}

// Appends the decimal form of `value`.
inline char* append(char* at, const char* end, long value) {
  char digits[24];
  int count = 0;
  const bool negative = value < 0;
  unsigned long magnitude = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative && at + 1 < end) *at++ = '-';
  while (count > 0 && at + 1 < end) *at++ = digits[--count];
  *at = '\0';
  return at;
}

}  // namespace lx
