/*
 * Brings up the uninstaller's background window from what the registry holds for the product. The
 * registry key is wrapped as a value source for BackgroundFromStored, and the resulting settings
 * and the picture go into the caller's Background before the window is created from it. That
 * record must outlive the window.
 */
#include "wizard/BackgroundStored.h"

#include "lib/file/PathEncoding.h"
#include "lib/registry/RegistryKey.h"
#include "uninstall/UninstallKeyNames.h"

namespace tv {

namespace {

// Holds only a reference, so the key must outlive it. Each lookup fails on a key that is not open,
// which turns a missing registration into default settings.
class RegistryBackgroundValues final : public StoredBackgroundValues {
 public:
  explicit RegistryBackgroundValues(RegistryKey& key) : key_(key) {}

  bool Number(const char* name, uint32_t& out) override {
    RegistryValue value;
    if (!key_.IsOpen() || !key_.Read(name, value) || !value.IsInteger()) return false;
    out = value.number;
    return true;
  }
  bool Text(const char* name, String& out) override {
    RegistryValue value;
    if (!key_.IsOpen() || !key_.Read(name, value) || !value.IsText()) return false;
    out = value.ToText();
    return true;
  }
  bool TextW(const char* name, String& outW) override {
    RegistryValue value;
    // The value names are ASCII.
    String nameW;
    // Through unsigned char, so that a byte above 127 would not be sign-extended.
    for (const char* p = name; *p; ++p) nameW.AppendW(static_cast<WChar>(static_cast<unsigned char>(*p)));
    if (!key_.IsOpen() || !key_.ReadW(nameW, value) || !value.IsText()) return false;
    outW = value.ToTextW();
    return true;
  }

 private:
  RegistryKey& key_;
};

}  // namespace

HWND CreateUninstallerBackgroundWindow(EngineState& engine, Background& background, uint64_t scriptOptions,
                                       const String& dataFolder) {
  // Leaves before anything is read, so the background record and the engine's window handle stay
  // unchanged.
  if ((scriptOptions >> ScriptOption::kNoBackgroundWindow) & 1) return nullptr;
  String keyPath(kUninstallRootPath);
  keyPath.Append("\\");
  keyPath.Append(engine.commandLine.uninstallProductName.c_str());
  RegistryKey key;
  key.Open(HKEY_LOCAL_MACHINE, keyPath, kRegOpenExisting, kRegAccessRead | kRegView32);
  RegistryBackgroundValues values(key);
  const SystemColours colours{GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
  UseStoredBackground(background, BackgroundFromStored(values, scriptOptions, colours));
  if ((scriptOptions >> ScriptOption::kBackgroundPicture) & 1) {
    // The result is not needed: a failed load leaves no picture, and the window still appears with
    // its colours and texts.
    LoadBackgroundPicture(background, PathJoin(dataFolder, kBackgroundPictureFileName));
  }
  HWND window = CreateBackgroundWindow(background, GetModuleHandleW(nullptr), nullptr,
                                       engine.commandLine.minimizedStart, engine.largeIcon, engine.smallIcon);
  engine.backgroundWindow = window;
  return window;
}

}  // namespace tv
