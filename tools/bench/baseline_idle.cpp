// baseline_idle: starts and ends, nothing more.
//
// The benchmark's floor for every program: its CPU time is the cost of starting a process that
// loads the C++ runtime, and its peak resident size is what such a process holds before it does
// any work (plus whatever the benchmark process itself held when it forked the child). Measured
// times and sizes are reported above this floor. It includes <iostream> so that its start-up runs
// the same static initialisation of the standard streams as the programs do.
#include <iostream>

int main() { return std::cout ? 0 : 1; }
