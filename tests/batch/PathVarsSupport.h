// Stand-in values for the path-variable tests: a value source with a table of
// values and an environment, and system facts chosen case by case.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "batch/PathVariables.h"
#include "batch/PathVariablesFolders.h"
#include "lib/text/CodePage.h"
#include "lib/text/String.h"

namespace pathvarstest {

// UTF-16 String of UTF-8 text, and back, for readable cases.
inline tv::String W(const std::string& utf8) {
  return tv::ToUtf16(tv::String(utf8.data(), int32_t(utf8.size())), tv::kCodePageUtf8);
}
inline std::string U8(const tv::String& wide) {
  tv::String out = tv::FromUtf16(wide, tv::kCodePageUtf8);
  return std::string(out.c_str(), size_t(out.Length()));
}
inline std::string Bytes(const tv::String& s) { return std::string(s.c_str(), size_t(s.Length())); }
inline tv::String S(const std::string& bytes) { return tv::String(bytes.data(), int32_t(bytes.size())); }

inline std::string Upper(std::string s) {
  for (char& c : s) c = char(tv::AsciiUpper(static_cast<unsigned char>(c)));
  return s;
}

// What ExpandEnvironmentStrings does with a table of variables: %NAME% of a
// defined name (without regard to case) becomes its value; anything else
// stays as written. Values are UTF-8.
inline std::string ExpandWith(const std::map<std::string, std::string>& env, const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('%', i);
    if (open == std::string::npos) break;
    size_t close = text.find('%', open + 1);
    if (close == std::string::npos) break;
    out += text.substr(i, open - i);
    auto it = env.find(Upper(text.substr(open + 1, close - open - 1)));
    if (it != env.end()) {
      out += it->second;
      i = close + 1;
    } else {
      out += text.substr(open, close - open);
      i = close;
    }
  }
  out += text.substr(i);
  return out;
}

// A value source with a value per row (8-bit bytes; the UTF-16 form is the
// same text read as UTF-8 unless given apart) and an environment.
class TableSource final : public tv::PathValueSource {
 public:
  std::map<tv::PathVariable, std::string> values;
  std::map<tv::PathVariable, std::string> wideValues;  // UTF-8 of the UTF-16 value
  std::map<std::string, std::string> env;              // upper-case names
  bool environmentFails = false;
  std::map<tv::PathVariable, int> asked;
  int ansiExpansions = 0;
  int wideExpansions = 0;

  tv::String Value(tv::PathVariable row) override {
    ++asked[row];
    auto it = values.find(row);
    return it == values.end() ? tv::String() : S(it->second);
  }
  tv::String ValueW(tv::PathVariable row) override {
    ++asked[row];
    auto it = wideValues.find(row);
    if (it != wideValues.end()) return W(it->second);
    auto plain = values.find(row);
    return plain == values.end() ? tv::String() : W(plain->second);
  }
  bool ExpandEnvironment(const tv::String& text, tv::String& out) override {
    ++ansiExpansions;
    if (environmentFails) return false;
    out = S(ExpandWith(env, Bytes(text)));
    return true;
  }
  bool ExpandEnvironmentW(const tv::String& textW, tv::String& out) override {
    ++wideExpansions;
    if (environmentFails) return false;
    out = W(ExpandWith(env, U8(textW)));
    return true;
  }
};

// System facts chosen by a test; everything absent unless set.
class FakeFacts final : public tv::FolderFacts {
 public:
  std::map<int, std::string> special;           // CSIDL -> UTF-8 folder
  std::map<std::string, std::string> registry;  // "HKCU|key|name" -> UTF-8 text
  std::string windows, system, temp, installer;
  std::map<std::string, std::string> env;
  bool environmentFails = false;
  bool nt = true;
  bool native64 = false;

  static std::string Key(tv::RegistryHive hive, const char* key, const char* name) {
    return std::string(hive == tv::RegistryHive::kCurrentUser ? "HKCU|" : "HKLM|") + key + "|" + name;
  }
  void SetShell(tv::RegistryHive hive, const char* name, const std::string& value) {
    registry[Key(hive, tv::kShellFoldersKey, name)] = value;
  }
  void SetCurrentVersion(const char* name, const std::string& value) {
    registry[Key(tv::RegistryHive::kLocalMachine, tv::kCurrentVersionKey, name)] = value;
  }

  tv::String SpecialFolderW(int csidl) override {
    auto it = special.find(csidl);
    return it == special.end() ? tv::String() : W(it->second);
  }
  tv::String RegistryTextW(tv::RegistryHive hive, const char* key, const char* name) override {
    auto it = registry.find(Key(hive, key, name));
    return it == registry.end() ? tv::String() : W(it->second);
  }
  tv::String WindowsFolderW() override { return W(windows); }
  tv::String SystemFolderW() override { return W(system); }
  tv::String TempPathW() override { return W(temp); }
  tv::String InstallerPathW() override { return W(installer); }
  bool ExpandEnvironmentW(const tv::String& textW, tv::String& out) override {
    if (environmentFails) return false;
    out = W(ExpandWith(env, U8(textW)));
    return true;
  }
  bool ExpandEnvironment(const tv::String& text, tv::String& out) override {
    if (environmentFails) return false;
    out = S(ExpandWith(env, Bytes(text)));
    return true;
  }
  bool IsNtFamily() override { return nt; }
  bool IsNative64() override { return native64; }
  int AnsiCodePage() override { return tv::kCodePageWindows1252; }
};

}  // namespace pathvarstest
