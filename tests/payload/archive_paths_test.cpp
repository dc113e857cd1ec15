#include <gtest/gtest.h>

#include "payload/ArchiveExtractPath.h"
#include "payload/FileRecordTarget.h"
#include "payload/RecordName.h"

namespace tv {
namespace {

const RecordFolders kFolders{"C:\\Program Files\\P", "C:\\Common\\S", "C:\\Program Files\\P\\Uninstall",
                             "C:\\Windows\\Fonts", "C:\\Windows\\System32"};

struct TargetCase {
  int32_t kind;
  int32_t flags;
  const char* name;
  const char* destination;
  const char* target;  // nullptr: kNoDefaultFolder
};

TEST(RecordTarget, FollowsTheDestinationRules) {
  const TargetCase cases[] = {
      {FileKind::kInstallFolder, 0, "app.exe", "", "C:\\Program Files\\P\\app.exe"},
      {FileKind::kInstallFolder, 0, "bin\\app.exe", "", "C:\\Program Files\\P\\bin\\app.exe"},
      {FileKind::kShared, 0, "s.dll", "", "C:\\Common\\S\\s.dll"},
      {FileKind::kFont, 0, "f.ttf", "", "C:\\Windows\\Fonts\\f.ttf"},
      {FileKind::kSystemShared, 0, "x.dll", "", "C:\\Windows\\System32\\x.dll"},
      {FileKind::kComServer, 0, "x.dll", "", "C:\\Windows\\System32\\x.dll"},
      {FileKind::kTypeLibrary, 0, "x.tlb", "", "C:\\Windows\\System32\\x.tlb"},
      {FileKind::kShortcut, 0, "a", "", "C:\\Program Files\\P\\a"},
      {FileKind::kControlPanel, 0, "a.cpl", "", "C:\\Program Files\\P\\a.cpl"},
      {FileKind::kExplicit, 0, "a", "", nullptr},
      {FileKind::kExplicitOther, 0, "a", "", nullptr},
      {13, 0, "a", "", nullptr},
      {-1, 0, "a", "", nullptr},
      {FileKind::kExplicit, FileFlag::kUninstallDataFolder, "a", "", "C:\\Program Files\\P\\Uninstall\\a"},
      {FileKind::kFont, FileFlag::kUninstallDataFolder, "a", "", "C:\\Program Files\\P\\Uninstall\\a"},
      // A destination text: a folder takes the name's final component.
      {FileKind::kExplicit, 0, "bin\\app.exe", "D:\\Target\\", "D:\\Target\\app.exe"},
      {FileKind::kExplicit, 0, "app.exe", "D:\\Target\\\\", "D:\\Target\\app.exe"},
      {FileKind::kInstallFolder, 0, "app.exe", "D:\\Target\\new.exe", "D:\\Target\\new.exe"},
      {FileKind::kInstallFolder, 0, "app.exe", "sub\\", "C:\\Program Files\\P\\sub\\app.exe"},
      {FileKind::kShared, 0, "s.dll", "sub\\", "C:\\Common\\S\\sub\\s.dll"},
      {FileKind::kInstallFolder, 0, "a", "..\\Other\\", "C:\\Program Files\\Other\\a"},
      {FileKind::kInstallFolder, 0, "a", "\\\\server\\share\\", "\\\\server\\share\\a"},
      {FileKind::kInstallFolder, 0, "a", "\\Root\\b.txt", "C:\\Root\\b.txt"},
  };
  for (const TargetCase& c : cases) {
    FileRecord record;
    record.kind = c.kind;
    record.flags = c.flags;
    record.name = c.name;
    record.destination = c.destination;
    std::string target;
    const CorruptionCode code = RecordTargetPath(record, kFolders, target);
    if (c.target == nullptr) {
      EXPECT_EQ(code, CorruptionCode::kNoDefaultFolder) << c.kind << " " << c.name;
    } else {
      EXPECT_EQ(code, CorruptionCode::kNone) << c.kind << " " << c.name;
      EXPECT_EQ(target, c.target) << c.kind << " " << c.name << " " << c.destination;
    }
  }
}

TEST(RecordTarget, KeepsTheUtf8PathMarker) {
  RecordFolders folders = kFolders;
  folders.uninstallData = "|C:\\Progr\xC3\xA4m\\P";  // marked: the folder is not ANSI text
  const TargetCase cases[] = {
      // An ANSI name joined to a marked folder becomes UTF-8, and the result is marked.
      {FileKind::kExplicit, FileFlag::kUninstallDataFolder, "caf\xE9.txt", "",
       "|C:\\Progr\xC3\xA4m\\P\\caf\xC3\xA9.txt"},
      // A marked name joined to an ANSI folder.
      {FileKind::kInstallFolder, 0, "|n\xC3\xA9.txt", "", "|C:\\Program Files\\P\\n\xC3\xA9.txt"},
      // A marked absolute destination stays absolute; the ANSI name joins it in UTF-8.
      {FileKind::kExplicit, 0, "caf\xE9.txt", "|D:\\Zi\xC3\xAB\\", "|D:\\Zi\xC3\xAB\\caf\xC3\xA9.txt"},
      // A marked relative destination resolves against the ANSI installation folder.
      {FileKind::kInstallFolder, 0, "a.exe", "|s\xC3\xBC\\", "|C:\\Program Files\\P\\s\xC3\xBC\\a.exe"},
  };
  for (const TargetCase& c : cases) {
    FileRecord record;
    record.kind = c.kind;
    record.flags = c.flags;
    record.name = c.name;
    record.destination = c.destination;
    std::string target;
    EXPECT_EQ(RecordTargetPath(record, folders, target), CorruptionCode::kNone);
    EXPECT_EQ(target, c.target) << c.name << " " << c.destination;
  }
}

TEST(RecordTarget, InstallationFolderKinds) {
  for (int32_t kind = -1; kind <= 14; ++kind) {
    const bool expected = kind == 0 || kind == 5 || (kind >= 9 && kind <= 12);
    EXPECT_EQ(IsInstallationFolderKind(kind), expected) << kind;
  }
}

TEST(RecordName, OnlyPlainRelativeNamesPass) {
  struct Case {
    const char* name;
    bool plain;
  };
  const Case cases[] = {
      // Subfolders are legitimate; so is any character Windows keeps as written.
      {"app.exe", true},
      {"bin\\tools\\x.dll", true},
      {"bin/x.dll", true},
      {"caf\xE9.txt", true},
      {"|caf\xC3\xA9.txt", true},
      {".profile", true},
      {"a..b", true},
      {" leading blank", true},
      {"a b.txt", true},
      {"console.txt", true},
      {"com10", true},
      {"com", true},
      {"lpt", true},
      {"nullify.txt", true},
      {"CONFIG.SYS", true},
      {"a|b", true},  // Windows refuses it when writing; nothing is reached through it
      // Climbing out.
      {"..\\..\\Windows\\evil.dll", false},
      {"..\\..\\x.txt", false},
      {"bin\\..\\..\\evil.exe", false},
      {"bin/../x", false},
      {"..", false},
      {".\\x", false},
      {"bin\\.", false},
      {"|..\\x", false},
      // Starting elsewhere: a root, a drive, a UNC or device path.
      {"\\Windows\\x.dll", false},
      {"/etc/passwd", false},
      {"C:\\x.dll", false},
      {"C:x.dll", false},
      {"\\\\server\\share\\x", false},
      {"//server/share/x", false},
      {"\\\\?\\C:\\x", false},
      // A stream.
      {"file.txt:stream", false},
      {"file.txt::$DATA", false},
      // Devices, with and without an extension, in any case, in a subfolder.
      {"CON", false},
      {"prn", false},
      {"Aux", false},
      {"NUL", false},
      {"NUL.txt", false},
      {"nul .txt", false},
      {"bin\\CON.txt", false},
      {"COM1", false},
      {"com9.log", false},
      {"LPT1", false},
      {"lpt9.log", false},
      {"COM\xB9", false},           // superscript one, code page 1252
      {"|LPT\xC2\xB2.txt", false},  // superscript two, UTF-8
      {"CONIN$", false},
      {"conout$.txt", false},
      // Names Windows changes: trailing dots and blanks are dropped.
      {"x.", false},
      {"x ", false},
      {"...", false},
      {".. ", false},
      {"bin.\\x", false},
      {"bin \\x", false},
      // Control characters.
      {"a\x01"
       "b",
       false},
      {"a\tb", false},
      {"bin\\x\x1F", false},
      // Empty: no name, an empty component, no final file name.
      {"", false},
      {"|", false},
      {"bin\\\\x", false},
      {"bin\\", false},
  };
  for (const Case& c : cases) {
    const char* fault = RecordNameFault(c.name);
    if (c.plain) EXPECT_EQ(fault, nullptr) << c.name << ": " << fault;
    else EXPECT_NE(fault, nullptr) << c.name;
  }
}

TEST(ExtractPath, KeepsNamesInsideTheFolder) {
  struct Case {
    const char* name;
    const char* relative;  // nullptr: refused
  };
  const Case cases[] = {
      {"app.exe", "app.exe"},
      {"bin\\tools\\x.dll", "bin/tools/x.dll"},
      {"bin/x.dll", "bin/x.dll"},
      {"caf\xE9.txt", "caf\xC3\xA9.txt"},       // code page 1252 to UTF-8
      {"|caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},  // already UTF-8 after the marker
      {"..\\evil.exe", nullptr},
      {"bin\\..\\..\\evil.exe", nullptr},
      {"bin/../x", nullptr},
      {".\\x", nullptr},
      {"\\Windows\\x.dll", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\x.dll", nullptr},
      {"C:x.dll", nullptr},
      {"file.txt:stream", nullptr},
      {"\\\\server\\share\\x", nullptr},
      {"bin\\\\x", nullptr},
      {"bin\\", nullptr},
      {"", nullptr},
      {"|", nullptr},
      {".. \\x", nullptr},  // Windows drops the blank: ".."
      {"...\\x", nullptr},
      {"x.", nullptr},
      {"nul", nullptr},
      {"bin\\CON.txt", nullptr},
      {"com1", nullptr},
      {"lpt9.log", nullptr},
      {"a\x01"
       "b",
       nullptr},
      {"a*b", nullptr},
      {"a|b", nullptr},
      {"console.txt", "console.txt"},
      {"com10", "com10"},
  };
  for (const Case& c : cases) {
    std::string relative, reason;
    const bool ok = ExtractRelativePath(c.name, relative, reason);
    if (c.relative == nullptr) {
      EXPECT_FALSE(ok) << c.name << " gave " << relative;
      EXPECT_FALSE(reason.empty()) << c.name;
    } else {
      EXPECT_TRUE(ok) << c.name << ": " << reason;
      EXPECT_EQ(relative, c.relative) << c.name;
    }
  }
}

}  // namespace
}  // namespace tv
