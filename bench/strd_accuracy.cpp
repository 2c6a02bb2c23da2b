// Prints the accuracy of the least-squares fit on NIST's certified polynomial data sets
// (StRD): per set the log relative error (LRE, correct digits) of the worst coefficient and of
// the worst standard deviation, capped at the 15 digits NIST certifies. The fitting and the
// LRE are those of tests/support/strd_sets.h, which the accuracy test asserts.
//
// Usage: strd_accuracy [folder]   (default: the reference folder of the build)
#include <algorithm>
#include <cstdio>
#include <string>

#include "shell/curvada_version.h"
#include "support/strd_sets.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : REFERENCE_DIR "/strd";
  const char* names[] = {"Norris",   "Pontius",  "Filip",    "Wampler1",
                         "Wampler2", "Wampler3", "Wampler4", "Wampler5"};
  std::printf(
      "%s: LRE (correct digits, at most %.0f) of the worst raw coefficient and of the\n"
      "worst standard deviation, fitted through LsqFit at the certified degree\n\n",
      kProgramName, kStrdCertifiedDigits);
  std::printf("%-10s %4s %6s %12s %12s\n", "set", "n", "degree", "coefficient", "std. dev.");
  double worst = kStrdCertifiedDigits;
  int status = 0;
  for (const char* name : names) {
    StrdSet set;
    if (!ReadStrd(folder + "/" + name + ".dat", set)) {
      std::printf("%-10s cannot read %s/%s.dat\n", name, folder.c_str(), name);
      status = 1;
      continue;
    }
    const StrdAccuracy r = FitStrd(set);
    if (!r.refused.empty()) {
      std::printf("%-10s %4zu %6zu   refused by the fit\n", name, set.x.size(),
                  set.coefficients.size() - 1);
      status = 1;
      continue;
    }
    std::printf("%-10s %4zu %6zu %12.1f %12.1f\n", name, set.x.size(), set.coefficients.size() - 1,
                r.worst_coefficient, r.worst_deviation);
    worst = std::min({worst, r.worst_coefficient, r.worst_deviation});
  }
  std::printf("\nworst over all sets: %.1f digits\n", worst);
  return status;
}
