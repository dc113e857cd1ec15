// The background window itself under Wine: created over the work area with
// its caption, painted (gradient, plain colour, picture, title and shadow)
// into a memory bitmap through WM_PRINTCLIENT, and the uninstaller's window
// made from values in the real registry of the test prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineState.h"
#include "lib/file/WholeFile.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/Owned.h"
#include "uninstall/UninstallKeyNames.h"
#include "wizard/BackgroundStored.h"
#include "wizard/BackgroundWindow.h"
#include "wizard/LanguageChoice.h"

namespace tv {
namespace {

String Wide(const wchar_t* text) { return String::Wide(reinterpret_cast<const WChar*>(text)); }

std::wstring Caption(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// A memory picture of the window's client area, painted by the window.
class Snapshot {
 public:
  explicit Snapshot(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    width = client.right;
    height = client.bottom;
    {
      const WindowDc screen(nullptr);
      dc_.Reset(CreateCompatibleDC(screen.Get()));
      bitmap_.Reset(CreateCompatibleBitmap(screen.Get(), width, height));
    }
    previous_ = SelectObject(dc_.Get(), bitmap_.Get());
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_.Get()), PRF_CLIENT | PRF_ERASEBKGND);
  }
  // The bitmap is selected out before its owner deletes it.
  ~Snapshot() { SelectObject(dc_.Get(), previous_); }
  COLORREF At(int x, int y) const { return GetPixel(dc_.Get(), x, y); }

  // Bounding box of the pixels that pass the test; empty when none do.
  template <class Test>
  RECT Box(const RECT& within, Test test) const {
    RECT box = {INT32_MAX, INT32_MAX, -1, -1};
    for (int y = within.top; y < within.bottom; ++y) {
      for (int x = within.left; x < within.right; ++x) {
        if (!test(At(x, y))) continue;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x);
        box.bottom = std::max<LONG>(box.bottom, y);
      }
    }
    return box;
  }

  int width = 0;
  int height = 0;

 private:
  OwnedMemoryDc dc_;
  OwnedGdiObject<HBITMAP> bitmap_;
  HGDIOBJ previous_ = nullptr;
};

bool Near(COLORREF a, COLORREF b, int tolerance = 8) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// A 2 x 2 picture of 8 bits per pixel: palette 0 red, 1 blue; pixels 0 1 / 1 0.
std::vector<uint8_t> CheckerFile() {
  std::vector<uint8_t> b(14 + 40 + 8 + 8, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<uint32_t>(b.size()));
  put(10, 14 + 40 + 8);
  put(14, 40);
  put(18, 2);
  put(22, 2);
  b[26] = 1;
  b[28] = 8;
  put(46, 2);
  b[54 + 2] = 0xFF;  // entry 0: red (blue, green, red, 0)
  b[58 + 0] = 0xFF;  // entry 1: blue
  b[62] = 0;
  b[63] = 1;
  b[66] = 1;
  b[67] = 0;
  return b;
}

class BackgroundWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (window && IsWindow(window)) DestroyWindow(window);
    Engine().backgroundWindow = nullptr;
  }
  HWND Create(const BackgroundSettings& s, bool minimized = false) {
    UseStoredBackground(background, s);
    window = CreateBackgroundWindow(background, GetModuleHandleW(nullptr), nullptr, minimized, nullptr, nullptr);
    Engine().backgroundWindow = window;
    return window;
  }
  static BackgroundSettings Plain(uint32_t colour) {
    BackgroundSettings s;
    s.taskbarText = "Hello Setup";
    s.monoColour = true;
    s.topColour = colour;
    return s;
  }
  Background background;
  HWND window = nullptr;
};

TEST_F(BackgroundWindowTest, CoversTheWorkAreaWithItsCaptionAndClass) {
  BackgroundSettings s = Plain(RGB(10, 20, 30));
  s.taskbarText = "Hello \xE9 Setup";  // code page 1252: e acute
  ASSERT_TRUE(Create(s));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindowUnicode(window));
  EXPECT_FALSE(IsIconic(window));
  EXPECT_EQ(Caption(window), L"Hello \u00E9 Setup");
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  EXPECT_STREQ(className, L"SEA Window Class");
  RECT work, rect;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  GetWindowRect(window, &rect);
  EXPECT_TRUE(EqualRect(&work, &rect)) << rect.right << "x" << rect.bottom;
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & WS_POPUP, static_cast<LONG>(WS_POPUP));
  EXPECT_EQ(background.window, window);
}

TEST_F(BackgroundWindowTest, FullScreenAndMinimizedStart) {
  background.fullScreen = true;
  ASSERT_TRUE(Create(Plain(0), true));
  EXPECT_TRUE(IsIconic(window));
  WINDOWPLACEMENT place = {};
  place.length = sizeof(place);
  GetWindowPlacement(window, &place);
  EXPECT_EQ(place.rcNormalPosition.right - place.rcNormalPosition.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(place.rcNormalPosition.bottom - place.rcNormalPosition.top, GetSystemMetrics(SM_CYSCREEN));
}

// Each window paints the record it was created with, and lets it go when it
// is destroyed: nothing of it is the process's.
TEST_F(BackgroundWindowTest, EachWindowPaintsTheStateItWasGiven) {
  ASSERT_TRUE(Create(Plain(RGB(10, 20, 30))));
  Background other;
  UseStoredBackground(other, Plain(RGB(200, 100, 50)));
  HWND second = CreateBackgroundWindow(other, GetModuleHandleW(nullptr), nullptr, false, nullptr, nullptr);
  ASSERT_TRUE(second);
  EXPECT_EQ(other.window, second);
  EXPECT_EQ(Snapshot(window).At(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(Snapshot(second).At(0, 0), RGB(200, 100, 50));
  UseStoredBackground(background, Plain(RGB(1, 2, 3)));
  EXPECT_EQ(Snapshot(window).At(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(Snapshot(second).At(0, 0), RGB(200, 100, 50));
  DestroyWindow(second);
  EXPECT_EQ(other.window, nullptr);
  // Repainting a record whose window is gone does nothing.
  RepaintBackground(other);
}

// The installer's window is made before the script's picture field is read:
// the picture is taken once the field is there, and only once.
TEST_F(BackgroundWindowTest, ScriptBackgroundTakesItsPictureOnceTheFieldIsRead) {
  Settings script;
  script.SetScriptOption(ScriptOption::kBackgroundPicture, true);
  UseScriptBackground(background, script);
  CurrentBackgroundSettings(background);
  EXPECT_FALSE(background.picture.IsLoaded());
  const std::vector<uint8_t> file = CheckerFile();
  script.BackgroundPicture = String(reinterpret_cast<const char*>(file.data()), static_cast<int32_t>(file.size()));
  CurrentBackgroundSettings(background);
  ASSERT_TRUE(background.picture.IsLoaded());
  EXPECT_EQ(background.picture.width, 2);
  background.picture = BackgroundPicture();
  CurrentBackgroundSettings(background);
  EXPECT_FALSE(background.picture.IsLoaded());
}

TEST_F(BackgroundWindowTest, GradientRunsFromTopColourToBottomColourOrOneColour) {
  BackgroundSettings s = Plain(RGB(0, 0, 255));
  s.monoColour = false;
  s.bottomColour = RGB(255, 0, 0);
  ASSERT_TRUE(Create(s));
  {
    Snapshot shot(window);
    EXPECT_TRUE(Near(shot.At(shot.width / 2, 0), RGB(0, 0, 255))) << std::hex << shot.At(shot.width / 2, 0);
    EXPECT_TRUE(Near(shot.At(shot.width / 2, shot.height - 1), RGB(255, 0, 0)));
    const COLORREF middle = shot.At(shot.width / 2, shot.height / 2);
    EXPECT_TRUE(Near(middle, RGB(128, 0, 128), 12)) << std::hex << middle;
  }
  UseStoredBackground(background, Plain(RGB(40, 50, 60)));
  Snapshot shot(window);
  EXPECT_EQ(shot.At(0, 0), RGB(40, 50, 60));
  EXPECT_EQ(shot.At(shot.width - 1, shot.height - 1), RGB(40, 50, 60));
  EXPECT_FALSE(background.gradientFailed);
}

TEST_F(BackgroundWindowTest, PictureIsStretchedTiledOrDrawnTransparently) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"tv_background_picture";
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> file = CheckerFile();
  const std::string in = (folder / "in.bmp").string(), out = (folder / "out.bmp").string();
  ASSERT_EQ(WriteWholeFile(in.c_str(), file.data(), static_cast<int32_t>(file.size())), 0);
  ASSERT_TRUE(LoadBackgroundPicture(background, in.c_str()));
  ASSERT_TRUE(SaveBackgroundPicture(background, out.c_str()));
  String saved;
  ASSERT_EQ(ReadWholeFile(out.c_str(), saved), 0);
  EXPECT_TRUE(saved.Equal(file.data(), static_cast<int32_t>(file.size())));

  BackgroundSettings s = Plain(RGB(0, 255, 0));
  s.bitmapSize = 50;
  s.stretchMode = 0;
  ASSERT_TRUE(Create(s));
  {
    // The middle half: outside it the background, inside the four squares
    // (bottom-up rows: the top-left square is pixel 1 0 of the last row).
    Snapshot shot(window);
    const int w = shot.width, h = shot.height;
    EXPECT_EQ(shot.At(w / 4 - 3, h / 2), RGB(0, 255, 0));
    EXPECT_EQ(shot.At(w * 3 / 4 + 3, h / 2), RGB(0, 255, 0));
    EXPECT_EQ(shot.At(w / 4 + 3, h / 4 + 3), RGB(0, 0, 255));
    EXPECT_EQ(shot.At(w * 3 / 4 - 3, h / 4 + 3), RGB(255, 0, 0));
    EXPECT_EQ(shot.At(w / 4 + 3, h * 3 / 4 - 3), RGB(255, 0, 0));
  }
  // Palette index 0 (red) transparent: the background shows through it.
  s.bitmapTpi = 0;
  UseStoredBackground(background, s);
  {
    Snapshot shot(window);
    const int w = shot.width, h = shot.height;
    EXPECT_EQ(shot.At(w / 4 + 3, h / 4 + 3), RGB(0, 0, 255));
    EXPECT_EQ(shot.At(w * 3 / 4 - 3, h / 4 + 3), RGB(0, 255, 0));
  }
  // The palette is restored after the transparent drawing.
  EXPECT_TRUE(SaveBackgroundPicture(background, out.c_str()));
  ASSERT_EQ(ReadWholeFile(out.c_str(), saved), 0);
  EXPECT_TRUE(saved.Equal(file.data(), static_cast<int32_t>(file.size())));
  // Tiles at natural size from the top-left corner.
  s.bitmapTpi = -1;
  s.stretchMode = 3;
  UseStoredBackground(background, s);
  {
    Snapshot shot(window);
    EXPECT_EQ(shot.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(shot.At(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(shot.At(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(shot.At(3, 1), RGB(0, 0, 255));
  }
  // A file that is no bitmap leaves no picture.
  const char text[] = "not a bitmap";
  ASSERT_EQ(WriteWholeFile(in.c_str(), text, sizeof text), 0);
  EXPECT_FALSE(LoadBackgroundPicture(background, in.c_str()));
  EXPECT_FALSE(background.picture.IsLoaded());
  EXPECT_FALSE(LoadBackgroundPicture(background, (folder / "missing.bmp").string().c_str()));
  std::filesystem::remove_all(folder);
}

TEST_F(BackgroundWindowTest, TitleAtBottomCentreWithItsShadowTwoPixelsRightAndDown) {
  BackgroundSettings s = Plain(RGB(255, 255, 255));
  s.displayTitleW = Wide(L"HHHH");
  s.titlePosition = 5;
  s.titleShadow = 2;
  s.titleColour = RGB(0, 200, 0);
  s.titleFont = "Arial";
  ASSERT_TRUE(Create(s));
  Snapshot shot(window);
  const RECT all = {0, 0, shot.width, shot.height};
  const RECT title = shot.Box(all, [](COLORREF c) { return Near(c, RGB(0, 200, 0), 30); });
  const RECT shadow = shot.Box(all, [](COLORREF c) { return Near(c, RGB(0, 0, 0), 40); });
  ASSERT_GE(title.right, 0) << "no title pixels";
  ASSERT_GE(shadow.right, 0) << "no shadow pixels";
  EXPECT_NEAR(shadow.right, title.right + 2, 1);
  EXPECT_NEAR(shadow.bottom, title.bottom + 2, 1);
  // Centred in the width less the margins and the shadow, in the lower part.
  EXPECT_NEAR((title.left + title.right) / 2, shot.width / 2 - 2, 4);
  EXPECT_GT(title.top, shot.height * 3 / 4);
  EXPECT_LT(title.bottom, shot.height);
  // Nothing is drawn at the top.
  const RECT top = {0, 0, shot.width, shot.height / 4};
  EXPECT_LT(shot.Box(top, [](COLORREF c) { return c != RGB(255, 255, 255); }).right, 0);
}

TEST_F(BackgroundWindowTest, CopyrightAtTopRightAndAnEmptyTitleDrawsNothing) {
  BackgroundSettings s = Plain(RGB(255, 255, 255));
  s.titlePosition = 2;  // no title text and no language table: empty
  s.copyrightTextW = Wide(L"(c) Maker\r\nLine two");
  s.copyrightPosition = 3;
  s.copyrightColour = RGB(200, 0, 0);
  s.copyrightSize = 1.0;
  s.copyrightFont = "Verdana, Arial";
  ASSERT_TRUE(Create(s));
  Snapshot shot(window);
  const RECT all = {0, 0, shot.width, shot.height};
  const RECT text = shot.Box(all, [](COLORREF c) { return Near(c, RGB(200, 0, 0), 30); });
  ASSERT_GE(text.right, 0);
  EXPECT_GT(text.left, shot.width / 2);
  EXPECT_LT(text.bottom, shot.height / 4);
  EXPECT_GE(text.right, shot.width - shot.width / 200 - 12);
  // Two lines: taller than one 16-point line (21 pixels at 96 dpi).
  EXPECT_GT(text.bottom - text.top, 21);
}

TEST_F(BackgroundWindowTest, LanguageChoiceSetsTheTitleUnlessTheScriptKeepsIt) {
  Settings& script = Engine().settings;
  const Settings saved = script;
  script.Languages = LanguageTable();
  script.Languages.Names.Emplace(Wide(L"English"));
  script.Languages.Names.Emplace(Wide(L"Deutsch"));
  script.Languages.Texts.SetCount(1);
  script.Languages.Texts[0].Emplace(Wide(L"Hello"));
  script.Languages.Texts[0].Emplace(Wide(L"Hallo"));
  script.CurrentLanguage = 0;
  auto* previousText = Engine().languageText;
  Engine().languageText = [](int n) {
    return LanguageText(Engine().settings.Languages, n, Engine().settings.CurrentLanguage);
  };
  ASSERT_TRUE(Create(Plain(0)));
  // Without a title of its own the background shows text 0.
  EXPECT_TRUE(BackgroundTitleW(background).Equal(Wide(L"Hello")));
  SetCurrentLanguage(script, 1, background);
  EXPECT_EQ(script.CurrentLanguage, 1);
  EXPECT_TRUE(BackgroundTitleW(background).Equal(Wide(L"Hallo")));
  SetCurrentLanguage(script, 5, background);  // not a language of the table
  EXPECT_EQ(script.CurrentLanguage, 1);
  script.SetScriptOption(ScriptOption::kKeepBackgroundTitle, true);
  SetCurrentLanguage(script, 0, background);
  EXPECT_EQ(script.CurrentLanguage, 0);
  EXPECT_TRUE(BackgroundTitleW(background).Equal(Wide(L"Hallo")));
  Engine().languageText = previousText;
  script = saved;
}

TEST_F(BackgroundWindowTest, UninstallerWindowFromTheStoredValues) {
  const String name("TvBackgroundWindowTest");
  String keyPath(kUninstallRootPath);
  keyPath.Append("\\");
  keyPath.Append(name);
  {
    RegistryKey key;
    ASSERT_NE(key.Open(HKEY_LOCAL_MACHINE, keyPath, 0, kRegAccessFull | kRegView32), kRegOpenFailed);
    key.WriteText(uninstallkey::kTaskbarText, "Removing Hello");
    key.WriteInteger(uninstallkey::kTopColor, RGB(1, 2, 3));
    key.WriteInteger(uninstallkey::kMonoColor, 1);
    key.WriteInteger(uninstallkey::kBitmapSize, 100);
    key.WriteInteger(uninstallkey::kStretchMode, 0);
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"tv_background_uninstall";
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> file = CheckerFile();
  const std::string picture = (folder / "Installer Background.BMP").string();
  ASSERT_EQ(WriteWholeFile(picture.c_str(), file.data(), static_cast<int32_t>(file.size())), 0);
  Engine().commandLine.uninstallProductName = name.c_str();
  const uint64_t pictureOption = uint64_t{1} << ScriptOption::kBackgroundPicture;
  const String dataFolder(folder.string().c_str());

  // Script option 29: no window.
  EXPECT_EQ(CreateUninstallerBackgroundWindow(
                Engine(), background, pictureOption | uint64_t{1} << ScriptOption::kNoBackgroundWindow, dataFolder),
            nullptr);
  window = CreateUninstallerBackgroundWindow(Engine(), background, pictureOption, dataFolder);
  ASSERT_TRUE(window);
  EXPECT_EQ(Engine().backgroundWindow, window);
  EXPECT_EQ(background.window, window);
  EXPECT_EQ(Caption(window), L"Removing Hello");
  EXPECT_TRUE(background.picture.IsLoaded());
  const BackgroundSettings s = CurrentBackgroundSettings(background);
  EXPECT_EQ(s.topColour, static_cast<uint32_t>(RGB(1, 2, 3)));
  EXPECT_TRUE(s.monoColour);
  EXPECT_EQ(s.bitmapSize, 100u);
  {
    Snapshot shot(window);
    EXPECT_EQ(shot.At(3, 3), RGB(0, 0, 255));
  }

  RegistryKey root;
  root.Open(HKEY_LOCAL_MACHINE, String(kUninstallRootPath), kRegOpenExisting, kRegAccessFull | kRegView32);
  root.DeleteKey(name);
  Engine().commandLine.uninstallProductName.clear();
  std::filesystem::remove_all(folder);
}

// A failed gradient turns the plain colour on for the rest of the window's
// run.
TEST_F(BackgroundWindowTest, AFailedGradientLeavesThePlainColourForTheRestOfTheRun) {
  BackgroundSettings s = Plain(RGB(0, 0, 255));
  s.monoColour = false;
  s.bottomColour = RGB(255, 0, 0);
  ASSERT_TRUE(Create(s));
  ASSERT_FALSE(background.gradientFailed);
  // A device context that does not exist: the gradient cannot be drawn.
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(reinterpret_cast<HDC>(0x7654)), PRF_CLIENT);
  EXPECT_TRUE(background.gradientFailed);
  Snapshot shot(window);
  EXPECT_EQ(shot.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(shot.At(0, shot.height - 1), RGB(0, 0, 255));
}

}  // namespace
}  // namespace tv
