// FileInput: asks for a file and reads its first data set into a fresh data set. A way out
// without a file read (an empty name, a file that cannot be read or breaks the format) leaves
// that data set as it was, so the caller keeps the points it holds.
#include "dataset/fitter_formats.h"
#include "dialogs/data_file_dialogs.h"
#include "dialogs/dialog_answers.h"
#include "numbers/number_format.h"
#include "runtime/file_exists.h"
#include "runtime/text_files.h"
#include "text/cp437.h"

namespace {

constexpr size_t kListedHeaderLength = 40;

// A typed name and its first "."-rule, asked until it names a file or is empty.
bool AskExistingName(Console& c) {
  for (;;) {
    c.Write("Enter filename (d:\\path\\xxxxxxxx.xxx) :");
    c.ClrEol();
    std::string typed = c.ReadLine();
    if (typed.empty()) return false;
    DataFileName = WithDataExtension(typed);
    if (FileExists(HostFileName(DataFileName))) return true;
    c.Beep();
    c.GotoXY(1, 1);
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
  std::u32string text = ScreenTextOf(header);
  text.resize(kListedHeaderLength, U' ');
  return text;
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
  return ScreenTextOf(" in " + contents.error);  // the error is UTF-8
}

// Slots the file never named read as (0, 0) and enter every fit: the user must know.
void CautionOnUnnamedPoints(Console& c, const DataFileContents& contents) {
  const int unnamed = UnnamedPoints(contents);
  if (unnamed == 0) return;
  c.WriteLn("CAUTION: the file gives no values for " + IntField(unnamed) + " of its " +
            IntField(contents.PointCount) + " points;");
  c.WriteLn("they are X = 0, F(X) = 0");
}

}  // namespace

void ReadDataFile(Console& c, DataSet& data) {
  c.ClrScr();
  if (!AskExistingName(c)) return;
  const bool listing = AskListing(c);

  std::string text, error;
  bool cut = false;
  if (!ReadTextFile(HostFileName(DataFileName), text, error, kMaxTextFileBytes, &cut)) {
    c.WriteLn();
    Refuse(c, Cp437Text(": " + DataFileName + " cannot be read (" + error + ")"));
    return;
  }
  DataFileContents contents = ParseDataFile(text, cut);
  if (listing) {
    c.Write(ListedHeader(contents.HeaderLine));
  } else {
    c.WriteLn("Reading data from : " + DataFileName);
  }
  c.WriteLn();
  if (listing) {
    for (const DataFileLine& line : contents.lines)
      c.WriteLn(IntField(line.number, 3) + Sci(line.x) + Sci(line.f));
  }
  if (!contents.error.empty()) {
    Refuse(c, RefusalOf(contents));
    return;
  }
  StoreDataFile(contents, data);
  CautionOnUnnamedPoints(c, contents);
}
