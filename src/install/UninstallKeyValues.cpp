/*
 * Works out the list of values for the product's Uninstall key from the settings and the facts of
 * this installation. UninstallKeyValues drives it: the helpers turn commands, versions, sizes and
 * colours into their stored form, and a ValueList gathers the entries in call order. Each entry
 * has a rule that says whether it is stored or removed. An entry that is never added, such as the
 * icon without a path, is neither written nor deleted through this list.
 */
#include "install/UninstallKeyValues.h"

#include <cstdio>

#include "lib/file/PathEncoding.h"
#include "uninstall/UninstallKeyNames.h"
#include "wizard/BackgroundPicture.h"

namespace tv {

namespace {

inline constexpr uint32_t kDefaultClusterSize = 4096;

// Gathers entries in the order of the calls, which is the order of writing. Take moves the list
// out, so it has to be the last call.
class ValueList {
 public:
  void Text(const char* name, const String& text, KeyValueRule rule) { Add(name, KeyValueType::kText, rule, text, 0); }
  void TextW(const char* name, const String& textW, KeyValueRule rule) {
    Add(name, KeyValueType::kTextW, rule, textW, 0);
  }
  void Number(const char* name, uint32_t number, KeyValueRule rule) {
    Add(name, KeyValueType::kNumber, rule, String(), number);
  }
  // A number that only applies when `applies`; removed otherwise.
  void NumberIf(bool applies, const char* name, uint32_t number) {
    Number(name, number, applies ? KeyValueRule::kWrite : KeyValueRule::kDelete);
  }
  void Extra() { Add("", KeyValueType::kExtraValues, KeyValueRule::kWrite, String(), 0); }
  std::vector<UninstallKeyValue> Take() { return std::move(values_); }

 private:
  void Add(const char* name, KeyValueType type, KeyValueRule rule, const String& text, uint32_t number) {
    UninstallKeyValue value;
    value.name = name;
    value.type = type;
    value.rule = rule;
    value.text = text;
    value.number = number;
    values_.push_back(std::move(value));
  }
  std::vector<UninstallKeyValue> values_;
};

// An entry's number holds 32 bits, so 64-bit option masks go out as decimal text instead.
String Decimal(uint64_t value) {
  String text;
  text.AppendFormat("%llu", static_cast<unsigned long long>(value));
  return text;
}

// Unlike the C library's isdigit, this accepts a negative char and does not depend on the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

String UninstallerArguments(const String& keyName) {
  String arguments("/u:\"");
  arguments.Append(keyName);
  arguments.Append('"');
  return arguments;
}

namespace {

// A double quote, the uninstaller path, the closing quote with what follows
// it, and the arguments. The path keeps its own 8-bit form (a path behind the
// UTF-8 marker stays whole); the arguments are ANSI text like the key's own
// name, which is what the uninstaller's command line gives back.
String CommandW(const String& uninstallerPath, const char* afterPath, const String& keyName) {
  String command;
  command.AppendW(WChar('"'));
  const String pathW = WidePath(uninstallerPath);
  command.AppendW(pathW.w_str(), pathW.Chars());
  String rest(afterPath);
  rest.Append(UninstallerArguments(keyName));
  const String restW = ToUtf16(rest, kCodePageAnsi);
  command.AppendW(restW.w_str(), restW.Chars());
  return command;
}

}  // namespace

String UninstallCommandW(const String& uninstallerPath, const String& keyName) {
  return CommandW(uninstallerPath, "\" ", keyName);
}

String QuietUninstallCommandW(const String& uninstallerPath, const String& keyName) {
  return CommandW(uninstallerPath, "\" /a ", keyName);
}

// Without a dot, major and minor keep what the caller put in them.
bool VersionMajorMinor(const String& version, uint32_t& major, uint32_t& minor) {
  const int32_t dot = version.FindChar('.');
  if (dot < 0) return false;
  auto number = [&](int32_t from, int32_t to) {
    uint32_t value = 0;
    // Stops at the first character that is no digit: "10.5b.3" gives 10 and 5, ".7" gives 0 and 7.
    // A number too large for 32 bits wraps around.
    for (int32_t i = from; i < to && IsDigit(version.At(i)); ++i) value = value * 10 + uint32_t(version.At(i) - '0');
    return value;
  };
  major = number(0, dot);
  minor = number(dot + 1, version.Length());
  return true;
}

// Rounds down, so 1,536 bytes give 1. From 4 TiB on, the count no longer fits and the result is 0,
// as it is for a negative size.
uint32_t EstimatedSizeKiB(int64_t requiredBytes) {
  if (requiredBytes < 1024) return 0;
  const int64_t kib = requiredBytes / 1024;
  if (kib > int64_t{0xFFFFFFFF}) return 0;
  return static_cast<uint32_t>(kib);
}

int64_t RequiredInstallationSpace(const std::vector<int32_t>& recordSizes, uint32_t clusterSize,
                                  int64_t engineImageSize, int64_t extraSpace) {
  const int64_t cluster = clusterSize ? clusterSize : kDefaultClusterSize;
  int64_t total = 0;
  for (int32_t size : recordSizes) {
    if (size <= 0) continue;
    // Rounded up in 64 bits, so a size near the 32-bit limit cannot overflow. With 4,096-byte
    // clusters, 1 byte counts as 4,096 and 4,097 bytes as 8,192.
    total += (int64_t{size} + cluster - 1) / cluster * cluster;
  }
  // A negative image size or extra space counts as zero, so neither can shrink the total.
  total += engineImageSize > 0 ? engineImageSize : 0;
  total += extraSpace > 0 ? extraSpace : 0;
  return total;
}

// Red sits in the lowest byte but comes first in the text: 0x00FF8000 gives "0080FF". The top byte
// is ignored.
String ColourText(int32_t colour) {
  const uint32_t c = static_cast<uint32_t>(colour);
  String text;
  text.AppendFormat("%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return text;
}

String DecimalText(double value) {
  String text;
  // %g keeps six significant digits and drops trailing zeros; a value such as 1234567 would turn
  // into "1.23457e+06".
  text.AppendFormat("%g", value);
  return text;
}

String ProductRegistryPath(const String& productRegistry) {
  // Staying empty lets the caller's kDeleteIfEmpty rule remove the value; a bare "Software\" would
  // be stored.
  if (productRegistry.IsEmpty()) return String();
  String path("Software\\");
  path.Append(productRegistry);
  return path;
}

std::vector<UninstallKeyValue> UninstallKeyValues(const Settings& s, const RegistrationFacts& f) {
  using R = KeyValueRule;
  namespace k = uninstallkey;
  ValueList v;
  v.TextW(k::kUninstallString, UninstallCommandW(f.uninstallerPath, f.keyName), R::kWrite);
  v.TextW(k::kQuietUninstallString, QuietUninstallCommandW(f.uninstallerPath, f.keyName), R::kWrite);
  v.Text(k::kDisplayName, s.ProductName, R::kWrite);
  v.TextW(k::kInstallSource, WidePath(f.setupPath), R::kWrite);
  v.Text(k::kPublisher, s.Publisher, R::kDeleteIfEmpty);
  v.Number(k::kBitness, s.Bitness, R::kWrite);
  v.Text(k::kDisplayVersion, s.DisplayVersion, R::kDeleteIfEmpty);
  v.Text(k::kNoDowngradeBelow, s.NoDowngradeBelow, R::kDeleteIfEmpty);
  if (!f.productIconPath.IsEmpty()) v.TextW(k::kDisplayIcon, WidePath(f.productIconPath), R::kWrite);
  uint32_t major = 0, minor = 0;
  if (VersionMajorMinor(s.DisplayVersion, major, minor)) {
    v.Number(k::kVersionMajor, major, R::kWrite);
    v.Number(k::kVersionMinor, minor, R::kWrite);
  }
  v.Text(k::kProductRegistry, ProductRegistryPath(s.ProductRegistry), R::kDeleteIfEmpty);
  v.TextW(k::kProductStartMenu, f.startMenuFolderW, R::kDeleteIfEmpty);
  v.TextW(k::kSharedPath, WidePath(f.sharedFolder), R::kDeleteIfEmpty);
  v.Text(k::kProductFonts, f.fontList, R::kDeleteIfEmpty);
  // Taken from the facts, not the settings, because this copy includes the run-time bits.
  v.Text(k::kProductFlags, Decimal(f.scriptOptions), R::kWrite);
  v.Text(k::kProductFlags2, Decimal(s.ProductOptions), R::kWrite);
  v.Text(k::kUninstallBatch1, s.UninstallBatch1, R::kDeleteIfEmpty);
  v.Text(k::kUninstallBatch2, s.UninstallBatch2, R::kDeleteIfEmpty);
  v.Text(k::kSharedFiles, f.sharedFiles, R::kDeleteIfEmpty);
  v.Text(k::kUninstallSubdir, s.UninstallSubdir, R::kDeleteIfEmpty);
  // Mode 0 is not stored: the rule removes the value instead.
  v.Number(k::kShortcutMode, s.ShortcutMode, R::kDeleteIfEmpty);
  v.Text(k::kNotifyUrl, s.NotifyURL, R::kDeleteIfEmpty);
  const uint32_t kib = EstimatedSizeKiB(f.requiredSpace);
  // Zero means there is no usable estimate, so the value is removed rather than stored as 0.
  v.Number(k::kEstimatedSize, kib, kib ? R::kWrite : R::kDelete);
  // The title the background window shows, so that the uninstaller paints the same.
  v.TextW(k::kDisplayTitle, s.DisplayTitle.IsEmpty() ? f.defaultTitleW : s.DisplayTitle, R::kWrite);
  v.Number(k::kTitleColor, static_cast<uint32_t>(s.TitleColor), R::kWrite);
  v.Text(k::kTitleSize, DecimalText(s.TitleSize), R::kWrite);
  v.Number(k::kTopColor, static_cast<uint32_t>(s.TopColor), R::kWrite);
  // With a single colour the bottom one does not apply, and removing it keeps one from an earlier
  // installation from staying behind.
  v.NumberIf(!s.MonoColor(), k::kBottomColor, static_cast<uint32_t>(s.BottomColor));
  v.Number(k::kMonoColor, s.MonoColor() ? 1 : 0, R::kWrite);
  v.Number(k::kTitleShadow, s.TitleShadow, R::kWrite);
  v.Number(k::kTitlePosition, s.TitlePosition, R::kWrite);
  v.Text(k::kTitleFont, s.TitleFont, R::kWrite);
  v.Text(k::kTaskbarText, s.TaskbarText, R::kWrite);
  v.TextW(k::kCopyrightText, s.CopyrightText, R::kWrite);
  v.Text(k::kCopyrightFont, s.CopyrightFont, R::kWrite);
  v.Text(k::kCopyrightSize, DecimalText(s.CopyrightSize), R::kWrite);
  // Stored as hexadecimal text in red, green, blue order, while the title, top and bottom colours
  // go in as plain numbers.
  v.Text(k::kCopyrightColor, ColourText(s.CopyrightColor), R::kWrite);
  v.Number(k::kCopyrightPos, s.CopyrightPos, R::kWrite);
  // The option bit is tested first, so the picture file is only tried when the option is on. A
  // picture that does not load counts as none, and the three values below are then removed.
  const bool picture = (f.scriptOptions & ScriptOptionMask(ScriptOption::kBackgroundPicture)) != 0 &&
                       BitmapFileLoads(s.BackgroundPicture);
  v.NumberIf(picture, k::kBitmapSize, static_cast<uint32_t>(s.BitmapSize));
  // -1 would be stored as 4294967295, so it removes the value instead.
  v.NumberIf(picture && s.BitmapTPI != -1, k::kBitmapTpi, static_cast<uint32_t>(s.BitmapTPI));
  v.NumberIf(picture, k::kStretchMode, static_cast<uint32_t>(s.StretchMode));
  // Stands ahead of the last two entries, so the install location and date are written after the
  // script's extra values.
  v.Extra();
  v.TextW(k::kInstallLocation, f.installFolderW, R::kWrite);
  v.Text(k::kInstallDate, f.installDate, R::kWrite);
  return v.Take();
}

}  // namespace tv
