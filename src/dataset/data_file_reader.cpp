// FileInput: the data file reader.
#include "common/cp437.h"
#include "common/file_exists.h"
#include "common/number_format.h"
#include "common/number_reading.h"
#include "common/text_files.h"
#include "dataset/data_files.h"
#include "dataset/dialog_answers.h"
#include "dataset/fitter_formats.h"

namespace {

// Characters a message shows of a token. A longer token keeps 9 of them and ends in "...".
constexpr size_t kShownTokenLength = 12;
constexpr size_t kListedHeaderLength = 40;

// A token as a message quotes it: shown safely and cut so the message stays one line.
std::string Quoted(std::string_view token) {
  // Only the first 4 bytes per shown character are converted, so a huge token costs little. Twelve
  // characters still fit in what remains.
  std::u32string text = ScreenTextOf(token.substr(0, 4 * kShownTokenLength));
  if (text.size() > kShownTokenLength) text = text.substr(0, kShownTokenLength - 3) + U"...";
  return "\"" + ToUtf8(text) + "\"";
}

std::string AtLine(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// The first `count` characters of file text, as UTF-8.
std::string FirstCharacters(std::string_view bytes, size_t count) {
  // The cut at 4 bytes per character bounds the decoding. With count 60, at most 240 bytes are
  // decoded and the text then keeps 60 characters.
  std::u32string text = DecodeFileText(bytes.substr(0, 4 * count));
  if (text.size() > count) text.resize(count);
  return ToUtf8(text);
}

class Reader {
 public:
  explicit Reader(std::string_view text) : scan_(text) {}

  // Reads the count line, the title line, then point lines up to the line whose number equals
  // PointCount. At any break in the format it returns what was read, with `error` set.
  DataFileContents Read() {
    DataFileContents out;
    // The end of the text is checked before the value, so an empty file reports "no number of
    // points" rather than a bad count.
    std::optional<int16_t> count = scan_.ReadInteger();
    if (AtEnd()) return Fail(out, AtLine(scan_.LineNumber(), "no number of points"));
    if (!count || *count < 0 || *count > MaxPoints)
      return Fail(out, AtLine(scan_.LineNumber(), "number of points " + Quoted(scan_.LastToken()) +
                                                      " is not 0 to 300"));
    out.PointCount = *count;
    // The rest of the count line, such as "= Total number of data points", is ignored.
    scan_.SkipLine();
    out.HeaderLine = FirstCharacters(scan_.ReadLine(), kHeaderLineLength);
    // A count of 0 reads no point lines: the file is whole after its title.
    if (out.PointCount == 0) return out;
    // Lines may come in any order and may repeat; only the line numbered PointCount ends the loop.
    // With a count of 3 and lines numbered 2, 3, 1, reading stops after the second line and never
    // sees the line numbered 1.
    for (;;) {
      std::optional<int16_t> number = scan_.ReadInteger();
      if (AtEnd()) return EndsEarly(out);
      // Only the range 1 to 300 is checked here, so a number above PointCount is accepted.
      if (!number || *number < 1 || *number > MaxPoints)
        return Fail(out, AtLine(scan_.LineNumber(),
                                "point number " + Quoted(scan_.LastToken()) + " is not 1 to 300"));
      std::optional<Real> x = ReadValue(out);
      // ReadValue has already set `error` whenever it gives nothing.
      if (!x) return out;
      std::optional<Real> f = ReadValue(out);
      if (!f) return out;
      // Extra columns, such as F(X) CALC and RESID of a file saved after a fit, go with the rest
      // of the line.
      scan_.SkipLine();
      out.lines.push_back({*number, *x, *f});
      if (*number == out.PointCount) return out;
    }
  }

 private:
  // An empty last token means the scanner found no token, which tells the text's end apart from a
  // bad token.
  bool AtEnd() const { return scan_.LastToken().empty(); }

  DataFileContents& Fail(DataFileContents& out, std::string what) {
    out.error = std::move(what);
    return out;
  }

  DataFileContents& EndsEarly(DataFileContents& out) {
    return Fail(out, AtLine(scan_.LineNumber(),
                            "the file ends before point " + std::to_string(out.PointCount)));
  }

  std::optional<Real> ReadValue(DataFileContents& out) {
    std::optional<Real> value = scan_.ReadReal(kFitterRange);
    if (AtEnd()) {
      EndsEarly(out);
      return std::nullopt;
    }
    if (!value) {
      const std::string_view token = scan_.LastToken();
      Fail(out,
           AtLine(scan_.LineNumber(), Quoted(token) + (HasRealSyntax(token) ? " is out of range"
                                                                            : " is not a number")));
    }
    return value;
  }

  TextScanner scan_;
};

// A typed name and its first "."-rule, asked until it names a file or is empty.
bool AskExistingName(Console& c) {
  // Sets DataFileName on every try, even when no file has that name. An empty line cancels with
  // false, and a name that does not exist beeps and asks again from the top-left corner.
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
  // UpperKey makes y and Y the same; any other key means no.
  const int key = UpperKey(ReadAnswerKey(c));
  c.WriteLn(std::string(1, static_cast<char>(key)));
  return key == 'Y';
}

std::u32string ListedHeader(const std::string& header) {
  std::u32string text = ScreenTextOf(header);
  // Pads or cuts the header to 40 characters, so a 60-character title loses its last 20.
  text.resize(kListedHeaderLength, U' ');
  return text;
}

// The points, the count and HasData are all cleared, so a refused file leaves no partial data set
// behind.
void Refuse(Console& c, DataSet& data, std::u32string_view message) {
  c.Beep();
  c.WriteLn(U"ERROR" + std::u32string(message) + U"; no points read");
  data.ClearPoints();
  data.PointCount = 0;
  data.HasData = false;
}

}  // namespace

DataFileContents ParseDataFile(std::string_view text) {
  return Reader(text).Read();
}

void StoreDataFile(const DataFileContents& contents, DataSet& data) {
  // Slots follow the point numbers, not the file order, so a repeated number keeps the values of
  // its last line.
  for (const DataFileLine& line : contents.lines) {
    data.XValues[line.number] = line.x;
    data.FValues[line.number] = line.f;
  }
  data.PointCount = contents.PointCount;
  data.HeaderLine = contents.HeaderLine;
  data.HasData = true;
}

void ReadDataFile(Console& c, DataSet& data) {
  c.ClrScr();
  // Cleared first, so cancelling at the name prompt also leaves the data marked absent; the point
  // arrays themselves stay.
  data.HasData = false;
  if (!AskExistingName(c)) return;
  const bool listing = AskListing(c);

  std::string text, error;
  if (!ReadTextFile(HostFileName(DataFileName), text, error)) {
    c.WriteLn();
    Refuse(c, data, Cp437Text(": " + DataFileName + " cannot be read (" + error + ")"));
    return;
  }
  // The whole text is parsed before anything is shown, so a listing can show the lines read before
  // an error.
  DataFileContents contents = ParseDataFile(text);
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
  // The error comes after the listed lines, and Refuse then drops everything read.
  if (!contents.error.empty()) {
    Refuse(c, data, ScreenTextOf(" in " + contents.error));  // the error is UTF-8
    return;
  }
  StoreDataFile(contents, data);
}
