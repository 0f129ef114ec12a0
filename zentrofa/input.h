// Reading "zentrofa.in" and refusing: the one reader of the seven zentrofa programs.
//
// Normal path: the program's own formatted read of a field (stream extraction or one scan), then one
// look at the next character, which must be white space or the end of the file; nothing is built
// per token. Failure path, taken once on the way out: "zentrofa.in" is opened again by name, token k
// is found by counting tokens from the start, and the refusal names the field from k alone, quoting
// the file's own bytes (the first 40, each outside ' '..'~' as \xNN, then "..." when cut).
//
// A refusal is one line "PROGRAM: FILE: WHAT" on standard error and status 1. Every program that
// links this supplies `program_name`.
//
// The task's input and output are chosen here, once for the seven programs: the task files, or,
// when every source of a program is compiled with TASK_STDIO defined (for a judge), standard input
// and output as they are, with nothing opened. A refusal then names "standard input" and quotes a
// token by reading standard input again from where it started; one that cannot seek (a pipe) is
// not read again, and the refusal names the field alone.
#pragma once

#include <cstdint>
#include <string>

extern const char program_name[];  // names the program on standard error, e.g. "zentrofa_blocks"

namespace zentrofa {

// The names a refusal gives the input and the output.
#ifdef TASK_STDIO
inline constexpr char input_file[] = "standard input";
inline constexpr char output_file[] = "standard output";
#else
inline constexpr char input_file[] = "zentrofa.in";
inline constexpr char output_file[] = "zentrofa.out";
#endif

// Bind standard input to "zentrofa.in" (read) and standard output to "zentrofa.out" (created or
// emptied): 0 when bound, else the errno of the failed freopen (never 0). In the standard-input
// build they bind nothing and return 0; bind_input notes where standard input starts.
int bind_input();
int bind_output();

// The fields of "zentrofa.in" by token index: the goal (signed 64 bits), then the length bound
// (signed 32 bits, read by zentrofa_sampler alone, which takes 0 when it is absent).
inline constexpr int goal_field = 0;
inline constexpr int length_bound_field = 1;

// White space as formatted reads skip it in the classic locale. A NUL byte is part of a token.
inline bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

[[noreturn]] void refuse(const char* file, const std::string& what);
// "FILE: WHAT: the text of `error`", e.g. "zentrofa.in: cannot open: No such file or directory".
[[noreturn]] void refuse_with_error(const char* file, const char* what, int error);
// The goal is below 0, which no score is.
[[noreturn]] void refuse_negative_goal(std::int64_t goal);

// Called when the read of field k did not give a number of the field's width followed by white
// space or the end of the file: reads the file again and refuses, saying why. Returns only when the
// file holds no token k and k is the length bound, which is then taken as 0 (never when standard
// input cannot be read again: the caller tells an absent length bound from a bad one itself).
void refuse_field(int k);

// The goal from standard input (bound to "zentrofa.in"), by formatted stream extraction: anything
// but a decimal integer of 64 bits followed by white space or the end of the file is refused.
std::int64_t read_goal();

}  // namespace zentrofa
