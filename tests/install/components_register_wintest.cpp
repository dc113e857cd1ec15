// The steps after the last file on the real registry and file system of the
// test prefix: shared-file counts in SharedDLLs, COM servers registered in
// this process and through regsvr32 (with a server that fails and one that
// crashes), type libraries and drivers from INF files.
//
// The fixture DLLs and the INF file come from tests/install/data/components
// (built into the build tree's tests/install/components).
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>

#include <string>

#include "file/ScratchFolder.h"
#include "install/ComServer.h"
#include "install/DriverInstall.h"
#include "install/SharedFileCounts.h"
#include "install/TypeLibrary.h"
#include "lib/file/PathEncoding.h"
#include "lib/registry/OwnedKey.h"
#include "lib/system/ErrorText.h"
#include "support/Paths.h"
#include "uninstall/ActionLog.h"
#include "uninstall/SharedCounts.h"
#include "uninstall/UninstallData.h"

namespace tv {
namespace {

using tvtest::ScratchFolder;

// The fixture server leaves its trace here, under HKEY_CURRENT_USER: a value named after the DLL's
// file name. FixtureRegistered reads it back.
constexpr wchar_t kFixtureKey[] = L"Software\\Tolvarine Tests\\Components";

std::string FixtureFolder() { return std::string(TV_BINARY_DIR) + "/tests/install/components"; }

String Fixture(const char* name) { return String(tvtest::HostPath(FixtureFolder() + "/" + name).c_str()); }

// One DLL stands for the whole set of fixtures; when it is missing, the tests that need them are
// skipped and do not fail.
bool FixturesBuilt() {
  return GetFileAttributesA(Fixture("component_register.dll").c_str()) != INVALID_FILE_ATTRIBUTES;
}

String Eight(const std::wstring& path) { return EightBitPath(reinterpret_cast<const WChar*>(path.c_str())); }

// A copy of a fixture under the scratch folder, so that each test owns
// the file it registers.
String CopyFixture(const ScratchFolder& scratch, const char* name, const wchar_t* as) {
  const std::wstring target = scratch / as;
  const String source = WidePath(Fixture(name));
  CopyFileW(reinterpret_cast<const wchar_t*>(source.w_str()), target.c_str(), FALSE);
  return Eight(target);
}

// True when the key holds a value of this file name equal to 1. Each test copies the DLL under a
// name of its own, so one test's registration cannot pass for another's.
bool FixtureRegistered(const std::wstring& fileName) {
  OwnedKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kFixtureKey, 0, KEY_QUERY_VALUE, key.Put()) != ERROR_SUCCESS) return false;
  DWORD value = 0, size = sizeof(value);
  const bool found = RegQueryValueExW(key.Get(), fileName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                                      &size) == ERROR_SUCCESS;
  return found && value == 1;
}

class ComponentsRegister : public ::testing::Test {
 protected:
  void SetUp() override {
    record_.log.Open();
    // Clears what an interrupted earlier run may have left, which would make FixtureRegistered
    // true before anything was registered.
    RegDeleteTreeW(HKEY_CURRENT_USER, kFixtureKey);
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kFixtureKey); }
  std::string Log() const { return record_.log.Text().c_str(); }
  std::string Summary() const { return record_.failures.c_str(); }

  ScratchFolder scratch_{L"components"};
  ActionLog record_;  // the run's, with its log open
};

// ---- Shared-file counts ------------------------------------------------

class ComponentsSharedCounts : public ComponentsRegister {
 protected:
  // The base class goes first here and last in TearDown. RegCreateKeyExW opens the key if it
  // exists and creates it if not, and counts_ stays open for the helpers below.
  void SetUp() override {
    ComponentsRegister::SetUp();
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, counts_.Put(), nullptr);
    ASSERT_TRUE(counts_);
  }
  void TearDown() override {
    // Deletes just the values whose names the test noted, since SharedDLLs can hold the counts of
    // other programs. A noted name that never got a value makes the deletion fail, which does no
    // harm.
    for (const std::wstring& name : written_) RegDeleteValueW(counts_.Get(), name.c_str());
    counts_.Reset();
    ComponentsRegister::TearDown();
  }
  // Gives the full path in the scratch folder, which is also the name of its value in SharedDLLs,
  // and notes it for TearDown before any count is written.
  std::wstring Name(const wchar_t* file) {
    written_.push_back(scratch_ / file);
    return written_.back();
  }
  void SetCount(const std::wstring& name, DWORD count) {
    RegSetValueExW(counts_.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof(count));
  }
  // -1: no value.
  long long Count(const std::wstring& name) {
    DWORD value = 0, size = sizeof(value), type = 0;
    if (RegQueryValueExW(counts_.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
        ERROR_SUCCESS) {
      return -1;
    }
    // -2 stands for a value of another type, so a count stored in the wrong form cannot pass as a
    // number or as a missing value.
    return type == REG_DWORD ? static_cast<long long>(value) : -2;
  }

  OwnedKey counts_;
  std::vector<std::wstring> written_;
};

TEST_F(ComponentsSharedCounts, EachNewEntryRaisesItsCountOnceAndJoinsSharedFiles) {
  const std::wstring fresh = Name(L"fresh.dll");
  const std::wstring used = Name(L"used.dll");
  const std::wstring server = Name(L"server.dll");
  const std::wstring earlier = Name(L"earlier.dll");
  const std::wstring unicode = Name(L"\u00fc\u4e2d.dll");
  // The starting counts: 4 must become 5 for used.dll, while 7 must stay 7 for earlier.dll. The
  // other names have no value yet.
  SetCount(used, 4);
  SetCount(earlier, 7);
  Array entries;
  entries.Append(Eight(fresh));
  // A character after the path is a mark and not part of the file name: a space for permanent, ^
  // for self-registering, \xA9 for a type library. The count belongs to the path without its mark,
  // so "used.dll " raises the value of used.dll.
  entries.Append(Eight(used) + String(" "));
  entries.Append(Eight(server) + String("^"));
  entries.Append(Eight(earlier));
  entries.Append(Eight(unicode) + String("\xA9"));
  entries.Append(Eight(fresh));  // the same record twice: one count
  // The earlier installation of the product counted earlier.dll already,
  // its path spelt in capitals.
  String earlierUpper = Eight(earlier);
  // Entries are compared without regard to case. If they were not, earlier.dll would be counted a
  // second time, going from 7 to 8, and would join the list twice.
  earlierUpper.ToUpper();
  // The list is text: each entry in double quotes, with semicolons between them.
  String sharedFiles = String("\"C:\\Other\\kept.dll\";\"") + earlierUpper + String("\"");

  CountSharedFiles(entries, sharedFiles, record_);

  EXPECT_EQ(Count(fresh), 1);  // absent: starts at 1
  EXPECT_EQ(Count(used), 5);
  EXPECT_EQ(Count(server), 1);
  EXPECT_EQ(Count(earlier), 7);
  EXPECT_EQ(Count(unicode), 1);  // named by its UTF-16 path
  // The old text stays as it was, capitals included, and the new entries follow in the order
  // given, marks and all. The second fresh.dll and the known earlier.dll add nothing.
  const String expected = String("\"C:\\Other\\kept.dll\";\"") + earlierUpper + String("\";\"") + Eight(fresh) +
                          String("\";\"") + Eight(used) + String(" \";\"") + Eight(server) + String("^\";\"") +
                          Eight(unicode) + String("\xA9\"");
  EXPECT_STREQ(sharedFiles.c_str(), expected.c_str());
  EXPECT_EQ(Summary(), "");
  EXPECT_EQ(Log(), "");

  // The uninstaller reads the marks back from the same text.
  const Vector<SharedFileEntry> parsed = ParseSharedFiles(sharedFiles);
  // Two entries from before and four new ones. Index 0 is kept.dll, 1 earlier, 2 fresh, 3 used, 4
  // server and 5 the file with the Unicode name.
  ASSERT_EQ(parsed.Count(), 6);
  EXPECT_TRUE(parsed[3].permanent);
  EXPECT_TRUE(parsed[4].selfRegistering);
  EXPECT_TRUE(parsed[5].typeLibrary);
  // This file name has a character outside the Western 8-bit code page, so the entry must be
  // flagged for the uninstaller to find the value under its UTF-16 path.
  EXPECT_TRUE(parsed[5].wideName);
}

TEST_F(ComponentsSharedCounts, ASystemWithoutTheKeyGetsItAndCountsFromOne) {
  // An open handle would keep the deleted key half alive: Windows removes a key for good when its
  // last handle is closed, and until then it cannot be created again.
  counts_.Reset();
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"),
            ERROR_SUCCESS);
  Array entries;
  const std::wstring file = scratch_ / L"first.dll";
  entries.Append(Eight(file));
  String sharedFiles;
  CountSharedFiles(entries, sharedFiles, record_);
  // Opens and does not create, so success proves that CountSharedFiles made the key. The handle
  // goes back into counts_, which Count and TearDown use.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0,
                          KEY_ALL_ACCESS, counts_.Put()),
            ERROR_SUCCESS);
  written_.push_back(file);
  EXPECT_EQ(Count(file), 1);
  // The first entry of an empty list gets no semicolon in front.
  EXPECT_STREQ(sharedFiles.c_str(), (String("\"") + Eight(file) + String("\"")).c_str());
  EXPECT_EQ(Summary(), "");
}

// ---- COM servers -------------------------------------------------------

TEST_F(ComponentsRegister, ComServersInProcessEachLoggedAndACrashDoesNotStopTheNext) {
  if (!FixturesBuilt()) GTEST_SKIP() << "the component fixtures are not built (" << FixtureFolder() << ")";
  Array paths;
  // The crashing server comes first on purpose: the four lines after it in the log show that the
  // run went on.
  paths.Append(CopyFixture(scratch_, "component_crashes.dll", L"crashes.dll"));
  paths.Append(CopyFixture(scratch_, "component_register.dll", L"register.dll"));
  paths.Append(CopyFixture(scratch_, "component_fails.dll", L"fails.dll"));
  paths.Append(CopyFixture(scratch_, "component_noentry.dll", L"noentry.dll"));
  paths.Append(Eight(scratch_ / L"missing.dll"));

  RegisterComServers(paths, false, record_);

  // One line for each path, in order, and each with a different ending. The code -2147220991 is
  // the failing server's HRESULT 0x80040201 printed as a signed decimal.
  const std::string expected = "Registering COM File \"" + std::string(paths[0].c_str()) + "\"...CRASHED!\r\n" +
                               "Registering COM File \"" + paths[1].c_str() + "\"...OK\r\n" +
                               "Registering COM File \"" + paths[2].c_str() + "\"...FAILED, code -2147220991\r\n" +
                               "Registering COM File \"" + paths[3].c_str() +
                               "\"...GetProcAddress(\"DllRegisterServer\") Failed\r\n" + "Registering COM File \"" +
                               paths[4].c_str() + "\"...LoadLibrary() Failed\r\n";
  EXPECT_EQ(Log(), expected);
  // Of the four servers that did not register, the crashed one alone reaches the summary, and by
  // its file name without the folder.
  EXPECT_EQ(Summary(), "Crashed while registering COM file crashes.dll\r\n");
  EXPECT_TRUE(FixtureRegistered(L"register.dll"));
  EXPECT_FALSE(FixtureRegistered(L"fails.dll"));
}

TEST_F(ComponentsRegister, ComServersOfA64BitProductGoThroughAHiddenRegsvr32) {
  if (!FixturesBuilt()) GTEST_SKIP() << "the component fixtures are not built (" << FixtureFolder() << ")";
  Array paths;
  paths.Append(CopyFixture(scratch_, "component_register.dll", L"viaregsvr.dll"));
  paths.Append(CopyFixture(scratch_, "component_fails.dll", L"failsviaregsvr.dll"));

  // True sends the servers through regsvr32 instead of loading them into this process.
  RegisterComServers(paths, true, record_);

  const std::string log = Log();
  const std::string first = "Registering COM File \"" + std::string(paths[0].c_str()) + "\"...OK\r\n";
  // The log is checked piece by piece because the failure code comes from the other process and is
  // not fixed here. The second line is looked for right where the first one ends.
  ASSERT_EQ(log.compare(0, first.size(), first), 0) << log;
  const std::string second = "Registering COM File \"" + std::string(paths[1].c_str()) + "\"...FAILED, code ";
  ASSERT_EQ(log.compare(first.size(), second.size(), second), 0) << log;
  // Reads the number that follows "code " and stops at the line break; a missing number would give
  // 0 and fail the next check.
  const int code = std::atoi(log.c_str() + first.size() + second.size());
  EXPECT_NE(code, 0) << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  // The server really ran, in another process.
  EXPECT_TRUE(FixtureRegistered(L"viaregsvr.dll"));
  EXPECT_EQ(Summary(), "");
}

// ---- Type libraries ----------------------------------------------------

// {5D2E8F4A-1B3C-4D6E-9F70-8A1B2C3D4E5F}
constexpr GUID kTestLibrary = {0x5d2e8f4a, 0x1b3c, 0x4d6e, {0x9f, 0x70, 0x8a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}};
// The same GUID as kTestLibrary, written as the key below HKEY_CLASSES_ROOT; the two must be
// changed together.
constexpr wchar_t kTestLibraryKey[] = L"TypeLib\\{5D2E8F4A-1B3C-4D6E-9F70-8A1B2C3D4E5F}";

// Written by the system's own type library writer: the toolchain has no
// IDL compiler to make one at build time.
bool WriteTypeLibrary(const std::wstring& path) {
  ICreateTypeLib2* create = nullptr;
  if (FAILED(CreateTypeLib2(SYS_WIN32, path.c_str(), &create)) || !create) return false;
  // The chain stops at the first call that fails. SaveAllChanges comes last because it writes the
  // file, with the GUID, version, name and locale set before it.
  bool ok = SUCCEEDED(create->SetGuid(kTestLibrary)) && SUCCEEDED(create->SetVersion(1, 0)) &&
            SUCCEEDED(create->SetName(const_cast<LPOLESTR>(L"TolvarineTestLibrary"))) &&
            SUCCEEDED(create->SetLcid(LOCALE_NEUTRAL)) && SUCCEEDED(create->SaveAllChanges());
  // Released on success and failure alike, and before the caller registers the file.
  create->Release();
  return ok;
}

TEST_F(ComponentsRegister, TypeLibrariesAreRegisteredWithTheirPathAndFailuresGiveTheSystemText) {
  const std::wstring library = scratch_ / L"test.tlb";
  ASSERT_TRUE(WriteTypeLibrary(library));
  const std::wstring notALibrary = scratch_ / L"plain.tlb";
  scratch_.Write(L"plain.tlb", "this is no type library");
  Array paths;
  paths.Append(Eight(library));
  paths.Append(Eight(notALibrary));

  RegisterTypeLibraries(paths, record_);

  // The expected error is taken from the system itself: LoadTypeLib is given the same bad file,
  // and the text of its HRESULT must be what the log shows. No code has to be fixed in the test.
  HRESULT refused = S_OK;
  {
    ITypeLib* lib = nullptr;
    refused = LoadTypeLib(notALibrary.c_str(), &lib);
    if (lib) lib->Release();
  }
  ASSERT_TRUE(FAILED(refused));
  const std::string expected = "Registering Type Library \"" + std::string(paths[0].c_str()) + "\"...OK\r\n" +
                               "Registering Type Library \"" + paths[1].c_str() + "\"...FAILED\r\n" +
                               SystemErrorText(static_cast<uint32_t>(refused)).c_str() + "\r\n";
  EXPECT_EQ(Log(), expected);
  OwnedKey key;
  // The subkey 1.0 is the version WriteTypeLibrary set. It exists once the library is really
  // registered, whatever the log says.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (std::wstring(kTestLibraryKey) + L"\\1.0").c_str(), 0, KEY_READ,
                          key.Put()),
            ERROR_SUCCESS);
  key.Reset();
  // The GUID, version, locale and system kind must match what was written, or the registration
  // would stay behind in the prefix.
  UnRegisterTypeLib(kTestLibrary, 1, 0, LOCALE_NEUTRAL, SYS_WIN32);
  EXPECT_EQ(Summary(), "");
}

// ---- Drivers -----------------------------------------------------------

TEST_F(ComponentsRegister, DriversAreCopiedToTheStoreAndTheirFinalLocationRecorded) {
  if (!FixturesBuilt()) GTEST_SKIP() << "the component fixtures are not built (" << FixtureFolder() << ")";
  Array paths;
  paths.Append(CopyFixture(scratch_, "component_driver.inf", L"tvtest.inf"));
  // A file that does not exist, placed after the good one, so the log must hold one success
  // followed by one failure.
  paths.Append(Eight(scratch_ / L"absent.inf"));
  UninstallData uninstall;

  InstallDrivers(paths, uninstall, record_);

  const std::string log = Log();
  // The empty line comes once, before the first driver; the line for the second driver, checked
  // below, starts without it.
  const std::string head = "\r\nInstalling driver \"" + std::string(paths[0].c_str()) + "\"...";
  ASSERT_EQ(log.compare(0, head.size(), head), 0) << log;
  ASSERT_EQ(uninstall.drivers.Count(), 1) << log;
  // The system chooses the file name in its store, so the test takes it from the removal record
  // and then requires the same path in the log and on disk.
  const std::string destination = uninstall.drivers[0].c_str();
  const std::string accepted = "OK\r\nFinal driver location: " + destination + "\r\n";
  EXPECT_EQ(log.compare(head.size(), accepted.size(), accepted), 0) << log;
  EXPECT_NE(GetFileAttributesA(destination.c_str()), INVALID_FILE_ATTRIBUTES);
  const std::string refused = "Installing driver \"" + std::string(paths[1].c_str()) + "\"...FAILED!  Code ";
  // The second report must begin right after the first, at the sum of both lengths. The code at
  // its end is left open.
  EXPECT_EQ(log.compare(head.size() + accepted.size(), refused.size(), refused), 0) << log;
  EXPECT_EQ(Summary(), "");
  // Takes the copied INF file out of the system's store again, since the scratch folder does not
  // cover it.
  DeleteFileA(destination.c_str());
}

TEST_F(ComponentsRegister, NothingIsLoggedWithoutDrivers) {
  UninstallData uninstall;
  // With an empty list even the leading empty line is left out.
  InstallDrivers(Array(), uninstall, record_);
  EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace tv
