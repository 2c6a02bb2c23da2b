// FileInput: asks for a file and reads its first data set, or the points of a column file, into
// a fresh data set. A way out without a file read (an empty name, a file that cannot be read or
// breaks its format) leaves that data set as it was, so the caller keeps the points it holds.
#include <sys/stat.h>

#include "dataset/column_file.h"
#include "dataset/fitter_formats.h"
#include "dialogs/data_file_dialogs.h"
#include "dialogs/dialog_answers.h"
#include "numbers/number_format.h"
#include "runtime/block_reader.h"
#include "runtime/file_exists.h"
#include "text/cp437.h"
#include "text/safe_text.h"

namespace {

constexpr size_t kListedHeaderLength = 40;

// A typed name and its first "."-rule, asked until it names a file or is empty.
bool AskExistingName(Console& c) {
  for (;;) {
    c.Write("Enter filename (d:\\path\\xxxxxxxx.xxx) :");
    c.ClearToLineEnd();
    std::string typed = c.ReadLine();
    if (typed.empty()) return false;
    DataFileName = WithDataExtension(typed);
    if (FileExists(HostFileName(DataFileName))) return true;
    c.Beep();
    c.MoveCursor(1, 1);
  }
}

// Y or not; an extended key is read whole so that its scan code does not become a command.
bool AskListing(Console& c) {
  c.Write("List contents (Y/N)?");
  const int key = UpperKey(ReadAnswerKey(c));
  c.WriteLn(std::string(1, static_cast<char>(key)));
  return key == 'Y';
}

std::u32string ListedHeader(const std::string& header) {
  std::u32string text = SafeScreenText(header);
  text.resize(kListedHeaderLength, U' ');
  return text;
}

std::string SkippedLinesText(int skipped) {
  return std::to_string(skipped) + (skipped == 1 ? " line skipped" : " lines skipped");
}

void Refuse(Console& c, std::u32string_view message) {
  c.Beep();
  c.WriteLn(U"ERROR" + std::u32string(message) + U"; no points read");
}

// Why a file was refused, as the message says it after "ERROR".
std::u32string RefusalOf(const DataFileContents& contents) {
  if (contents.too_large) {
    return Cp437Text(": " + DataFileName + " is too large to read (more than " +
                     std::to_string(kMaxTextFileBytes >> 20) + " MiB)");
  }
  return SafeScreenText(" in " + contents.error);  // the error is UTF-8
}

// Slots the file never named read as (0, 0) and enter every fit: the user must know.
void CautionOnUnnamedPoints(Console& c, const DataFileContents& contents) {
  const int unnamed = UnnamedPoints(contents);
  if (unnamed == 0) return;
  c.WriteLn("CAUTION: the file gives no values for " + IntField(unnamed) + " of its " +
            IntField(contents.PointCount) + " points;");
  c.WriteLn("they are X = 0, F(X) = 0");
}

// Values too small for the build's range read as 0 and enter every fit so: the user must know.
// curvada87 reads every double, so only a value below the double's own range is 0 there.
void CautionOnValuesReadAsZero(Console& c, int zeros) {
  if (zeros == 0 || kFitterRange.min_magnitude == 0) return;
  c.WriteLn("CAUTION: " + IntField(zeros) + (zeros == 1 ? " value" : " values") +
            " below 2.9E-39 read as 0");
}

// A column file's first two numeric columns as X and F(X), at most MaxPoints of them; its header
// line (or the file's name) becomes the title line; `skipped` counts the lines the reader
// skipped, `zeros` the values that read as 0 below the build's range. False, with nothing
// stored, when refused.
bool ReadColumns(Console& c, DataSet& data, std::string_view text, bool listing, bool quiet,
                 const std::string& name, const ColumnChoice& choice, int& skipped, int& zeros) {
  const Outcome<ColumnData> read = ReadColumnFile(text, choice, kFitterRange, MaxPoints);
  const std::string header = read && !read->header_line.empty() ? read->header_line : name;
  if (listing) c.Write(ListedHeader(header));
  if (!quiet) c.WriteLn();
  if (!read) {
    const Refusal& refusal = read.refusal();
    const std::string where = refusal.where.empty() ? "" : " in " + refusal.where;
    const std::string option = refusal.what.empty() ? "" : " --" + refusal.what + ":";
    Refuse(c, SafeScreenText(where + ":" + option + " " + refusal.why));
    return false;
  }
  const ColumnData& columns = *read;
  skipped = columns.SkippedLines();
  zeros = columns.values_read_as_zero;
  const int count = static_cast<int>(columns.x.size());
  if (listing) {
    for (int i = 0; i < count; ++i)
      c.WriteLn(IntField(i + 1, 3) + Sci(columns.x[i]) + Sci(columns.y[i]));
  }
  for (int i = 0; i < count; ++i) {
    data.XValues[i + 1] = columns.x[i];
    data.FValues[i + 1] = columns.y[i];
  }
  data.PointCount = static_cast<int16_t>(count);
  std::u32string title = DecodeFileText(header.substr(0, 4 * kHeaderLineLength));
  if (title.size() > kHeaderLineLength) title.resize(kHeaderLineLength);
  data.HeaderLine = ToUtf8(title);
  data.HasData = true;
  return true;
}

// Reads the file `host_name` (shown as `shown`): its kind decides the reader, a column file's
// columns being those `choice` names. A quiet read (the file named on the command line) writes
// no "Reading data from" line but its result.
void ReadNamedFile(Console& c, DataSet& data, const std::string& host_name,
                   const std::u32string& shown, bool listing, bool quiet,
                   const ColumnChoice& choice = {}) {
  const Outcome<FileText> read = ReadTextFile(host_name);
  if (!read) {
    if (!quiet) c.WriteLn();
    Refuse(c, U": " + shown + U" cannot be read (" + SafeScreenText(read.refusal().why) + U")");
    return;
  }
  const std::string& text = read->bytes;
  const bool cut = read->cut;
  int skipped = 0;
  if (DetectFileKind(text) == FileKind::kColumns) {
    if (cut) {
      if (!quiet) c.WriteLn();
      Refuse(c, U": " + shown +
                    Cp437Text(" is too large to read (more than " +
                              std::to_string(kMaxTextFileBytes >> 20) + " MiB)"));
      return;
    }
    if (!listing && !quiet) c.WriteLn(U"Reading data from : " + shown);
    int zeros = 0;
    if (!ReadColumns(c, data, text, listing, quiet, host_name, choice, skipped, zeros)) return;
    // F has no result line of its own: what was skipped gets one.
    if (skipped > 0 && !quiet) c.WriteLn(Cp437Text(SkippedLinesText(skipped)));
    CautionOnValuesReadAsZero(c, zeros);
  } else if (!choice.x.empty() || !choice.y.empty()) {
    Refuse(c, U": " + shown + U" is a data file: no columns to choose");
    return;
  } else {
    DataFileContents contents = ParseDataFile(text, cut);
    if (listing) {
      c.Write(ListedHeader(contents.HeaderLine));
    } else if (!quiet) {
      c.WriteLn(U"Reading data from : " + shown);
    }
    if (!quiet) c.WriteLn();
    if (listing) {
      for (const DataFileLine& line : contents.lines)
        c.WriteLn(IntField(line.number, 3) + Sci(line.x) + Sci(line.f));
    }
    if (!contents.error.empty()) {
      Refuse(c, RefusalOf(contents));
      return;
    }
    StoreDataFile(contents, data);
    CautionOnValuesReadAsZero(c, contents.values_read_as_zero);
    CautionOnUnnamedPoints(c, contents);
    if (UnnamedPoints(contents) > 0) return;
  }
  if (quiet)
    c.WriteLn(Cp437Text(IntField(data.PointCount) + " points read from ") + shown +
              Cp437Text(skipped > 0 ? ", " + SkippedLinesText(skipped) : ""));
}

}  // namespace

void ReadDataFile(Console& c, DataSet& data) {
  c.ClearWindow();
  if (!AskExistingName(c)) return;
  const bool listing = AskListing(c);
  ReadNamedFile(c, data, HostFileName(DataFileName), Cp437Text(DataFileName), listing, false);
}

void ReadStartFile(Console& c, DataSet& data, const std::string& name,
                   const ColumnChoice& columns) {
  const std::string host_name = WithDataExtension(name);
  const std::u32string shown = SafeScreenText(host_name);
  // A name that is there but cannot be read (a folder, a pipe) is told why by the reading.
  struct stat st;
  if (stat(host_name.c_str(), &st) != 0) {
    Refuse(c, U": " + shown + U" does not exist");
    return;
  }
  ReadNamedFile(c, data, host_name, shown, false, true, columns);
}
