#!/bin/sh
# curvada-fit's time to read and fit CSV files of 10^3, 10^5 and 10^6 points at orders 2 and 10,
# and, where python3-numpy is installed, numpy's loadtxt + polyfit on the same files.
# Each figure is the best of three runs: wall-clock seconds, and CPU seconds (user + system).
# Usage: bench/curvada_fit_times.sh [build folder]   (default: build)
set -eu
build=${1:-build}
fit="$build/curvada-fit"
[ -x "$fit" ] || { echo "no $fit: build the curvada-fit target first" >&2; exit 1; }
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# x spread over [-3, 7], F(X) a polynomial of order 10 plus a deterministic wobble.
make_csv() {
  awk -v n="$1" 'BEGIN {
    print "x,y"
    for (i = 0; i < n; i++) {
      x = -3 + 10 * i / (n - 1)
      y = 2 + x - 0.5 * x^2 + 0.01 * x^5 - 0.0001 * x^10 + sin(12345.678 * i)
      printf "%.17g,%.17g\n", x, y
    }
  }' > "$2"
}

# Best wall-clock and CPU seconds of three runs of a command.
best_of_three() {
  best_wall=999999; best_cpu=999999
  for run in 1 2 3; do
    /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" > /dev/null
    read -r wall user sys < "$work/time"
    cpu=$(echo "$user + $sys" | bc)
    best_wall=$(echo "if ($wall < $best_wall) $wall else $best_wall" | bc)
    best_cpu=$(echo "if ($cpu < $best_cpu) $cpu else $best_cpu" | bc)
  done
  echo "$best_wall $best_cpu"
}

have_numpy=no
"$python" -c "import numpy" 2>/dev/null && have_numpy=yes

echo "| points | order | curvada-fit wall s | curvada-fit CPU s | numpy wall s | numpy CPU s |"
echo "|---|---|---|---|---|---|"
for n in 1000 100000 1000000; do
  make_csv "$n" "$work/points.csv"
  for order in 2 10; do
    set -- $(best_of_three "$fit" --order "$order" "$work/points.csv")
    ours="$1 | $2"
    theirs="n/a | n/a"
    if [ "$have_numpy" = yes ]; then
      set -- $(best_of_three "$python" -c "
import numpy
d = numpy.loadtxt('$work/points.csv', delimiter=',', skiprows=1)
numpy.polyfit(d[:, 0], d[:, 1], $order)")
      theirs="$1 | $2"
    fi
    echo "| $n | $order | $ours | $theirs |"
  done
done
