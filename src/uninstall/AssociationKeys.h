// The names an association uses below HKEY_CLASSES_ROOT, shared by the
// installation that writes them and the uninstaller that takes them away.
// Header only: the uninstaller does not link the installer.
#pragma once

namespace tv {

// The extension's subkey listing the classes that can open it.
inline constexpr char kOpenWithProgids[] = "OpenWithProgids";
// The class's subkeys: its icon, its verbs, and a verb's command line.
inline constexpr char kDefaultIconKey[] = "DefaultIcon";
inline constexpr char kShellKey[] = "shell";
inline constexpr char kCommandKey[] = "command";

}  // namespace tv
