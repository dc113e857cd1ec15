// Shared helpers of the installation-script tests: settings that use every
// field, and a tampering helper that rewrites one field of an otherwise valid
// decoded script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "lib/text/TextHash.h"
#include "payload/ByteSink.h"
#include "payload/ScriptReader.h"
#include "payload/ScriptWriter.h"
#include "payload/Settings.h"

namespace tv::script_test {

// Supplies the script tests with settings and carries them to bytes and back. A test takes
// MinimalSettings, RichSettings or a RandomFiller result, passes it through Encode, and gives the
// bytes to ReadDecoded, which works out the matching checksum itself. Tampered sits between the
// two and swaps the bytes of one field, found through the spans that Encode records. Tests
// elsewhere rely on exact values and byte lengths from RichSettings, so a change there has to be
// followed in them.
inline String W(const char16_t* text) { return String::Wide(reinterpret_cast<const WChar*>(text)); }
// Passes the length along, so zero bytes inside the data count: {0, 1, 2, 0, 3} gives a string of
// length 5.
inline String Blob(std::initializer_list<uint8_t> bytes) {
  return String(std::data(bytes), static_cast<int32_t>(bytes.size()));
}

// The smallest script the reader accepts: one language with one text.
inline Settings MinimalSettings() {
  Settings s;
  s.ProductName = "Hello";
  // Both lists are needed: the writer refuses settings without a language name (kBadLanguageCount)
  // or without a text row (kBadTextCount).
  s.Languages.Names.Append(W(u"English"));
  s.Languages.Texts.Append().Append(W(u"Hello setup"));
  return s;
}

// Every field set to a value of its own, every conditional field present.
inline Settings RichSettings() {
  Settings s;
  // kAddOn brings the master fields into the script and kUninstallSupport the uninstaller icon.
  // Bit 63 is the top of the word and would be lost if only 32 bits were stored.
  s.ScriptOptions = ScriptOptionMask(ScriptOption::kAddOn) | ScriptOptionMask(ScriptOption::kUninstallSupport) |
                    ScriptOptionMask(63) | ScriptOptionMask(ScriptOption::kLogging);
  s.AutomaticModeOverride = 2;
  s.TaskbarText = "Taskbar \xE9t\xE9";
  // U+4E2D has no place in code page 1252, so this title survives only if it is stored as wide
  // text.
  s.DisplayTitle = W(u"Title \u20AC\u4E2D");
  s.TitleSize = 36.25;
  s.ProgressWindowPosition = 9;
  s.MinimumStatusTime = 1500;
  s.ShortcutMode = 1;
  s.UninstallerDate = {2026, 12, 18, 10, 56, 9};
  s.Publisher = "Publisher Ltd";
  s.ProductName = "Rich Product";
  s.ProductDescription = "A product with every field";
  s.Bitness = 1;
  s.SharedFolderBase = 2;
  s.SharedPath = "Shared";
  s.SharedFolderInInstallationFolder = "common";
  s.ProductStartMenu = W(u"Rich \u00C5 Menu");
  s.DisplayVersion = "2.5.1";
  s.DefaultInstallationFolder = "Rich Product";
  s.ProductRegistry = "Rich\\Product";
  s.Registry2 = "\\HKLM\\Software\\Rich\r\n";
  s.BitmapSize = 75;
  s.StretchMode = 3;
  s.LinkAddress = "https://example.invalid/rich";
  s.LicenceTexts.Append("Licence one");
  // An empty entry between two others must keep its place and be counted.
  s.LicenceTexts.Append(String());
  s.LicenceTexts.Append(Blob({0, 1, 2, 0, 3}));
  s.ReadmeTexts.Append("Readme");
  s.UninstallSubdir = "uninstall";
  s.UninstallerFileName = "uninst.exe";
  s.UninstallKeyName = "RichKey";
  s.PreviousLocationValue = "HKLM\\Software\\Rich\\Path";
  s.WizardText = W(u"<product> on <os>");
  s.SidePictureFrame = 2;
  s.TitleColor = 0x00FFEEDD;
  s.TitleShadow = 1;
  s.TitlePosition = 4;
  s.TitleFont = "Tahoma";
  s.TopColor = 0x00800000;
  s.BottomColor = 0x00000080;
  // A picture that is not empty is what makes BitmapTPI part of the script.
  s.BackgroundPicture = Blob({'B', 'M', 0, 0, 9});
  s.BitmapTPI = 0x00FF00FF;
  // Any position but 0 brings in the color, size, text and font that follow.
  s.CopyrightPos = 3;
  s.CopyrightColor = 0x00C0C0C0;
  s.CopyrightSize = 9.5;
  s.CopyrightText = W(u"\u00A9 2026");
  s.CopyrightFont = "Arial";
  s.MasterKeyName = "MasterKey";
  s.MasterProductName = "Master Product";
  s.DesktopFolderName = "Rich Folder";
  s.DesktopFolderIcon = Blob({0, 0, 1, 0});
  s.PreInstallationBatch = "echo pre";
  s.PostInstallationBatch = "echo post";
  s.InstallationExitBatch = "echo exit";
  s.UninstallBatch1 = "echo u1";
  s.UninstallBatch2 = "echo u2";
  s.UpgradeBatch = "echo upgrade";
  s.ReinstallBatch = "echo reinstall";
  s.MinimumWindowsVersion = {6, 1, 7601, 2, 1};
  // Sets the highest and the lowest bit, so a sign or width mistake in the 32-bit field shows.
  s.ExcludedWindowsKinds = 0x80000001u;
  s.ArchiveInFile = 1;
  s.AdministratorRequirement = 2;
  s.LaunchProgram1 = "%AppDir%\\rich.exe";
  s.LaunchProgram2 = "%AppDir%\\readme.txt";
  s.LaunchProgram3 = "%AppDir%\\tool.exe";
  s.NotifyUrlNew = "https://example.invalid/new";
  s.NotifyUrlUpgrade = "https://example.invalid/upgrade";
  s.NotifyUrlDowngrade = "https://example.invalid/downgrade";
  s.NotifyUrlReinstall = "https://example.invalid/reinstall";
  s.NotifyURL = "https://example.invalid/uninstall";
  s.UpgradeQuestionVersion = "2.0";
  s.NoDowngradeBelow = "1.5";
  s.InstallationPassword = "secret";
  s.MustUninstallVersion = "1.0";
  s.FirewallEntries = "a;b;c;d";
  s.ExtraSpace = int64_t{5} << 33;
  s.Layouts = {2, 1, 1, 0, 2, 1, 0, 2};
  s.UninstallerIcon = Blob({0, 0, 1, 0, 1});
  FileDeletion& d = s.ConditionalDeletions.Append();
  d.FileSpec = "%AppDir%\\old.dll";
  d.Kind = -2;
  d.Argument = "1/2/2020";
  d.Flags = 8;
  // Only one member is set, so the rest of this record is written from defaults and must not take
  // over values from the record before it.
  s.ConditionalDeletions.Append().FileSpec = "second";
  FileAssociation& a = s.FileAssociations.Append();
  a.Mode = 1;
  a.Extension = ".rich";
  a.Class = "Rich.Document";
  a.Label = "Rich document";
  a.Verb = "open";
  a.VerbLabel = "&Open";
  a.Command = "\"%AppDir%\\rich.exe\" \"%1\"";
  a.Language = W(u"English");
  a.Icon = "rich.exe,1";
  ShortcutEntry& sc = s.Shortcuts.Append();
  sc.Target = "%AppDir%\\rich.exe";
  // The name is stored in code page 1252, so it may only use characters found there, or it would
  // not read back equal.
  sc.Name = "Rich \xC3\xA9\xE2\x82\xAC";  // UTF-8 of "Rich" e-acute euro: all in code page 1252
  sc.Icon = "rich.ico";
  sc.Arguments = "/start";
  sc.WorkingFolder = "%AppDir%";
  sc.Desktop = 1;
  sc.StartMenu = 1;
  sc.Startup = 0;
  sc.Folder = "%AppDir%\\links";
  sc.Keep = 1;
  sc.ShowMode = 2;
  s.Shortcuts.Append().Target = "second.exe";
  s.RootShortcutTarget = "rich.exe";
  s.RootShortcutName = "Rich";
  s.TaskbarPinTarget = W(u"C:\\Rich\\rich.exe");
  s.TaskbarPinText = W(u"Rich");
  RegistrationValue& r = s.RegistrationValues.Append();
  r.Name = "HelpLink";
  r.Type = 4;
  r.Value = "42";
  s.ProductIcon = Blob({0, 0, 1, 0, 2});
  AutoCloseEntry& c = s.AutoCloseEntries.Append();
  c.WindowClass = "RichWindow";
  c.WindowTitle = "*Rich";
  c.ApplicationName = "Rich";
  c.Action = 2;
  c.PhaseMask = 3;
  // English comes second on purpose: the reader has to pick index 1, which cannot be confused with
  // the fallback to the first language.
  s.Languages.Names.Append(W(u"Deutsch"));
  s.Languages.Names.Append(W(u"English"));
  for (int n = 0; n < 3; ++n) {
    Array& row = s.Languages.Texts.Append();
    // Text 1 is empty in the first language only, so an empty text between filled ones is covered
    // too.
    row.Append(W(n == 1 ? u"" : u"Deutsch \u00FC"));
    row.Append(W(u"English text"));
  }
  // SidePicture and BannerPicture stay empty, so the encoded script ends at its marker. The
  // picture test uses that as its baseline and sets them itself.
  return s;
}

inline std::vector<uint8_t> Encode(const Settings& s, std::vector<ScriptFieldSpan>* layout = nullptr) {
  std::vector<uint8_t> script;
  ScriptWriteError error;
  // EXPECT and not ASSERT, because GoogleTest's ASSERT macros only work in functions that return
  // void. After a failure the caller goes on with whatever was written.
  EXPECT_TRUE(EncodeScript(s, script, &error, layout)) << error.field << ": " << error.message;
  return script;
}

// Covers the whole decoded script, so it has to be worked out again after any byte has changed.
inline uint32_t Checksum(const std::vector<uint8_t>& script) {
  return TextHash(script.data(), static_cast<int32_t>(script.size()));
}

// Reads a decoded script whose checksum is right.
inline CorruptionCode ReadDecoded(const std::vector<uint8_t>& script, Settings& out, ScriptReadHooks* hooks = nullptr) {
  // The product options are passed as 0; a test that cares about them calls ReadScript directly.
  return ReadScript(script, Checksum(script), 0, out, hooks);
}

// A valid script with the bytes of one top-level field replaced.
inline std::vector<uint8_t> Tampered(const Settings& s, const char* field, const std::vector<uint8_t>& bytes) {
  // The new bytes may be longer or shorter than the old ones. Replacing 4 bytes at offset 100 with
  // 6 gives bytes 0 to 99, the 6 new ones, then everything from 104 on. The result still needs a
  // new checksum, which ReadDecoded supplies.
  std::vector<ScriptFieldSpan> layout;
  std::vector<uint8_t> script = Encode(s, &layout);
  for (const ScriptFieldSpan& span : layout) {
    if (std::strcmp(span.field->name, field) == 0) {
      std::vector<uint8_t> out(script.begin(), script.begin() + static_cast<ptrdiff_t>(span.offset));
      out.insert(out.end(), bytes.begin(), bytes.end());
      out.insert(out.end(), script.begin() + static_cast<ptrdiff_t>(span.offset + span.size), script.end());
      return out;
    }
  }
  // A misspelt field name fails the test here; otherwise the untouched script would be read and
  // the test would check nothing.
  ADD_FAILURE() << "no field " << field << " in the script";
  return script;
}

// Fills every field reachable through the table with random values the
// format can hold; the presence of conditional fields varies with them.
class RandomFiller {
 public:
  // The same seed gives the same settings. finiteDoubles is for callers that pass the values
  // through a text form.
  explicit RandomFiller(uint32_t seed, bool finiteDoubles = false) : random_(seed), finiteDoubles_(finiteDoubles) {}

  // Expects fresh settings, since blob lists and language tables are appended to and not replaced.
  void Fill(Settings& s) {
    // Conditional fields are filled whether or not they will be stored; the random picture,
    // position and option bits decide that afterwards.
    FillFields(ScriptFieldTable(), &s);
    // The option word decides the master and uninstaller-icon fields.
    s.ScriptOptions = (uint64_t{random_()} << 32) | random_();
  }

 private:
  String Text(bool wide) {
    String t;
    const int n = static_cast<int>(random_() % 6);
    for (int i = 0; i < n; ++i) {
      if (wide) {
        // Gives 1 to 0xD7FF: no NUL, which would end the text, and nothing from the surrogate
        // range that starts at 0xD800.
        t.AppendW(static_cast<WChar>(1 + random_() % 0xD7FF));
      } else {
        t.Append(static_cast<char>(1 + random_() % 255));
      }
    }
    return t;
  }
  String Ascii() {
    String t;
    const int n = static_cast<int>(random_() % 6);
    for (int i = 0; i < n; ++i) t.Append(static_cast<char>('a' + random_() % 26));
    return t;
  }
  String Bytes() {
    const int n = static_cast<int>(random_() % 8);
    std::string b;
    for (int i = 0; i < n; ++i) b += static_cast<char>(random_());
    // The length is given because the random bytes may include NUL.
    return String(b.data(), n);
  }
  int64_t Within(const FieldLimit& limit, int64_t fallback) {
    if (!limit.IsSet()) return fallback;
    // Both ends are included: with limits 0 and 100 the remainder is taken by 101 and gives 0 to
    // 100. The number of values must be at least 1 and fit 32 bits, or the cast would change the
    // divisor.
    return limit.min + static_cast<int64_t>(random_() % static_cast<uint32_t>(limit.max - limit.min + 1));
  }

  // Walks a field table and writes through the address each field gives for its owner. Records and
  // list entries call it again with their own table and the nested object as owner.
  void FillFields(std::span<const ScriptField> table, void* owner) {
    for (const ScriptField& f : table) {
      // A field may have no member behind it, so only the kinds that store a value use slot.
      void* slot = f.slot ? f.slot(owner) : nullptr;
      switch (f.kind) {
        case FieldKind::kByte: {
          const uint8_t v = static_cast<uint8_t>(random_());
          std::memcpy(slot, &v, 1);
          break;
        }
        case FieldKind::kUInt16:
          *static_cast<uint16_t*>(slot) = static_cast<uint16_t>(Within(f.limit, random_() & 0xFFFF));
          break;
        case FieldKind::kInt32: {
          // A negative limit value wraps to unsigned and memcpy puts the same bits back: -1
          // travels as 0xFFFFFFFF. This serves signed and unsigned members alike.
          const uint32_t v = static_cast<uint32_t>(Within(f.limit, random_()));
          std::memcpy(slot, &v, 4);
          break;
        }
        case FieldKind::kInt64:
        case FieldKind::kDouble: {
          // Any bit pattern: doubles compare by their bits. A text form has
          // no room for the payload bits of a NaN, so it may ask for numbers.
          uint64_t v = (uint64_t{random_()} << 32) | random_();
          if (f.kind == FieldKind::kDouble && finiteDoubles_) {
            // A whole number of 64ths within the int32 range is exact in a double and needs at
            // most six decimals.
            const double d = static_cast<double>(static_cast<int32_t>(random_())) / 64.0;
            std::memcpy(&v, &d, 8);
          }
          std::memcpy(slot, &v, 8);
          break;
        }
        case FieldKind::kText:
          *static_cast<String*>(slot) = Text(false);
          break;
        case FieldKind::kTextAsUtf8:
          *static_cast<String*>(slot) = Ascii();  // kept as UTF-8: ASCII is the same in both
          break;
        case FieldKind::kWideText:
          *static_cast<String*>(slot) = Text(true);
          break;
        case FieldKind::kShortText:
        case FieldKind::kMediumText:
        case FieldKind::kBlob:
          *static_cast<String*>(slot) = Bytes();
          break;
        case FieldKind::kBlobList: {
          Array& list = *static_cast<Array*>(slot);
          const int n = static_cast<int>(random_() % 4);
          for (int i = 0; i < n; ++i) list.Append(Bytes());
          break;
        }
        case FieldKind::kRecord:
          FillFields(f.entries->fields, slot);
          break;
        case FieldKind::kCountedList:
        case FieldKind::kMarkedList: {
          const int n = static_cast<int>(random_() % 4);
          // The entries must exist before their addresses are asked for. In a marked list none can
          // be taken for the end marker, because the random strings have at most 7 characters and
          // "~~THE~END~~" has 11.
          f.list->setCount(slot, n);
          for (int i = 0; i < n; ++i) FillFields(f.entries->fields, f.list->element(slot, i));
          break;
        }
        case FieldKind::kLanguages: {
          LanguageTable& table = *static_cast<LanguageTable*>(slot);
          // At least one language and one text, as the writer refuses none; each row gets one text
          // per language.
          const int languages = 1 + static_cast<int>(random_() % 3);
          const int texts = 1 + static_cast<int>(random_() % 4);
          for (int i = 0; i < languages; ++i) table.Names.Append(Text(true));
          for (int n = 0; n < texts; ++n) {
            Array& row = table.Texts.Append();
            for (int i = 0; i < languages; ++i) row.Append(Text(true));
          }
          break;
        }
        // Neither is a value of the settings, so there is nothing to fill.
        case FieldKind::kChecksum:
        case FieldKind::kEndMarker:
          break;
      }
    }
  }

  // One generator serves all fields in table order, so a new field changes what the same seed
  // gives to those after it.
  std::mt19937 random_;
  bool finiteDoubles_;
};

}  // namespace tv::script_test
