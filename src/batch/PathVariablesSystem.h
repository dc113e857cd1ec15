// The path variables of this process: values from the running system
// (shell folders, registry, system calls) and from the installation state
// that the installation sequence provides. Windows only.
#pragma once

#include <string>
#include <string_view>

#include "batch/PathVariables.h"
#include "batch/PathVariablesFolders.h"
#include "batch/PathVariablesState.h"

namespace tv {

// The facts of the running Windows. Special folders through
// SHGetSpecialFolderPathW of the run-time function table (absent on systems
// without it: the resolvers go on to the registry and the fallbacks).
class SystemFolderFacts final : public FolderFacts {
 public:
  String SpecialFolderW(int csidl) override;
  String RegistryTextW(RegistryHive hive, const char* key, const char* name) override;
  String WindowsFolderW() override;
  String SystemFolderW() override;
  String TempPathW() override;
  String InstallerPathW() override;
  bool ExpandEnvironmentW(const String& textW, String& out) override;
  bool ExpandEnvironment(const String& text, String& out) override;
  bool IsNtFamily() override;
  bool IsNative64() override;
  int AnsiCodePage() override;
};

// Fills the installation's values at the moment of an expansion.
using PathVariableStateProvider = void (*)(PathVariableState& out);

// Sets the provider (null: every installation value is empty, as in the
// uninstaller) and routes the destinations of file records through the
// 8-bit expansion. Called once, before the first record is read.
void InstallPathVariables(PathVariableStateProvider provider);
// The same with a provider that reads the values from the context it is
// given back (the installation's state, which the sequence owns).
using PathVariableContextProvider = void (*)(const void* context, PathVariableState& out);
void InstallPathVariables(PathVariableContextProvider provider, const void* context);

// The expansion with this process's values.
void ExpandPathVariables(String& text);
void ExpandPathVariablesW(String& textW);
std::string ExpandPathVariablesText(std::string_view text);
// The expanded copy, for hooks that take a text and give one back.
String ExpandedPathVariables(const String& text);
String ExpandedPathVariablesW(const String& textW);

// The current value of one row (system facts and the installation state).
String PathVariableValueW(PathVariable row);
String PathVariableValue(PathVariable row);

// The folder resolvers on their own (UTF-16, and the 8-bit companion in the
// 8-bit path form).
String PathVariableFolderW(PathVariable row);
String PathVariableFolder8(PathVariable row);
String CommonFilesFolderW(bool prefer32Bit);
// On 64-bit Windows the folder Windows gives a 32-bit program
// ("...\Program Files (x86)").
String ProgramFilesFolderW();

}  // namespace tv
