#include "uninstall/UninstallFileText.h"

#include <cstring>
#include <utility>

#include "uninstall/UninstallFileFields.h"

namespace tv {

namespace {

namespace section = uninstall_section;

enum class Section {
  kNone,
  kStrings,
  kAutoClose,
  kAssociations,
  kFirewall,
  kInf,
  kMsi,
  kRegistry,
  kRegistry2,
  kConditionalDelete,
};

struct SectionName {
  const char* header;
  Section section;
};

constexpr SectionName kSections[] = {
    {section::kStrings, Section::kStrings},
    {section::kAssociations, Section::kAssociations},
    {section::kAutoClose, Section::kAutoClose},
    {section::kFirewall, Section::kFirewall},
    {section::kInf, Section::kInf},
    {section::kRegistry, Section::kRegistry},
    {section::kRegistry2, Section::kRegistry2},
    {section::kMsi, Section::kMsi},
    {section::kConditionalDelete, Section::kConditionalDelete},
};

// ---- Writing ----------------------------------------------------------------

void AppendSectionStart(String& out, const char* header) {
  out.Append("\r\n\r\n");
  out.Append(header);
  out.Append("\r\n");
}

void AppendLines(String& out, const char* header, const Array& lines) {
  if (lines.IsEmpty()) return;
  AppendSectionStart(out, header);
  for (int32_t i = 0; i < lines.Count(); ++i) out.AppendLine(lines[i]);
}

bool IsHighSurrogate(WChar c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(WChar c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Most texts have none, and are converted without a cleaned copy.
bool HasUnpairedSurrogate(const WChar* text, int32_t chars) {
  for (int32_t i = 0; i < chars; ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < chars && IsLowSurrogate(text[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      return true;
    }
  }
  return false;
}

// "~n" and its line end, without a trip through the formatter: the writer
// puts one before every message.
void AppendMessageNumber(String& out, int number) {
  char digits[16];
  int32_t at = int32_t(sizeof(digits));
  digits[--at] = '\n';
  digits[--at] = '\r';
  do {
    digits[--at] = char('0' + number % 10);
    number /= 10;
  } while (number > 0);
  digits[--at] = '~';
  out.Append(digits + at, int32_t(sizeof(digits)) - at);
}

void AppendMessage(String& out, int number, const String& textW) {
  AppendMessageNumber(out, number);
  out.Append(MessageTextToUtf8(textW));
  out.Append("\r\n");
}

String NumberText(int32_t value) { return StringPrintf("%d", value); }

// ---- Reading ----------------------------------------------------------------

// One line of the text: [start, end) without its line end, which runs to next.
// CR, LF, CR LF and LF CR each end one line; the last line needs none.
struct LineSpan {
  int32_t start = 0;
  int32_t end = 0;
  int32_t next = 0;
};

// Cuts the text into lines. The next CR and the next LF are each found with
// memchr and kept until the cut passes them, so a text is walked about once
// whatever mix of line ends it has.
class LineCutter {
 public:
  LineCutter(const char* text, int32_t length) : text_(text), length_(length) {}

  bool Next(LineSpan& line) {
    if (pos_ >= length_) return false;
    line.start = pos_;
    int32_t at = NextBreak();
    line.end = at;
    if (at < length_) {
      const char first = text_[at++];
      if (at < length_ && (text_[at] == '\r' || text_[at] == '\n') && text_[at] != first) ++at;
    }
    line.next = at;
    pos_ = at;
    return true;
  }

 private:
  int32_t NextBreak() {
    if (nextCr_ < pos_) nextCr_ = Find('\r');
    if (nextLf_ < pos_) nextLf_ = Find('\n');
    return nextCr_ < nextLf_ ? nextCr_ : nextLf_;
  }
  int32_t Find(char c) const {
    const void* at = std::memchr(text_ + pos_, c, size_t(length_ - pos_));
    return at ? int32_t(static_cast<const char*>(at) - text_) : length_;
  }

  const char* text_;
  int32_t length_;
  int32_t pos_ = 0;
  int32_t nextCr_ = -1;
  int32_t nextLf_ = -1;
};

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A line without its blanks at both ends, read in place: most lines are only
// looked at (headers, message numbers, message text), so a copy is made only
// for what is kept.
struct TrimmedText {
  const char* at = nullptr;
  int32_t length = 0;

  bool IsEmpty() const { return length == 0; }
  char First() const { return length > 0 ? at[0] : 0; }
  bool StartsWith(const char* prefix) const {
    const size_t n = std::strlen(prefix);
    return size_t(length) >= n && std::memcmp(at, prefix, n) == 0;
  }
  bool Equal(const char* other) const { return size_t(length) == std::strlen(other) && StartsWith(other); }
  String Copy() const { return String(at, length); }
};

TrimmedText TrimmedLine(const char* text, const LineSpan& line) {
  int32_t start = line.start;
  int32_t end = line.end;
  while (start < end && IsTrimmed(text[start])) ++start;
  while (end > start && IsTrimmed(text[end - 1])) --end;
  return TrimmedText{text + start, end - start};
}

bool HeaderOf(const TrimmedText& trimmed, Section& section) {
  if (trimmed.First() != '[') return false;
  for (const SectionName& name : kSections) {
    if (trimmed.Equal(name.header)) {
      section = name.section;
      return true;
    }
  }
  return false;
}

// A line that ends the text of a message: without its leading blanks it
// begins with "~" or with a header other than [Strings]. Checking the line as
// trimmed (not as raw) keeps a text that was read once reading the same after
// it is written again, when its own trimming has removed those blanks.
bool EndsMessage(const TrimmedText& trimmed) {
  if (trimmed.First() == '~') return true;
  if (trimmed.First() != '[') return false;
  for (const SectionName& name : kSections) {
    if (name.section != Section::kStrings && trimmed.StartsWith(name.header)) return true;
  }
  return false;
}

// "~n" with n from 1 to 1000 and nothing after the digits; 0 otherwise.
int MessageNumberOf(const TrimmedText& trimmed) {
  if (trimmed.First() != '~' || trimmed.length < 2) return 0;
  int32_t value = 0;
  for (int32_t i = 1; i < trimmed.length; ++i) {
    const char c = trimmed.at[i];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > kHighestMessageNumber) return 0;
  }
  return value >= 1 ? value : 0;
}

// A whole decimal field (an optional sign and digits); false for anything else.
bool WholeNumber(const String& field, int32_t& value) {
  int32_t cursor = 0;
  if (field.IsEmpty()) return false;
  const int32_t digitsFrom = (field.At(0) == '-' || field.At(0) == '+') ? 1 : 0;
  if (field.Length() == digitsFrom) return false;
  for (int32_t i = digitsFrom; i < field.Length(); ++i) {
    if (field.At(i) < '0' || field.At(i) > '9') return false;
  }
  if (field.Length() - digitsFrom > 9) return false;
  value = field.ParseInt(&cursor);
  return true;
}

class Reader {
 public:
  Reader(const char* text, int32_t length, UninstallData& data) : text_(text), length_(length), data_(data) {}

  void Run() {
    LineCutter lines(text_, length_);
    LineSpan line;
    while (lines.Next(line)) Line(line);
    CloseMessage();
  }

 private:
  void Line(const LineSpan& line) {
    const TrimmedText trimmed = TrimmedLine(text_, line);
    Section header;
    if (HeaderOf(trimmed, header)) {
      CloseMessage();
      section_ = header;
      return;
    }
    switch (section_) {
      case Section::kNone:
        ListLine(data_.items, trimmed);
        break;
      case Section::kStrings:
        StringsLine(line, trimmed);
        break;
      case Section::kAutoClose:
        AutoCloseLine(trimmed.Copy());
        break;
      case Section::kAssociations:
        AssociationLine(trimmed.Copy());
        break;
      case Section::kFirewall:
        ListLine(data_.firewall, trimmed);
        break;
      case Section::kInf:
        ListLine(data_.drivers, trimmed);
        break;
      case Section::kMsi:
        ListLine(data_.msi, trimmed);
        break;
      case Section::kRegistry:
        ListLine(data_.registry, trimmed);
        break;
      case Section::kRegistry2:
        if (!trimmed.IsEmpty()) data_.registry2.Append(trimmed.at, trimmed.length).Append("\r\n");
        break;
      case Section::kConditionalDelete:
        ConditionalDeleteLine(trimmed.Copy());
        break;
    }
  }

  void StringsLine(const LineSpan& line, const TrimmedText& trimmed) {
    if (message_ != 0 && !EndsMessage(trimmed)) {
      messageEnd_ = line.next;
      return;
    }
    CloseMessage();
    message_ = MessageNumberOf(trimmed);
    messageStart_ = messageEnd_ = line.next;
  }

  // The text of a message is the raw lines after its number, line ends and
  // all, so it is one range of the file: converted from there, trimmed.
  void CloseMessage() {
    if (message_ == 0) return;
    int32_t start = messageStart_;
    int32_t end = messageEnd_;
    while (start < end && IsTrimmed(text_[start])) ++start;
    while (end > start && IsTrimmed(text_[end - 1])) --end;
    String wide;
    ToUtf16(wide, text_ + start, end - start, kCodePageUtf8);
    SetUninstallMessage(data_, message_, std::move(wide));
    message_ = 0;
  }

  void AutoCloseLine(const String& trimmed) {
    const Array fields = SplitFields(trimmed, 4);
    int32_t action = 0;
    if (fields.Count() != 4 || !WholeNumber(fields[3], action) || action < 0 || action > 255) return;
    AutoCloseEntry& entry = data_.autoClose.Append();
    entry.WindowClass = fields[0];
    entry.WindowTitle = fields[1];
    entry.ApplicationName = fields[2];
    entry.Action = static_cast<uint8_t>(action);
    entry.PhaseMask = entry.Action == kAutoCloseActionAsk ? kAutoClosePhaseAsk : kAutoClosePhaseOther;
  }

  void AssociationLine(const String& trimmed) {
    const int32_t first = trimmed.Find(kAssociationSeparator);
    if (first < 0) return;
    const int32_t second = trimmed.Find(kAssociationSeparator, 0, first + 3);
    if (second < 0 || trimmed.Find(kAssociationSeparator, 0, second + 3) >= 0) return;
    String extension = trimmed.Substring(0, first);
    String fileType = trimmed.Substring(first + 3, second - first - 3);
    String verb = trimmed.Substring(second + 3);
    if (extension.IsEmpty() || fileType.IsEmpty() || verb.IsEmpty()) return;
    AddAssociationRecord(data_, extension, fileType, verb);
  }

  static void ListLine(Array& list, const TrimmedText& trimmed) {
    if (!trimmed.IsEmpty()) list.Emplace(trimmed.at, trimmed.length);
  }

  void ConditionalDeleteLine(const String& trimmed) {
    const Array fields = SplitFields(trimmed, 4);
    int32_t kind = 0;
    int32_t flags = 0;
    if (fields.Count() != 4 || !WholeNumber(fields[1], kind) || !WholeNumber(fields[3], flags)) return;
    if (kind < INT8_MIN || kind > INT8_MAX || flags < INT8_MIN || flags > INT8_MAX) return;
    FileDeletion& deletion = data_.conditionalDeletions.Append();
    deletion.FileSpec = fields[0];
    deletion.Kind = static_cast<int8_t>(kind);
    deletion.Argument = fields[2];
    deletion.Flags = static_cast<int8_t>(flags);
  }

  const char* text_;
  int32_t length_;
  UninstallData& data_;
  Section section_ = Section::kNone;
  int message_ = 0;
  int32_t messageStart_ = 0;  // the open message's text: [start, end) of the file
  int32_t messageEnd_ = 0;
};

}  // namespace

String MessageTextToUtf8(const String& textW) {
  const int32_t chars = textW.Chars();
  const WChar* text = textW.w_str();
  String utf8;
  if (!HasUnpairedSurrogate(text, chars)) {
    FromUtf16(utf8, text, chars, kCodePageUtf8);
    return utf8;
  }
  String clean;
  clean.SetChars(chars);
  WChar* out = clean.BufferW();
  for (int32_t i = 0; i < chars; ++i) {
    const WChar c = text[i];
    if (IsHighSurrogate(c) && i + 1 < chars && IsLowSurrogate(text[i + 1])) {
      out[i] = c;
      out[i + 1] = text[i + 1];
      ++i;
    } else {
      out[i] = (IsHighSurrogate(c) || IsLowSurrogate(c)) ? WChar('?') : c;
    }
  }
  FromUtf16(utf8, clean.w_str(), chars, kCodePageUtf8);
  return utf8;
}

String UninstallFileText(const UninstallData& data) {
  String out;
  for (int32_t i = 0; i < data.items.Count(); ++i) out.AppendLine(data.items[i]);

  AppendSectionStart(out, section::kStrings);
  for (int number : kUninstallMessageNumbers) AppendMessage(out, number, UninstallMessage(data, number));
  AppendMessage(out, kWizardTextMessage, data.wizardText);

  if (!data.autoClose.IsEmpty()) {
    AppendSectionStart(out, section::kAutoClose);
    for (int32_t i = 0; i < data.autoClose.Count(); ++i) {
      const AutoCloseEntry& entry = data.autoClose[i];
      Array fields;
      fields.Append(entry.WindowClass);
      fields.Append(entry.WindowTitle);
      fields.Append(entry.ApplicationName);
      fields.Append(NumberText(entry.Action));
      out.AppendLine(JoinFields(fields));
    }
  }
  if (!data.associations.IsEmpty()) {
    AppendSectionStart(out, section::kAssociations);
    for (int32_t i = 0; i < data.associations.Count(); ++i) {
      const FileAssociation& record = data.associations[i];
      // Appended by length: a text with a NUL in it is written as it was read.
      out.Append(record.Extension).Append(kAssociationSeparator).Append(record.Class);
      out.Append(kAssociationSeparator).Append(record.Verb).Append("\r\n");
    }
  }
  AppendLines(out, section::kFirewall, data.firewall);
  AppendLines(out, section::kInf, data.drivers);
  AppendLines(out, section::kMsi, data.msi);
  AppendLines(out, section::kRegistry, data.registry);
  if (!data.registry2.IsEmpty()) {
    AppendSectionStart(out, section::kRegistry2);
    out.Append(data.registry2);
  }

  bool deletionsStarted = false;
  for (int32_t i = 0; i < data.conditionalDeletions.Count(); ++i) {
    const FileDeletion& deletion = data.conditionalDeletions[i];
    if ((deletion.Flags & kDeleteAtUninstallation) == 0) continue;
    if (!deletionsStarted) {
      AppendSectionStart(out, section::kConditionalDelete);
      deletionsStarted = true;
    }
    Array fields;
    fields.Append(deletion.FileSpec);
    fields.Append(NumberText(deletion.Kind));
    fields.Append(deletion.Argument);
    fields.Append(NumberText(deletion.Flags));
    out.AppendLine(JoinFields(fields));
  }
  return out;
}

void ParseUninstallFileText(const char* text, int32_t length, UninstallData& data) {
  if (!text || length <= 0) return;
  Reader(text, length, data).Run();
}

}  // namespace tv
