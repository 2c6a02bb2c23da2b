#!/bin/sh
# curvada-fit at scale: points per second and resident memory (max RSS) reading and fitting CSV
# files of 10^3 to 10^8 points at orders 2 and 10 and with --order auto, beside numpy
# (loadtxt + polyfit) and pandas (read_csv + polyfit) up to 10^7 points, all in one run so that
# the CPU times stand side by side. numpy and pandas are not run at 10^8: loadtxt alone would
# need about 9 GB there. The 10^8-point file (about 3.7 GB) is made in the scratch folder and
# removed at the end. Each figure of up to 10^6 points is the best of three runs (CPU = user +
# system seconds, from /usr/bin/time); larger sizes are run once. Writes a Markdown table to
# standard output and the plot of CPU time against points (curvada-fit's own report plot of
# log10 CPU seconds against log10 points, a straight line of slope 1 being linear growth) to
# bench/curvada_fit_scale.png.
# Usage: bench/curvada_fit_scale.sh [build folder] [largest power of ten, default 8]
#        [smallest power of ten, default 3]
# Needs the targets curvada-fit and make_points; installs python3-numpy and python3-pandas with
# apt-get when they are missing and the user may (bench only, never the test suite).
set -eu
build=${1:-build}
top=${2:-8}
bottom=${3:-3}
fit="$build/curvada-fit"
make_points="$build/bench/make_points"
for program in "$fit" "$make_points"; do
  [ -x "$program" ] || { echo "no $program: build curvada-fit and make_points first" >&2; exit 1; }
done
python=/usr/bin/python3
here=$(dirname "$0")
work=${SCRATCH:-$(mktemp -d)}
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

if ! "$python" -c "import numpy, pandas" 2>/dev/null && command -v apt-get >/dev/null; then
  sudo=""; [ "$(id -u)" = 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
    python3-numpy python3-pandas >/dev/null 2>&1 || true
fi
have_numpy=no; "$python" -c "import numpy" 2>/dev/null && have_numpy=yes
have_pandas=no; "$python" -c "import pandas" 2>/dev/null && have_pandas=yes

# "cpu_seconds max_rss_kib" of the best (least CPU) of `runs` runs of a command.
best_of() {
  runs=$1; shift
  best_cpu=999999; best_rss=0
  i=0
  while [ "$i" -lt "$runs" ]; do
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" > /dev/null
    read -r user sys rss < "$work/time"
    cpu=$(echo "$user + $sys" | bc)
    if [ "$(echo "$cpu < $best_cpu" | bc)" = 1 ]; then best_cpu=$cpu; best_rss=$rss; fi
    i=$((i + 1))
  done
  echo "$best_cpu $best_rss"
}

# "seconds | points a second | MiB" for `n` points.
row_figures() {
  cpu=$1; rss=$2; n=$3
  rate=$(echo "if ($cpu > 0) $n / $cpu else 0" | bc)
  [ "$rate" = 0 ] && rate="(under 0.01 s)"
  mib=$(echo "scale=1; $rss / 1024" | bc)
  echo "$cpu | $rate | $mib"
}

echo "| points | order | curvada-fit CPU s | points/s | max RSS MiB | numpy CPU s | numpy max RSS MiB | pandas CPU s | pandas max RSS MiB |"
echo "|---|---|---|---|---|---|---|---|---|"
: > "$work/times.csv"
echo "log10 points,log10 CPU s" > "$work/times.csv"
power=$bottom
while [ "$power" -le "$top" ]; do
  n=$(echo "10^$power" | bc)
  runs=3; [ "$power" -gt 6 ] && runs=1
  "$make_points" "$n" > "$work/points.csv"
  for order in 2 10 auto; do
    set -- $(best_of "$runs" "$fit" --order "$order" "$work/points.csv")
    ours=$(row_figures "$1" "$2" "$n")
    [ "$order" = auto ] && [ "$power" -ge 5 ] && echo "$power,$(echo "l($1) / l(10)" | bc -l)" >> "$work/times.csv"
    numpy="n/a | n/a"; pandas="n/a | n/a"
    if [ "$order" != auto ] && [ "$power" -le 7 ]; then
      if [ "$have_numpy" = yes ]; then
        set -- $(best_of "$runs" "$python" -c "
import numpy
d = numpy.loadtxt('$work/points.csv', delimiter=',', skiprows=1)
numpy.polyfit(d[:, 0], d[:, 1], $order)")
        numpy="$1 | $(echo "scale=1; $2 / 1024" | bc)"
      fi
      if [ "$have_pandas" = yes ]; then
        set -- $(best_of "$runs" "$python" -c "
import numpy, pandas
d = pandas.read_csv('$work/points.csv')
numpy.polyfit(d['x'].to_numpy(), d['y'].to_numpy(), $order)")
        pandas="$1 | $(echo "scale=1; $2 / 1024" | bc)"
      fi
    fi
    echo "| $n | $order | $ours | $numpy | $pandas |"
  done
  rm -f "$work/points.csv"
  power=$((power + 1))
done
"$fit" --order 1 --plot "$here/curvada_fit_scale.png" --xlabel "log10 points" \
  --ylabel "log10 CPU seconds (--order auto)" --title "curvada-fit: CPU time against points" \
  "$work/times.csv" > "$work/line.txt"
sed -n "3,6p" "$work/line.txt" >&2
