// An own tips solution that never ends, for the cross-checker's tests: it spins on every input
// (a loop whose counter the compiler must keep, volatile), as a wrong loop bound does.
int main() {
  for (volatile unsigned long spins = 0;;) spins = spins + 1;
}
