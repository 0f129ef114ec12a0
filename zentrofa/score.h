// Score of a string and the frame shared by the zentrofa programs built on it.
//
// For a string s of length n: the prefix function π(i) is the length of the longest proper prefix of
// s[0..i] that is also its suffix (π(0) = 0); the Z-function z(i) is the length of the longest common
// prefix of s and s[i..n-1], with z(0) = 0 by convention. The score is the sum over i of π(i)·z(i),
// each product and the sum formed in signed 64-bit arithmetic (single values fit 32 bits, products
// of long runs do not). The score never decreases when a letter is appended, a run of c letters 'a'
// scores (c-1)c(c+1)/6, and every construction of this task rests on those two facts.
//
// Both arrays are built in linear time (prefix function by falling back along the failure links,
// Z-function with the rightmost match window), so scoring n letters costs O(n) time and 8n bytes.
//
// The frame (frame.cpp, linked only into the programs, never into a test) binds "zentrofa.in" and
// "zentrofa.out" as standard input and output during static initialisation, reads the goal (input.h),
// calls the program's builder, rescores the answer and writes it. A program built on it supplies
// `program_name` (input.h) and the two declarations at the end of this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zentrofa {

// The raw procedures over caller-owned arrays of at least n entries (n < 2^31, so every value fits
// 32 bits). Position 0 of `pi` and `z` is written as 0.
void fill_prefix_function(const char* s, std::size_t n, std::int32_t* pi);
void fill_z_function(const char* s, std::size_t n, std::int32_t* z);
// Sum of pi[i]·z[i] for i < n, each product and the total in signed 64 bits.
std::int64_t sum_of_products(const std::int32_t* pi, const std::int32_t* z, std::size_t n);

// The same over a growable string: zero-filled arrays of s.size() entries.
std::vector<std::int32_t> prefix_function(const std::string& s);
std::vector<std::int32_t> z_function(const std::string& s);
// Computes both arrays afresh on every call (nothing is cached) and sums their products.
std::int64_t score(const std::string& s);

// ---- The frame --------------------------------------------------------------------------------

// The goal read from "zentrofa.in"; 0 until the frame has read it, never written afterwards.
extern std::int64_t goal;

}  // namespace zentrofa

// Supplied by each program built on the frame, besides `program_name`.
void check_goal_bound();     // the program's bound on `goal`: returns, or stops with an assertion
std::string build_answer();  // reads `goal` and returns a string whose score should equal it
