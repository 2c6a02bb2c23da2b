// baromix: the standard atmosphere and air-data calculator.
#include <cstdio>

int main() {
  std::puts("baromix: not built yet");
  return 0;
}
