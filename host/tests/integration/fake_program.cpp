// A stand-in for a Quorvel build in the self-update tests: a real program
// for this machine that only says which version it is.
#include <cstdio>

int main() {
  std::puts("quorvel " QUORVEL_FAKE_VERSION);
  return 0;
}
