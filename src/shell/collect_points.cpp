// KbdInput and FileInput: points are collected into a fresh, zeroed data set, which replaces
// the held one (points, fit, title line, scales) only when a point was typed or a file was
// read, so that a mistyped name or a K left at its first question loses nothing.
#include <functional>

#include "dialogs/data_file_dialogs.h"
#include "dialogs/keyboard_entry.h"
#include "shell/commands.h"

namespace {

void CollectPoints(CurveFitter& fitter, const std::function<void(Console&, DataSet&)>& collect) {
  ShellState& shell = fitter.shell;
  shell.Incoming = DataSet{};
  shell.Incoming.ClearPoints();
  shell.Collecting = true;  // a rescue from here on keeps the points collected so far too
  collect(fitter.console, shell.Incoming);
  shell.Collecting = false;
  if (shell.Incoming.HasData) {
    fitter.data = shell.Incoming;
    PointsReplaced(fitter);
  }
}

}  // namespace

void PointsReplaced(CurveFitter& fitter) {
  fitter.data.HasFit = false;
  fitter.shell.Plot.RescaleNeeded = true;
}

void KbdInputCommand(CurveFitter& fitter) {
  CollectPoints(fitter, EnterPoints);
}

void FileInputCommand(CurveFitter& fitter) {
  CollectPoints(fitter, ReadDataFile);
}

void StartFileCommand(CurveFitter& fitter) {
  const std::string name = fitter.shell.StartFile;
  const ColumnChoice columns = fitter.shell.StartColumns;
  CollectPoints(fitter, [&](Console& c, DataSet& data) { ReadStartFile(c, data, name, columns); });
}
