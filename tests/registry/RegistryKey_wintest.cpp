// The registry cursor against the real registry of the test prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/registry/AllUsers.h"
#include "lib/registry/OwnedKey.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/ErrorBox.h"
#include "lib/text/Fatal.h"

namespace tv {
namespace {

// Builds the wide String arguments for the layer's W functions. Std below is the way back, for
// comparison with standard strings.
String W(const wchar_t* text) { return String::Wide(text); }
// The length comes from Chars(), so a zero unit inside the text is carried over instead of ending
// the copy.
std::wstring Std(const String& wide) { return std::wstring(wide.w_str(), static_cast<size_t>(wide.Chars())); }

// The raw bytes and type of a value, read past the layer.
struct Raw {
  // Until a reader fills it, a Raw counts as not found. A zero here would equal ERROR_SUCCESS and
  // look like a value that was read.
  LONG status = ERROR_FILE_NOT_FOUND;
  DWORD type = 0;
  std::string bytes;
};

// Opens the key and queries the value with the plain Windows calls, so the bytes show what is
// stored, terminating zeros included. The status is that of the first call that failed. view takes
// KEY_WOW64_64KEY or KEY_WOW64_32KEY, and 0 leaves the choice to the system.
Raw ReadRaw(HKEY root, const std::wstring& subkey, const wchar_t* name, REGSAM view = 0) {
  Raw raw;
  OwnedKey key;
  raw.status = RegOpenKeyExW(root, subkey.c_str(), 0, KEY_QUERY_VALUE | view, key.Put());
  if (raw.status != ERROR_SUCCESS) return raw;
  DWORD size = 0;
  // With no buffer the call succeeds and just reports the type and the size in bytes, which sizes
  // the string for the second call.
  raw.status = RegQueryValueExW(key.Get(), name, nullptr, &raw.type, nullptr, &size);
  if (raw.status == ERROR_SUCCESS) {
    raw.bytes.resize(size);
    raw.status =
        RegQueryValueExW(key.Get(), name, nullptr, &raw.type, reinterpret_cast<BYTE*>(raw.bytes.data()), &size);
    // The second call sets size to the bytes it really returned, so the string is cut to that.
    raw.bytes.resize(size);
  }
  return raw;
}

// Reads through the ANSI call, which converts string types from UTF-16 to the ANSI code page; a
// two-letter REG_SZ comes back as 3 bytes instead of 6. Data beyond 256 bytes gives
// ERROR_MORE_DATA as the status and leaves bytes empty.
Raw ReadRawA(HKEY root, const std::wstring& subkey, const char* name) {
  Raw raw;
  OwnedKey key;
  raw.status = RegOpenKeyExW(root, subkey.c_str(), 0, KEY_QUERY_VALUE, key.Put());
  if (raw.status != ERROR_SUCCESS) return raw;
  char buffer[256];
  DWORD size = sizeof(buffer);
  raw.status = RegQueryValueExA(key.Get(), name, nullptr, &raw.type, reinterpret_cast<BYTE*>(buffer), &size);
  if (raw.status == ERROR_SUCCESS) raw.bytes.assign(buffer, size);
  return raw;
}

// False means that the key could not be opened for reading, whatever the reason; a refused access
// gives the same answer as an absent key.
bool KeyThere(HKEY root, const std::wstring& subkey, REGSAM view = 0) {
  OwnedKey key;
  return RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ | view, key.Put()) == ERROR_SUCCESS;
}

// Deletes what is below the key and then the key itself. Results are ignored because the key is
// often absent, for instance when set-up calls this before the test has created anything.
void RemoveTree(HKEY root, const std::wstring& subkey, REGSAM view = 0) {
  OwnedKey parent;
  if (RegOpenKeyExW(root, nullptr, 0, KEY_ALL_ACCESS | view, parent.Put()) != ERROR_SUCCESS) return;
  RegDeleteTreeW(parent.Get(), subkey.c_str());
  // Takes the key itself if the tree deletion left it. This call refuses a key that still has
  // subkeys, so it has to come second.
  RegDeleteKeyExW(root, subkey.c_str(), view, 0);
}

// Wine's ntdll.dll exports this function and the one of Windows does not, so finding its address
// tells the two apart.
bool RunningUnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// What the "Registry Error" box would have shown.
struct Boxes {
  // Capture is a static function without an object to write to, so the lists are static too. They
  // outlive a test, which is why RegistryKeyTest::SetUp clears them.
  static inline std::vector<std::wstring> texts;
  static inline std::vector<std::wstring> captions;
  static void Capture(const WChar* text, const WChar* caption) {
    texts.push_back(text);
    captions.push_back(caption);
  }
};

// Each test works below HKCU\Software\TolvarineTest\<test name>, removed
// afterwards whatever the result.
class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test names are C++ identifiers, here plain ASCII, so widening them character by character
    // below gives the right text.
    std::string name = info->name();
    base_ = L"Software\\TolvarineTest\\" + std::wstring(name.begin(), name.end());
    // Clears what an aborted earlier run may have left; with leftovers an open would answer
    // kRegOpened where a test expects kRegCreated.
    RemoveTree(HKEY_CURRENT_USER, base_);
    Boxes::texts.clear();
    Boxes::captions.clear();
  }
  void TearDown() override {
    RemoveTree(HKEY_CURRENT_USER, base_);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TolvarineTest");  // only when empty
  }
  String Base() const { return String::Wide(base_.c_str()); }
  // Sub and SubStd build the same path below the test's key: this one for calls into the layer,
  // the other for the raw Windows helpers.
  String Sub(const wchar_t* rest) const { return String::Wide((base_ + L"\\" + rest).c_str()); }
  std::wstring SubStd(const wchar_t* rest) const { return base_ + L"\\" + rest; }
  // Opens (creating) the test's own key.
  void OpenBase(RegistryKey& key) {
    // Created and already existing are both fine here. A failed ASSERT in a helper returns from
    // the helper alone, so the calling test continues after it.
    ASSERT_NE(key.OpenW(HKEY_CURRENT_USER, Base(), 0, kRegAccessFull), kRegOpenFailed);
  }

  std::wstring base_;
};

TEST_F(RegistryKeyTest, OpenResultsAndFailures) {
  RegistryKey key;
  // The same call made twice gives created and then opened, so the result tells a caller whether
  // the key is new.
  EXPECT_EQ(key.OpenW(HKEY_CURRENT_USER, Sub(L"New"), 0, kRegAccessFull), kRegCreated);
  key.Close();
  EXPECT_EQ(key.OpenW(HKEY_CURRENT_USER, Sub(L"New"), 0, kRegAccessFull), kRegOpened);
  key.Close();
  EXPECT_EQ(key.OpenW(HKEY_CURRENT_USER, Sub(L"Missing"), kRegOpenExisting, kRegAccessRead), kRegOpenFailed);
  // Checked directly after the failed open, before another call can change the thread's last
  // error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(KeyThere(HKEY_CURRENT_USER, SubStd(L"Missing")));

  // Neither a root nor a current key.
  ScopedErrorBoxHook hook(Boxes::Capture);
  // A null root asks for a key relative to the current one. The cursor was closed above and the
  // failed open left nothing open, so there is no key to start from.
  EXPECT_EQ(key.OpenW(nullptr, W(L"X"), 0, kRegAccessRead), kRegOpenFailed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(Boxes::texts.empty());  // no box without the option

  EXPECT_EQ(key.OpenW(HKEY_CURRENT_USER, Sub(L"Missing"), kRegOpenExisting | kRegShowError, kRegAccessRead),
            kRegOpenFailed);
  // One failed open gives one box, and the failure without kRegShowError before it added none.
  ASSERT_EQ(Boxes::texts.size(), 1u);
  EXPECT_EQ(Boxes::captions[0], L"Registry Error");
  EXPECT_FALSE(Boxes::texts[0].empty());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));  // the box keeps the error
}

TEST_F(RegistryKeyTest, DescendsAndReturnsToTheParent) {
  RegistryKey key;
  OpenBase(key);
  const std::wstring baseName = L"HKEY_CURRENT_USER\\" + base_ + L"\\";
  EXPECT_EQ(Std(key.FullNameW()), baseName);
  // Kept for comparison after Close(), which must return to this same handle rather than open the
  // parent again.
  HKEY parent = key.Handle();

  // The path creates two keys, but one open pushes one level. Depth() is therefore 1, and a single
  // Close() leads back to the base key.
  EXPECT_EQ(key.OpenW(W(L"Child\\Grandchild"), 0, kRegAccessFull), kRegCreated);
  EXPECT_EQ(key.Depth(), 1);
  EXPECT_EQ(Std(key.FullNameW()), baseName + L"Child\\Grandchild\\");
  // The same value name is written here and, after Close(), in the parent. The raw reads below
  // then show which key the cursor was really on each time.
  EXPECT_TRUE(key.WriteTextW(W(L"Where"), W(L"deep")));

  key.Close();
  EXPECT_EQ(key.Depth(), 0);
  EXPECT_EQ(key.Handle(), parent);
  EXPECT_EQ(Std(key.FullNameW()), baseName);
  EXPECT_TRUE(key.WriteTextW(W(L"Where"), W(L"top")));
  // "top" and its zero are 4 UTF-16 units, so 8 bytes. The length is passed because the literal
  // contains zeros and would otherwise end after the "t".
  EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, base_, L"Where").bytes, std::string("t\0o\0p\0\0\0", 8));
  EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, SubStd(L"Child\\Grandchild"), L"Where").status, ERROR_SUCCESS);

  // Backslashes around a subkey path change nothing.
  EXPECT_EQ(key.OpenW(W(L"\\Child\\"), 0, kRegAccessFull), kRegOpened);
  EXPECT_EQ(Std(key.FullNameW()), baseName + L"Child\\");
  key.Close();

  // Without pushing, the new key replaces the current one.
  EXPECT_EQ(key.OpenW(W(L"Child"), kRegNoPush, kRegAccessFull), kRegOpened);
  EXPECT_EQ(key.Depth(), 0);
  EXPECT_EQ(Std(key.FullNameW()), baseName + L"Child\\");
  // Nothing was pushed, so there is no parent to return to and one Close() leaves the cursor
  // without a key.
  key.Close();
  EXPECT_FALSE(key.IsOpen());
}

TEST_F(RegistryKeyTest, OpensByTextualPath) {
  RegistryKey key;
  OpenBase(key);
  // The marker proves that the forms below lead to this very key; kRegOpened alone would just say
  // that some key was found. The default of -1 differs from the stored 7.
  ASSERT_TRUE(key.WriteIntegerW(W(L"Marker"), 7));
  key.CloseAll();

  const std::wstring forms[] = {
      L"\\HKCU\\" + base_,
      L"\\hkcu\\" + base_,
      L"HKCU\\" + base_,
      L"HKEY_CURRENT_USER\\" + base_,
      L"\\HKEY_CURRENT_USER\\" + base_,
  };
  for (const std::wstring& form : forms) {
    // The prefix is accepted short or long, in either case for the short form, and with or without
    // the leading backslash.
    EXPECT_EQ(key.OpenPathW(W(form.c_str()), kRegOpenExisting, kRegAccessRead), kRegOpened)
        << std::string(form.begin(), form.end());
    EXPECT_EQ(key.ReadInteger("Marker", -1), 7);
    key.CloseAll();
  }
  // The 8-bit function gets the same path converted to the ANSI code page and must reach the same
  // key.
  EXPECT_EQ(key.OpenPath(String("\\HKCU\\") + FromUtf16(Base(), kCodePageAnsi), kRegOpenExisting, kRegAccessRead),
            kRegOpened);
  key.CloseAll();

  EXPECT_EQ(key.OpenPathW(W(L"\\HKXX\\Software"), 0, kRegAccessRead), kRegOpenFailed);
  EXPECT_EQ(GetLastError(), 161u);
  // HKAU stands for the hives of many users, so there is no single key to open and it fails like
  // an unknown prefix. DeleteRegistryPathW does accept it, as AllUsersTest shows.
  EXPECT_EQ(key.OpenPathW(W(L"\\HKAU\\Software"), 0, kRegAccessRead), kRegOpenFailed);
  EXPECT_EQ(GetLastError(), 161u);

  // The prefix alone opens the root itself.
  EXPECT_EQ(key.OpenPathW(W(L"\\HKCU"), 0, kRegAccessRead), kRegOpened);
  EXPECT_EQ(Std(key.FullNameW()), L"HKEY_CURRENT_USER\\");
  EXPECT_TRUE(RegistryPathExists(W((L"\\HKCU\\" + base_).c_str()), true));
  EXPECT_FALSE(RegistryPathExists(W((L"\\HKCU\\" + base_ + L"\\None").c_str()), true));
}

TEST_F(RegistryKeyTest, StringValuesRoundTrip) {
  RegistryKey key;
  OpenBase(key);
  ASSERT_TRUE(key.WriteText("Plain", "abc"));
  ASSERT_TRUE(key.WriteText("Expand", "%WINDIR%\\x", kRegAsExpandable));
  ASSERT_TRUE(key.WriteTextW(W(L"Wide"), W(L"caf\u00E9 \u4E2D")));

  // Stored with the terminating zero that string types carry.
  Raw plain = ReadRaw(HKEY_CURRENT_USER, base_, L"Plain");
  EXPECT_EQ(plain.type, static_cast<DWORD>(REG_SZ));
  // Three letters and the zero are 4 units, so 8 bytes, although the value was written from 8-bit
  // text.
  EXPECT_EQ(plain.bytes, std::string("a\0b\0c\0\0\0", 8));
  EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, base_, L"Expand").type, static_cast<DWORD>(REG_EXPAND_SZ));

  RegistryValue value;
  ASSERT_TRUE(key.Read("Plain", value));
  EXPECT_EQ(value.type, static_cast<uint32_t>(kRegString));
  EXPECT_EQ(value.data.Length(), 3);  // no trailing zero
  EXPECT_STREQ(value.data.c_str(), "abc");
  // value is reused from read to read, so each read has to replace the previous type and data.
  ASSERT_TRUE(key.Read("Plain", value, kRegRaw));
  EXPECT_EQ(value.data.Length(), 4);  // one zero byte kept
  // The wide read delivers UTF-16, so the count is taken in units with Chars(). Length() serves
  // the 8-bit result above.
  ASSERT_TRUE(key.ReadW(W(L"Plain"), value));
  EXPECT_EQ(value.data.Chars(), 3);
  ASSERT_TRUE(key.ReadW(W(L"Plain"), value, kRegRaw));
  EXPECT_EQ(value.data.Chars(), 4);  // one zero unit kept

  ASSERT_TRUE(key.Read("Expand", value));
  EXPECT_EQ(value.type, static_cast<uint32_t>(kRegExpandString));
  EXPECT_STREQ(value.ToText().c_str(), "%WINDIR%\\x");  // not expanded
  EXPECT_EQ(Std(key.ReadTextW(W(L"Wide"))), L"caf\u00E9 \u4E2D");
  // A missing value gives the caller's default instead of an error, so the next two checks ask for
  // existence separately.
  EXPECT_STREQ(key.ReadText("Missing", "fallback").c_str(), "fallback");
  EXPECT_TRUE(key.ValueExists("Plain"));
  EXPECT_FALSE(key.ValueExists("Missing"));

  // A longer value than the first 32-byte query holds.
  std::wstring longText(5000, L'x');
  // 5000 letters and the zero take 10,002 bytes, so the read has to go on with a larger buffer.
  ASSERT_TRUE(key.WriteTextW(W(L"Long"), W(longText.c_str())));
  EXPECT_EQ(Std(key.ReadTextW(W(L"Long"))), longText);

  // The default value (empty name).
  ASSERT_TRUE(key.WriteText("", "default"));
  EXPECT_STREQ(key.ReadText("").c_str(), "default");
}

TEST_F(RegistryKeyTest, BinaryIntegerAndVariantRoundTrip) {
  RegistryKey key;
  OpenBase(key);
  // The zero in the second place would cut the data to one byte if it were handled as C text, and
  // 0xFF would show an unwanted code page conversion.
  const char bytes[] = {'\x01', '\0', '\xFF', 'z'};
  ASSERT_TRUE(key.WriteText("Bin", String(bytes, 4), kRegAsBinary));
  Raw bin = ReadRaw(HKEY_CURRENT_USER, base_, L"Bin");
  EXPECT_EQ(bin.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(bin.bytes, std::string(bytes, 4));
  RegistryValue value;
  ASSERT_TRUE(key.Read("Bin", value));
  EXPECT_EQ(value.type, static_cast<uint32_t>(kRegBinary));
  // Built from pointer and length, because the data contains a zero byte.
  EXPECT_EQ(std::string(value.data.c_str(), value.data.Length()), std::string(bytes, 4));

  // 0xFFFFFFFE is -2 as a signed 32-bit number and is stored low byte first as FE FF FF FF. The
  // integer, floating and text readers below agree on the signed meaning.
  ASSERT_TRUE(key.WriteInteger("Number", 0xFFFFFFFE));
  Raw number = ReadRaw(HKEY_CURRENT_USER, base_, L"Number");
  EXPECT_EQ(number.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(number.bytes, std::string("\xFE\xFF\xFF\xFF", 4));
  EXPECT_EQ(key.ReadInteger("Number", 0), -2);
  EXPECT_DOUBLE_EQ(key.ReadDouble("Number", 0), -2.0);
  EXPECT_STREQ(key.ReadText("Number").c_str(), "-2");

  // Conversion works the other way too: a string value that holds a number can be read as an
  // integer or a double.
  ASSERT_TRUE(key.WriteText("Text42", "42"));
  EXPECT_EQ(key.ReadInteger("Text42", 0), 42);
  EXPECT_DOUBLE_EQ(key.ReadDouble("Text42", 0), 42.0);
  EXPECT_EQ(key.ReadInteger("Missing", 99), 99);

  // A double-word of another size and an unknown type are failures.
  ASSERT_TRUE(key.WriteRawW(W(L"Short"), REG_DWORD, "\x01\x02", 2));
  // A double-word has 4 bytes, so the 2 stored here are rejected. ReadInteger treats this like a
  // missing value and returns its default, 5.
  EXPECT_FALSE(key.Read("Short", value));
  EXPECT_EQ(key.ReadInteger("Short", 5), 5);
  // The size is right for a 64-bit number, so the failure that follows comes from the type, which
  // Read does not accept.
  ASSERT_TRUE(key.WriteRawW(W(L"Qword"), REG_QWORD, "12345678", 8));
  EXPECT_FALSE(key.Read("Qword", value));

  // Variants: integers as double-words, the rest as text.
  RegistryValue integer;
  integer.type = kRegDword;
  integer.number = 9;
  ASSERT_TRUE(key.WriteValue("FromVariant", integer));
  EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, base_, L"FromVariant").type, static_cast<DWORD>(REG_DWORD));
  // value now holds the string type and "42". Writing it back stores text, where the variant above
  // stored a double-word.
  ASSERT_TRUE(key.Read("Text42", value));
  ASSERT_TRUE(key.WriteValue("Copied", value));
  EXPECT_STREQ(key.ReadText("Copied").c_str(), "42");
}

TEST_F(RegistryKeyTest, MultiStringBytesExact) {
  RegistryKey key;
  OpenBase(key);
  Array items;
  items.Append("a");
  items.Append("b");
  // Each item is followed by its zero, and one more zero ends the list. For "a" and "b" that is 2
  // + 2 + 1 = 5 units, or 10 bytes as stored.
  ASSERT_TRUE(key.WriteList("List", items));
  ASSERT_TRUE(key.WriteList("Quoted", items, kRegQuoteItems));

  // The 8-bit view of the data: a, 0, b, 0, 0; in UTF-16 the same units.
  Raw list = ReadRawA(HKEY_CURRENT_USER, base_, "List");
  EXPECT_EQ(list.type, static_cast<DWORD>(REG_MULTI_SZ));
  EXPECT_EQ(list.bytes, std::string("a\0b\0\0", 5));
  EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, base_, L"List").bytes, std::string("a\0\0\0b\0\0\0\0\0", 10));
  // The quotes are part of the stored data: 3 characters and a zero for each item, then the final
  // zero, 4 + 4 + 1 = 9.
  EXPECT_EQ(ReadRawA(HKEY_CURRENT_USER, base_, "Quoted").bytes, std::string("\"a\"\0\"b\"\0\0", 9));

  Array back;
  // Quotes are returned as they are stored unless the third argument asks for their removal, so a
  // list written with kRegQuoteItems has to be read with true to get the original items.
  ASSERT_TRUE(key.ReadList("Quoted", back));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_STREQ(back[0].c_str(), "\"a\"");
  ASSERT_TRUE(key.ReadList("Quoted", back, true));
  EXPECT_STREQ(back[0].c_str(), "a");
  EXPECT_STREQ(back[1].c_str(), "b");

  Array wide;
  // Letters outside ASCII must survive the wide path, and the backslash and the space must come
  // through the quoting unchanged.
  wide.AppendW(L"\u00E9t\u00E9");
  wide.AppendW(L"C:\\x y");
  ASSERT_TRUE(key.WriteListW(W(L"Wide"), wide, kRegQuoteItems));
  ASSERT_TRUE(key.ReadListW(W(L"Wide"), back, true));
  // back still held two items from the read before. A count of 2 rather than 4 shows that a read
  // replaces the contents.
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(Std(back[0]), L"\u00E9t\u00E9");
  EXPECT_EQ(Std(back[1]), L"C:\\x y");
  EXPECT_FALSE(key.ReadList("Missing", back));
  // A failed read empties the array, so a caller cannot mistake the items of an earlier list for
  // this one.
  EXPECT_EQ(back.Count(), 0);
}

TEST_F(RegistryKeyTest, DeleteIfEmptyWrites) {
  RegistryKey key;
  OpenBase(key);
  // Both values must exist first, or their absence after the empty writes would prove nothing.
  ASSERT_TRUE(key.WriteText("Gone", "x"));
  ASSERT_TRUE(key.WriteInteger("Zero", 3));
  EXPECT_TRUE(key.WriteText("Gone", "", kRegDeleteIfEmpty));
  EXPECT_FALSE(key.ValueExists("Gone"));
  EXPECT_TRUE(key.WriteText("Gone", "", kRegDeleteIfEmpty));  // absent: still true
  // For an integer, zero is what counts as empty; for a list it is having no items.
  EXPECT_TRUE(key.WriteInteger("Zero", 0, kRegDeleteIfEmpty));
  EXPECT_FALSE(key.ValueExists("Zero"));
  EXPECT_TRUE(key.WriteList("NoItems", Array(), kRegDeleteIfEmpty));
  EXPECT_FALSE(key.ValueExists("NoItems"));
  // Without the option an empty text is an empty value.
  EXPECT_TRUE(key.WriteText("Empty", ""));
  EXPECT_TRUE(key.ValueExists("Empty"));
  // An empty text still carries its terminating zero, one unit or 2 bytes, so the value exists
  // with data.
  EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, base_, L"Empty").bytes, std::string("\0\0", 2));
}

TEST_F(RegistryKeyTest, DeletionResults) {
  RegistryKey key;
  // The result is the same as for a value that is not there; the last error, ERROR_INVALID_HANDLE,
  // is what tells the two cases apart.
  EXPECT_EQ(key.DeleteValue("X"), kRegAbsent);  // no key open
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(key.DeleteKey("X"), kRegAbsent);
  EXPECT_FALSE(key.WriteText("X", "y"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  OpenBase(key);
  ASSERT_TRUE(key.WriteText("Value", "v"));
  EXPECT_EQ(key.DeleteValue("Value"), kRegDeleted);
  EXPECT_EQ(key.DeleteValue("Value"), kRegAbsent);

  // The keys made here cover the cases for kRegOnlyIfEmpty: Tree has subkeys but no value of its
  // own, WithValue has a value but no subkeys, and Empty has neither.
  ASSERT_EQ(key.OpenW(W(L"Tree\\A\\B"), 0, kRegAccessFull), kRegCreated);
  key.WriteText("Deep", "1");
  key.Close();
  ASSERT_EQ(key.OpenW(W(L"Tree\\C"), 0, kRegAccessFull), kRegCreated);
  key.Close();
  ASSERT_EQ(key.OpenW(W(L"WithValue"), 0, kRegAccessFull), kRegCreated);
  key.WriteText("V", "1");
  key.Close();
  ASSERT_EQ(key.OpenW(W(L"Empty"), 0, kRegAccessFull), kRegCreated);
  key.Close();

  EXPECT_EQ(key.DeleteKey("Tree", kRegOnlyIfEmpty), kRegNotEmpty);
  // A refusal must come before anything is removed, so the deepest key is checked rather than
  // Tree.
  EXPECT_TRUE(KeyThere(HKEY_CURRENT_USER, SubStd(L"Tree\\A\\B")));
  EXPECT_EQ(key.DeleteKey("WithValue", kRegOnlyIfEmpty), kRegNotEmpty);
  EXPECT_EQ(key.DeleteKey("Empty", kRegOnlyIfEmpty), kRegDeleted);
  EXPECT_EQ(key.DeleteKey("Tree"), kRegDeleted);  // depth first
  EXPECT_FALSE(KeyThere(HKEY_CURRENT_USER, SubStd(L"Tree")));
  EXPECT_EQ(key.DeleteKey("Tree"), kRegAbsent);

  // An empty name would be the current key itself.
  EXPECT_EQ(key.DeleteKey(""), kRegDeleteFailed);
  // A lone backslash counts as an empty name as well, because backslashes around a subkey path
  // carry no meaning.
  EXPECT_EQ(key.DeleteKey("\\"), kRegDeleteFailed);
  EXPECT_TRUE(KeyThere(HKEY_CURRENT_USER, base_));

  // Path-based deletions.
  EXPECT_EQ(DeleteRegistryPathW(W(L"\\HKXX\\Software\\X")), kRegUnknownRoot);
  EXPECT_EQ(GetLastError(), 161u);
  EXPECT_EQ(DeleteRegistryPathW(W(L"\\HKCU")), kRegDeleteFailed);  // never a whole root
  EXPECT_EQ(DeleteRegistryValuePathW(W(L"\\HKXX\\X"), W(L"V")), kRegUnknownRoot);
  EXPECT_EQ(DeleteRegistryValuePathW(W((L"\\HKCU\\" + SubStd(L"WithValue")).c_str()), W(L"V")), kRegDeleted);
  EXPECT_EQ(DeleteRegistryValuePathW(W((L"\\HKCU\\" + SubStd(L"WithValue")).c_str()), W(L"V")), kRegAbsent);
  // A missing key and a missing value give the same result, since the value is absent either way.
  EXPECT_EQ(DeleteRegistryValuePathW(W((L"\\HKCU\\" + SubStd(L"NoKey")).c_str()), W(L"V")), kRegAbsent);
  // The same option refused this key earlier. Its one value was deleted just above, so it is empty
  // now and goes.
  EXPECT_EQ(DeleteRegistryPathW(W((L"\\HKCU\\" + SubStd(L"WithValue")).c_str()), kRegOnlyIfEmpty), kRegDeleted);
  EXPECT_EQ(DeleteRegistryPathW(W((L"HKEY_CURRENT_USER\\" + SubStd(L"WithValue")).c_str())), kRegAbsent);
}

TEST_F(RegistryKeyTest, RefusedDeletionIsAFailure) {
  RegistryKey key;
  OpenBase(key);
  // The locked key lies one level below the key to be deleted, so the refusal occurs in the middle
  // of a recursive deletion.
  ASSERT_EQ(key.OpenW(W(L"Locked\\Inner"), 0, kRegAccessFull), kRegCreated);
  key.Close();
  // Deny deleting the inner key to everyone.
  OwnedKey inner;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, SubStd(L"Locked\\Inner").c_str(), 0, KEY_ALL_ACCESS, inner.Put()),
            ERROR_SUCCESS);
  // The descriptor holds a pointer to the access list, not a copy, so aclBuffer must stay alive
  // until the last use of sd.
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  // Ample room: the list header takes 8 bytes and each of the two entries 20, of which 12 are the
  // SID of everyone, 48 in all.
  BYTE aclBuffer[256];
  PACL acl = reinterpret_cast<PACL>(aclBuffer);
  InitializeAcl(acl, sizeof(aclBuffer), ACL_REVISION);
  BYTE sidBuffer[SECURITY_MAX_SID_SIZE];
  DWORD sidSize = sizeof(sidBuffer);
  // sidSize goes in as the room available and comes back as the length of the SID.
  CreateWellKnownSid(WinWorldSid, nullptr, sidBuffer, &sidSize);
  // Entries are examined in order, so the refusal stands before the grant.
  AddAccessDeniedAce(acl, ACL_REVISION, DELETE, sidBuffer);
  // A list grants nothing that it does not name, so the other rights are given explicitly.
  // WRITE_DAC is among them and is needed to lift the refusal at the end.
  AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS & ~DELETE, sidBuffer);
  SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
  ASSERT_EQ(RegSetKeySecurity(inner.Get(), DACL_SECURITY_INFORMATION, &sd), ERROR_SUCCESS);
  // Closed so that the deletion runs without a handle of this test on the key. This one was opened
  // before the list changed and keeps its full rights.
  inner.Reset();

  ScopedErrorBoxHook hook(Boxes::Capture);
  int result = key.DeleteKey("Locked", kRegShowError);
  // Leaving early needs no unlocking, because with this result the tree is already gone.
  if (result == kRegDeleted) GTEST_SKIP() << "this Wine does not enforce registry key access lists";
  EXPECT_EQ(result, kRegDeleteFailed);
  // The refusal is reported once for the whole deletion, not again at each level on the way up.
  EXPECT_EQ(Boxes::captions.size(), 1u);
  EXPECT_TRUE(KeyThere(HKEY_CURRENT_USER, SubStd(L"Locked\\Inner")));
  // Run from the base key, this meets the same inner key through Locked and must report the
  // failure as well.
  EXPECT_EQ(key.DeleteSubkeys(), kRegDeleteFailed);

  // Lift the refusal so that teardown can remove the tree.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, SubStd(L"Locked\\Inner").c_str(), 0, WRITE_DAC, inner.Put()),
            ERROR_SUCCESS);
  // A descriptor that has a list whose pointer is null gives everyone full access. An empty list
  // would instead refuse everyone.
  SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
  RegSetKeySecurity(inner.Get(), DACL_SECURITY_INFORMATION, &sd);
}

TEST_F(RegistryKeyTest, SystemRefusalsAreFailures) {
  ScopedErrorBoxHook hook(Boxes::Capture);
  RegistryKey key;
  OpenBase(key);
  // A name longer than the registry allows cannot even be looked up.
  std::wstring tooLong(300, L'n');
  // Key names are limited to 255 characters. With 300 the system reports an error other than not
  // found, which must not be passed on as kRegAbsent.
  EXPECT_EQ(key.DeleteKeyW(W(tooLong.c_str()), kRegShowError), kRegDeleteFailed);
  EXPECT_EQ(Boxes::captions.size(), 1u);
  EXPECT_EQ(key.DeleteKeyW(W(tooLong.c_str())), kRegDeleteFailed);
  EXPECT_EQ(Boxes::captions.size(), 1u);  // no box without the option

  // A lasting key cannot be created under a volatile one.
  OwnedKey volatileKey;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SubStd(L"Volatile").c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, volatileKey.Put(), nullptr),
            ERROR_SUCCESS);
  // Closing the handle does not remove a volatile key. It lasts until its hive is unloaded, so the
  // cursor still finds it.
  volatileKey.Reset();
  EXPECT_EQ(key.OpenW(W(L"Volatile\\Lasting"), kRegShowError, kRegAccessFull), kRegOpenFailed);
  EXPECT_NE(GetLastError(), 0u);
  // The first box is the one for the overlong name; this open added the second.
  EXPECT_EQ(Boxes::captions.size(), 2u);
  EXPECT_EQ(key.Depth(), 0);  // the cursor stays where it was
  EXPECT_EQ(Std(key.FullNameW()), L"HKEY_CURRENT_USER\\" + base_ + L"\\");
}

TEST_F(RegistryKeyTest, SubkeysListCountAndEmptiness) {
  RegistryKey key;
  OpenBase(key);
  EXPECT_TRUE(key.IsEmpty());
  EXPECT_EQ(key.DeleteSubkeys(), kRegAbsent);  // none there
  // Close() returns to the base key after each name; without it the next key would be created
  // inside the previous one instead of beside it.
  for (const wchar_t* name : {L"One", L"Two", L"Three"}) {
    ASSERT_EQ(key.OpenW(W(name), 0, kRegAccessFull), kRegCreated);
    key.Close();
  }
  EXPECT_FALSE(key.IsEmpty());
  EXPECT_EQ(key.SubkeyCount(), 3);
  Array names;
  ASSERT_TRUE(key.ListSubkeys(names));
  ASSERT_EQ(names.Count(), 3);
  // The order in which the registry lists subkeys is not relied on, so the name is searched for
  // rather than expected at an index.
  EXPECT_GE(names.IndexOf("Two"), 0);
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, Sub(L"Two")));
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, Sub(L"Two"), true));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, Sub(L"Four")));

  EXPECT_EQ(key.DeleteSubkeys(), kRegDeleted);
  EXPECT_EQ(key.SubkeyCount(), 0);
  EXPECT_TRUE(key.IsEmpty());
  key.WriteText("V", "1");
  EXPECT_FALSE(key.IsEmpty());  // values count too
}

TEST_F(RegistryKeyTest, ValuesAboveOneMebibyteAreNotRead) {
  RegistryKey key;
  OpenBase(key);
  std::string big(kRegMaxValueSize + 2, 'b');
  // The limit applies to reading. Writing the larger value succeeds, so the failed read below is
  // due to the size.
  ASSERT_TRUE(key.WriteRawW(W(L"Big"), REG_BINARY, big.data(), static_cast<uint32_t>(big.size())));
  RegistryValue value;
  EXPECT_FALSE(key.Read("Big", value));
  std::string limit(kRegMaxValueSize, 'l');
  ASSERT_TRUE(key.WriteRawW(W(L"Limit"), REG_BINARY, limit.data(), static_cast<uint32_t>(limit.size())));
  ASSERT_TRUE(key.Read("Limit", value));
  // The limit itself is still allowed: exactly kRegMaxValueSize bytes are read in full, 2 bytes
  // more are not.
  EXPECT_EQ(static_cast<uint32_t>(value.data.Length()), kRegMaxValueSize);
}

// Counts the calls of a security provider and hands out a chosen descriptor.
struct Provider {
  // SetKeySecurityProvider takes a plain function, so the count and the descriptor are static. The
  // count outlives a test and is reset before use.
  static inline int calls = 0;
  static inline void* descriptor = nullptr;
  static void* Get() {
    ++calls;
    return descriptor;
  }
};

TEST_F(RegistryKeyTest, KeysAreCreatedWithTheProvidedSecurity) {
  // A descriptor whose access list grants the world read access only.
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  BYTE aclBuffer[256];
  PACL acl = reinterpret_cast<PACL>(aclBuffer);
  InitializeAcl(acl, sizeof(aclBuffer), ACL_REVISION);
  BYTE sidBuffer[SECURITY_MAX_SID_SIZE];
  DWORD sidSize = sizeof(sidBuffer);
  CreateWellKnownSid(WinWorldSid, nullptr, sidBuffer, &sidSize);
  // One entry that gives everyone KEY_ALL_ACCESS; the loop below looks for exactly this entry in
  // the new key's list.
  AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS, sidBuffer);
  SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);

  Provider::calls = 0;
  Provider::descriptor = &sd;
  // From here on, creating a key asks Get() for its descriptor. sd, aclBuffer and sidBuffer
  // therefore have to outlive the opens that follow.
  SetKeySecurityProvider(Provider::Get);
  RegistryKey key;
  EXPECT_EQ(key.OpenW(HKEY_CURRENT_USER, Sub(L"Secured"), 0, kRegAccessFull), kRegCreated);
  EXPECT_EQ(Provider::calls, 1);
  BYTE read[512];
  DWORD size = sizeof(read);
  // Read from the system through the cursor's handle, so this is the list the key really has, not
  // the one that was passed in.
  ASSERT_EQ(RegGetKeySecurity(key.Handle(), DACL_SECURITY_INFORMATION, read, &size), ERROR_SUCCESS);
  BOOL present = FALSE, defaulted = FALSE;
  PACL got = nullptr;
  GetSecurityDescriptorDacl(read, &present, &got, &defaulted);
  ASSERT_TRUE(present && got);
  bool worldGranted = false;
  // The key's list may hold other entries, so the whole list is searched instead of its first
  // place.
  for (DWORD i = 0; i < got->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    if (!GetAce(got, i, reinterpret_cast<void**>(&ace))) continue;
    // The SID is stored inside the entry from SidStart on, so the address of that member serves as
    // the SID pointer. The type is tested first, because other kinds of entry can be laid out
    // differently.
    if (ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && EqualSid(&ace->SidStart, sidBuffer) &&
        (ace->Mask & KEY_ALL_ACCESS) == KEY_ALL_ACCESS) {
      worldGranted = true;
    }
  }
  // Wine creates every key with its default access list, whatever the
  // security attributes say; Windows applies them.
  if (!RunningUnderWine()) {
    EXPECT_TRUE(worldGranted);
  }
  key.Close();

  // Without the descriptor (option 0x800) the provider is not asked.
  EXPECT_EQ(key.OpenW(HKEY_CURRENT_USER, Sub(L"Plain"), kRegDefaultSecurity, kRegAccessFull), kRegCreated);
  // Still the one call from the key before, so kRegDefaultSecurity bypassed the provider.
  EXPECT_EQ(Provider::calls, 1);
  key.Close();

  // A descriptor the system rejects: the key is created with the default.
  BYTE broken[sizeof(SECURITY_DESCRIPTOR)] = {};
  // The zeroed bytes have revision 0 where a valid descriptor has 1, which is enough for the
  // system to refuse it.
  Provider::descriptor = broken;
  EXPECT_EQ(key.OpenW(HKEY_CURRENT_USER, Sub(L"Fallback"), 0, kRegAccessFull), kRegCreated);
  // The provider was asked once more, so the default security comes from the fallback and not from
  // leaving the provider out.
  EXPECT_EQ(Provider::calls, 2);
  EXPECT_TRUE(KeyThere(HKEY_CURRENT_USER, SubStd(L"Fallback")));
  // The descriptors are locals of this test. If the provider stayed set, keys created by later
  // tests would use a pointer to memory that is gone.
  SetKeySecurityProvider(nullptr);
}

// A death test compares its pattern with what the child process writes to stderr, so the fatal
// message has to be sent there.
void FatalToStderr(const char* text) { std::fprintf(stderr, "%s\n", text); }

TEST_F(RegistryKeyTest, MissingRequiredValueEndsTheProcess) {
  // In this style the child starts the test program anew and runs this test from its beginning up
  // to the EXPECT_EXIT, instead of continuing from a copy of the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RegistryKey key;
  OpenBase(key);
  SetApplicationTitle("Test Product");
  // The hook is set inside the statement, so it takes effect in the child alone. Each dot in the
  // pattern matches any character and so stands for the backslashes of the key path.
  EXPECT_EXIT(
      {
        SetFatalMessageHook(FatalToStderr);
        RegistryValue value;
        key.Read("NotThere", value, kRegRequired);
      },
      ::testing::ExitedWithCode(1),
      "HKEY_CURRENT_USER.Software.TolvarineTest.MissingRequiredValueEndsTheProcess.NotThere");
  // The child process ran this test's set-up, which removed the key again.
  key.CloseAll();
  // The old handle referred to the key that the child deleted, so later writes through it would
  // fail. The key is opened again by name.
  OpenBase(key);
  // Present values and optional reads do not end anything.
  ASSERT_TRUE(key.WriteText("There", "1"));
  RegistryValue value;
  EXPECT_TRUE(key.Read("There", value, kRegRequired));
  // The same missing name without kRegRequired is an ordinary false.
  EXPECT_FALSE(key.Read("NotThere", value));
}

// ---- Views of the 64-bit prefix -------------------------------------------

class RegistryViewTest : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kKey = L"Software\\TolvarineTest\\Views";
  // On a 64-bit system the 32-bit view of HKLM\Software is kept here, so the 64-bit view can check
  // through this path where a 32-bit write ended up.
  static constexpr const wchar_t* kWowKey = L"Software\\Wow6432Node\\TolvarineTest\\Views";
  void SetUp() override {
    if (!KeyThere(HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node", KEY_WOW64_64KEY)) {
      GTEST_SKIP() << "not a 64-bit prefix";
    }
    // Called directly to clear leftovers of an earlier run; the tests count on getting
    // kRegCreated.
    TearDown();
  }
  void TearDown() override {
    // The two views hold separate keys under the same path, so each has to be cleaned on its own.
    RemoveTree(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_64KEY);
    RemoveTree(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\TolvarineTest", KEY_WOW64_64KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\TolvarineTest", KEY_WOW64_32KEY, 0);
  }
};

TEST_F(RegistryViewTest, ThirtyTwoBitViewLandsUnderWow6432Node) {
  RegistryKey key;
  // The view is passed together with the access rights, and the cursor keeps it for what it does
  // afterwards.
  ASSERT_EQ(key.OpenPathW(W(L"\\HKLM\\Software\\TolvarineTest\\Views"), 0, kRegAccessFull | kRegView32), kRegCreated);
  EXPECT_EQ(key.View(), kRegView32);
  ASSERT_TRUE(key.WriteText("Bits", "32"));
  key.CloseAll();
  EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, kWowKey, L"Bits", KEY_WOW64_64KEY).status, ERROR_SUCCESS);
  // Nothing may appear under the plain path of the 64-bit view, otherwise the write went to both
  // places or to the wrong one.
  EXPECT_FALSE(KeyThere(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_64KEY));

  // Getting kRegCreated although the 32-bit key exists shows that the two views are separate keys.
  ASSERT_EQ(key.OpenPathW(W(L"\\HKLM\\Software\\TolvarineTest\\Views"), 0, kRegAccessFull | kRegView64), kRegCreated);
  ASSERT_TRUE(key.WriteText("Bits", "64"));
  key.CloseAll();
  Raw real = ReadRaw(HKEY_LOCAL_MACHINE, kKey, L"Bits", KEY_WOW64_64KEY);
  // The literal is split because "\04" would be read as a single octal character. The value is 2
  // digits and the zero, 3 units or 6 bytes.
  EXPECT_EQ(real.bytes, std::string("6\0"
                                    "4\0\0\0",
                                    6));

  // A 32-bit program without view bits sees the 32-bit view.
  ASSERT_EQ(key.OpenPathW(W(L"\\HKLM\\Software\\TolvarineTest\\Views"), kRegOpenExisting, kRegAccessRead), kRegOpened);
  // Both views now hold "Bits" with different texts, so the text tells which one was opened.
  EXPECT_STREQ(key.ReadText("Bits").c_str(), "32");
  key.CloseAll();

  // Deletion keeps to its view.
  EXPECT_EQ(DeleteRegistryPathW(W(L"\\HKLM\\Software\\TolvarineTest\\Views"), 0, kRegView32), kRegDeleted);
  EXPECT_FALSE(KeyThere(HKEY_LOCAL_MACHINE, kWowKey, KEY_WOW64_64KEY));
  // The 64-bit key of the same path must survive the deletion in the 32-bit view.
  EXPECT_TRUE(KeyThere(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_64KEY));
  ASSERT_EQ(key.OpenPathW(W(L"\\HKLM\\Software\\TolvarineTest"), kRegOpenExisting, kRegAccessFull | kRegView64),
            kRegOpened);
  EXPECT_EQ(key.DeleteKey("Views"), kRegDeleted);  // the cursor's own view
  EXPECT_FALSE(KeyThere(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_64KEY));
}

// ---- All users ---------------------------------------------------------------

class AllUsersTest : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kPath = L"Software\\TolvarineTest\\AllUsers";
  void SetUp() override {
    // The tests and the cleaning both go through this list, so it has to be filled before
    // RemoveWritten() is called.
    ASSERT_TRUE(ListUserHivesW(hives_));
    ASSERT_GT(hives_.Count(), 0);
    RemoveWritten();
  }
  void TearDown() override { RemoveWritten(); }
  void RemoveWritten() {
    // A hive that is not loaded has no key under HKEY_USERS, so for it the removal finds nothing
    // and does no harm.
    for (const String& sid : hives_) RemoveTree(HKEY_USERS, Std(sid) + L"\\" + kPath);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TolvarineTest");
  }
  // The hives whose profile is loaded.
  std::vector<std::wstring> Loaded() {
    std::vector<std::wstring> loaded;
    for (const String& sid : hives_) {
      // The system shows a loaded hive as a key below HKEY_USERS named by its SID, so an existing
      // key means a loaded profile.
      if (KeyThere(HKEY_USERS, Std(sid))) loaded.push_back(Std(sid));
    }
    return loaded;
  }
  Array hives_;
};

TEST_F(AllUsersTest, HiveListComesFromTheProfileList) {
  OwnedKey profiles;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", 0,
                          KEY_READ, profiles.Put()),
            ERROR_SUCCESS);
  DWORD count = 0;
  // Asks for the number of subkeys alone. Each profile has one subkey, loaded or not, so the hive
  // list must have the same length.
  RegQueryInfoKeyW(profiles.Get(), nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr);
  profiles.Reset();
  EXPECT_EQ(static_cast<DWORD>(hives_.Count()), count);

  // The HKEY_USERS fallback leaves out .DEFAULT and the _Classes hives.
  Array users;
  ASSERT_TRUE(ListUsersKeyHivesW(users));
  EXPECT_GT(users.Count(), 0);
  for (const String& name : users) {
    EXPECT_FALSE(name.EqualNoCaseW(L".DEFAULT"));
    EXPECT_FALSE(name.EndsWithW(L"_Classes", true));
  }
  Array narrow;
  ASSERT_TRUE(ListUserHives(narrow));
  // The 8-bit variant must list the same number of hives as the wide one used in SetUp.
  EXPECT_EQ(narrow.Count(), hives_.Count());
}

TEST_F(AllUsersTest, WritesReachEveryLoadedHive) {
  std::vector<std::wstring> loaded = Loaded();
  // With no loaded hive the loop below would check nothing and the test would pass without proof.
  ASSERT_FALSE(loaded.empty());
  RegistryValue text;
  text.type = kRegString;
  // Set together with the UTF-16 data. The narrow text in SecondUserTest leaves it unset.
  text.wide = true;
  text.data = W(L"everyone");
  ASSERT_TRUE(AllUsersWriteValueW(W(kPath), W(L"Shared"), text));
  RegistryValue number;
  number.type = kRegDword;
  number.number = 5;
  ASSERT_TRUE(AllUsersWriteValueW(W(kPath), W(L"Count"), number));
  for (const std::wstring& sid : loaded) {
    std::wstring path = sid + L"\\" + kPath;
    // Eight letters and the zero are 9 units, so 18 bytes.
    EXPECT_EQ(ReadRaw(HKEY_USERS, path, L"Shared").bytes, std::string("e\0v\0e\0r\0y\0o\0n\0e\0\0\0", 18)) << 1;
    EXPECT_EQ(ReadRaw(HKEY_USERS, path, L"Count").type, static_cast<DWORD>(REG_DWORD));
  }
  // The current user is one of them.
  EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, kPath, L"Shared").status, ERROR_SUCCESS);
  // .DEFAULT is no user.
  EXPECT_FALSE(KeyThere(HKEY_USERS, std::wstring(L".DEFAULT\\") + kPath));

  // The last argument also removes the key once its last value is gone. The key stays here because
  // "Count" is left, and disappears after the next deletion.
  EXPECT_TRUE(AllUsersDeleteValueW(W(kPath), W(L"Shared"), true));
  EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, kPath, L"Shared").status, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(KeyThere(HKEY_CURRENT_USER, kPath));  // "Count" keeps it
  EXPECT_TRUE(AllUsersDeleteValueW(W(kPath), W(L"Count"), true));
  EXPECT_FALSE(KeyThere(HKEY_CURRENT_USER, kPath));                // became empty: gone
  EXPECT_TRUE(AllUsersDeleteValueW(W(kPath), W(L"Count"), true));  // absent is no failure
}

// Wine has one user; a second profile is made here: one whose hive is
// loaded (a key under HKEY_USERS, which Wine lets a program create) and one
// whose hive is not.
class SecondUserTest : public AllUsersTest {
 protected:
  static constexpr const wchar_t* kLoadedSid = L"S-1-5-21-7-7-7-4242";
  static constexpr const wchar_t* kUnloadedSid = L"S-1-5-21-7-7-7-4343";
  // Ends with a backslash so that a SID can be appended directly.
  static constexpr const wchar_t* kProfiles = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\";
  void SetUp() override {
    for (const wchar_t* sid : {kLoadedSid, kUnloadedSid}) {
      OwnedKey profile;
      ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kProfiles) + sid).c_str(), 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, profile.Put(), nullptr),
                ERROR_SUCCESS);
    }
    OwnedKey hive;
    if (RegCreateKeyExW(HKEY_USERS, kLoadedSid, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, hive.Put(), nullptr) !=
        ERROR_SUCCESS) {
      // Both profile entries have been written by now, so they are taken back before the test is
      // skipped.
      CleanUp();
      GTEST_SKIP() << "no key can be created under HKEY_USERS here";
    }
    hive.Reset();
    // Comes last because it reads the profile list into hives_; run earlier, it would miss the two
    // users made above.
    AllUsersTest::SetUp();
  }
  void TearDown() override {
    // Goes first, as it removes the tests' keys through the list of hives. After that the made-up
    // hive and its profile entries can go.
    AllUsersTest::TearDown();
    CleanUp();
  }
  void CleanUp() {
    RemoveTree(HKEY_USERS, kLoadedSid);
    // A plain deletion is enough, because the profile entries were created without subkeys.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(kProfiles) + kLoadedSid).c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(kProfiles) + kUnloadedSid).c_str());
  }
};

TEST_F(SecondUserTest, WritesReachBothUsersAndSkipUnloadedHives) {
  EXPECT_GE(hives_.IndexOfW(kLoadedSid), 0);
  // The hive list does include the user whose hive is not loaded, so leaving that user out is up
  // to the writing functions.
  EXPECT_GE(hives_.IndexOfW(kUnloadedSid), 0);
  RegistryValue text;
  text.type = kRegString;
  text.data = "both";
  // A hive that is not loaded is passed over without counting as a failure, so the result is still
  // true.
  ASSERT_TRUE(AllUsersWriteValueW(W(kPath), W(L"Who"), text));
  ASSERT_TRUE(AllUsersCreateKeyW(W((std::wstring(kPath) + L"\\Made").c_str())));
  // The comparison stops at the first zero, so the terminator that is part of the stored bytes
  // does not matter.
  EXPECT_STREQ(ReadRawA(HKEY_USERS, std::wstring(kLoadedSid) + L"\\" + kPath, "Who").bytes.c_str(), "both");
  EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, kPath, L"Who").status, ERROR_SUCCESS);
  EXPECT_TRUE(KeyThere(HKEY_USERS, std::wstring(kLoadedSid) + L"\\" + kPath + L"\\Made"));
  EXPECT_FALSE(KeyThere(HKEY_USERS, kUnloadedSid));  // skipped, not created

  EXPECT_TRUE(AllUsersDeleteKeyW(W(kPath)));
  EXPECT_FALSE(KeyThere(HKEY_USERS, std::wstring(kLoadedSid) + L"\\" + kPath));
  EXPECT_FALSE(KeyThere(HKEY_CURRENT_USER, kPath));
}

TEST_F(AllUsersTest, CreateAndDeleteKeyTrees) {
  // Missing keys along the path are created too; neither AllUsers nor Sub exists at this point.
  ASSERT_TRUE(AllUsersCreateKeyW(W((std::wstring(kPath) + L"\\Sub\\Deeper").c_str())));
  for (const std::wstring& sid : Loaded()) {
    EXPECT_TRUE(KeyThere(HKEY_USERS, sid + L"\\" + kPath + L"\\Sub\\Deeper"));
  }
  EXPECT_TRUE(AllUsersDeleteKeyW(W(kPath)));
  for (const std::wstring& sid : Loaded()) EXPECT_FALSE(KeyThere(HKEY_USERS, sid + L"\\" + kPath));
  EXPECT_TRUE(AllUsersDeleteKeyW(W(kPath)));  // absent keys do not count

  // The hives themselves are never emptied.
  ASSERT_TRUE(AllUsersCreateKeyW(W(kPath)));
  // An empty path would mean the root of each user's hive. It is refused, also when written as a
  // lone backslash or as HKAU without a subkey.
  EXPECT_FALSE(AllUsersDeleteKeyW(String()));
  EXPECT_FALSE(AllUsersDeleteKeyW(W(L"\\")));
  EXPECT_EQ(DeleteRegistryPathW(W(L"\\HKAU\\")), kRegDeleteFailed);
  // The key created just before is the proof that none of the refused calls deleted anything from
  // the current user's hive.
  EXPECT_TRUE(KeyThere(HKEY_CURRENT_USER, kPath));

  // The pseudo root through the path-based deletion.
  ASSERT_TRUE(AllUsersCreateKeyW(W(kPath)));
  // Here HKAU works as a root: one call deletes the path for the loaded users and gives a single
  // result.
  EXPECT_EQ(DeleteRegistryPathW(W((std::wstring(L"\\HKAU\\") + kPath).c_str())), kRegDeleted);
  EXPECT_FALSE(KeyThere(HKEY_CURRENT_USER, kPath));
}

}  // namespace
}  // namespace tv
