#include "batch/PathVariablesSystem.h"

#include <windows.h>

#include "lib/registry/RegistryKey.h"
#include "lib/system/SystemFunctions.h"
#include "lib/system/VersionFacts.h"
#include "lib/text/CodePage.h"
#include "payload/FileRecordExpand.h"

namespace tv {
namespace {

// Calls fill(buffer, size) -> length until the whole text fits; the calls of
// this kind return the needed size (with or without the terminator) when the
// buffer is too small, and 0 on failure.
template <class Fill>
String SizedCall(Fill fill) {
  DWORD size = MAX_PATH + 1;
  for (int attempt = 0; attempt < 4; ++attempt) {
    String out;
    out.SetChars(int32_t(size));
    DWORD length = fill(out.BufferW(), size);
    if (length == 0) return String();
    if (length < size) {
      out.SetChars(int32_t(length));
      return out;
    }
    size = length + 1;
  }
  return String();
}

// Set once by the mode that runs (installation or uninstallation): every
// expansion, wherever in the engine it happens, reads the same values.
PathVariableStateProvider g_stateProvider = nullptr;
PathVariableContextProvider g_contextProvider = nullptr;
const void* g_providerContext = nullptr;

// Builds the resolver for one expansion from the system and the state the
// installation sequence gives at this moment.
struct CurrentValues {
  SystemFolderFacts facts;
  PathVariableState state;
  PathResolver resolver{facts, state};
  CurrentValues() {
    if (g_stateProvider) g_stateProvider(state);
    if (g_contextProvider) g_contextProvider(g_providerContext, state);
  }
};

std::string ExpandRecordDestinationText(std::string_view destination) { return ExpandPathVariablesText(destination); }

}  // namespace

String SystemFolderFacts::SpecialFolderW(int csidl) {
  auto getFolder = SystemFunction<SystemFn::kSHGetSpecialFolderPathW>();
  if (!getFolder) return String();
  WCHAR buffer[MAX_PATH] = {};
  if (!getFolder(nullptr, buffer, csidl, FALSE)) return String();
  buffer[MAX_PATH - 1] = 0;
  return String::Wide(buffer);
}

String SystemFolderFacts::RegistryTextW(RegistryHive hive, const char* key, const char* name) {
  RegistryKey registry;
  HKEY root = hive == RegistryHive::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  if (registry.Open(root, String(key), kRegOpenExisting, kRegAccessRead) == kRegOpenFailed) return String();
  RegistryValue value;
  if (!registry.ReadW(ToUtf16(String(name), kCodePageWindows1252), value) || !value.IsText()) return String();
  // Up to the first zero: a value written with extra terminators reads clean.
  return String::Wide(value.data.w_str());
}

String SystemFolderFacts::WindowsFolderW() {
  return SizedCall([](WCHAR* buffer, DWORD size) { return DWORD(GetWindowsDirectoryW(buffer, size)); });
}

String SystemFolderFacts::SystemFolderW() {
  return SizedCall([](WCHAR* buffer, DWORD size) { return DWORD(GetSystemDirectoryW(buffer, size)); });
}

String SystemFolderFacts::TempPathW() {
  return SizedCall([](WCHAR* buffer, DWORD size) { return GetTempPathW(size, buffer); });
}

String SystemFolderFacts::InstallerPathW() {
  // GetModuleFileNameW returns the size itself (cut) when the buffer is too
  // small, so the buffer grows until there is room to spare.
  for (DWORD size = MAX_PATH + 1; size <= 65536; size *= 4) {
    String out;
    out.SetChars(int32_t(size));
    DWORD length = GetModuleFileNameW(nullptr, out.BufferW(), size);
    if (length == 0) return String();
    if (length < size) {
      out.SetChars(int32_t(length));
      return out;
    }
  }
  return String();
}

bool SystemFolderFacts::ExpandEnvironmentW(const String& textW, String& out) {
  out.SetChars(kEnvironmentExpansionChars + 1);
  DWORD length = ExpandEnvironmentStringsW(textW.w_str(), out.BufferW(), kEnvironmentExpansionChars);
  // The result counts the terminator; one past the buffer means it did not fit.
  if (length == 0 || length > DWORD(kEnvironmentExpansionChars)) {
    out.Clear();
    return false;
  }
  out.SetChars(int32_t(length) - 1);
  return true;
}

bool SystemFolderFacts::ExpandEnvironment(const String& text, String& out) {
  out.SetLength(kEnvironmentExpansionChars + 1);
  DWORD length = ExpandEnvironmentStringsA(text.c_str(), out.Buffer(), kEnvironmentExpansionChars);
  if (length == 0 || length > DWORD(kEnvironmentExpansionChars)) {
    out.Clear();
    return false;
  }
  // The ANSI call reports bytes with the terminator (on some systems twice
  // as many for double-byte code pages): the terminated length is the truth.
  out.SetLength(int32_t(strnlen(out.c_str(), length)));
  return true;
}

bool SystemFolderFacts::IsNtFamily() { return tv::IsNtFamily(CurrentVersionFacts()); }
bool SystemFolderFacts::IsNative64() { return tv::IsNative64(CurrentVersionFacts()); }
int SystemFolderFacts::AnsiCodePage() { return tv::AnsiCodePage(); }

void InstallPathVariables(PathVariableStateProvider provider) {
  g_stateProvider = provider;
  g_contextProvider = nullptr;
  g_providerContext = nullptr;
  SetRecordDestinationHook(&ExpandRecordDestinationText);
}

void InstallPathVariables(PathVariableContextProvider provider, const void* context) {
  g_stateProvider = nullptr;
  g_contextProvider = provider;
  g_providerContext = context;
  SetRecordDestinationHook(&ExpandRecordDestinationText);
}

void ExpandPathVariables(String& text) {
  CurrentValues values;
  ExpandPathVariables(text, values.resolver);
}

void ExpandPathVariablesW(String& textW) {
  CurrentValues values;
  ExpandPathVariablesW(textW, values.resolver);
}

std::string ExpandPathVariablesText(std::string_view text) {
  String expanded(text.data(), int32_t(text.size()));
  ExpandPathVariables(expanded);
  return std::string(expanded.c_str(), size_t(expanded.Length()));
}

String ExpandedPathVariables(const String& text) {
  String copy = text;
  ExpandPathVariables(copy);
  return copy;
}

String ExpandedPathVariablesW(const String& textW) {
  String copy = textW;
  ExpandPathVariablesW(copy);
  return copy;
}

String PathVariableValueW(PathVariable row) {
  CurrentValues values;
  return values.resolver.ValueW(row);
}

String PathVariableValue(PathVariable row) {
  CurrentValues values;
  return values.resolver.Value(row);
}

String PathVariableFolderW(PathVariable row) {
  CurrentValues values;
  return values.resolver.FolderW(row);
}

String PathVariableFolder8(PathVariable row) {
  CurrentValues values;
  return values.resolver.Value(row);
}

String CommonFilesFolderW(bool prefer32Bit) {
  CurrentValues values;
  return values.resolver.CommonFilesW(prefer32Bit);
}

String ProgramFilesFolderW() { return PathVariableFolderW(PathVariable::kProgramsDir); }

}  // namespace tv
