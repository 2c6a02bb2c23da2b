// Writes the benchmark's CSV of n points to standard output: header "x,y", X spread over
// [-3, 7], F(X) an order-10 polynomial plus a deterministic wobble, both with 17 digits (the
// file bench/curvada_fit_times.sh made with awk, written fast enough for 10^8 rows).
// Usage: make_points N > points.csv
#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_points N\n");
    return 2;
  }
  const long n = std::atol(argv[1]);
  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  std::fputs("x,y\n", stdout);
  for (long i = 0; i < n; ++i) {
    const double x = -3 + 10.0 * static_cast<double>(i) / static_cast<double>(n - 1);
    const double y = 2 + x - 0.5 * x * x + 0.01 * std::pow(x, 5) - 0.0001 * std::pow(x, 10) +
                     std::sin(12345.678 * static_cast<double>(i));
    std::printf("%.17g,%.17g\n", x, y);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
