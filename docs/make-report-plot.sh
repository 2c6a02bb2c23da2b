#!/bin/sh
# Makes docs/report-plot.png, the README's picture, with the built curvada-fit:
#   docs/make-report-plot.sh [BUILD_DIR]   (default: build)
# The CMake target report_plot_image runs it.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
"$build/curvada-fit" --order 2 --plot "$here/report-plot.png" --bands both --residuals \
  --title "Pressure sensor calibration" "$here/calibration.csv" > /dev/null
