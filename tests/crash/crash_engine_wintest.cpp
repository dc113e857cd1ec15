// The engine carries the crash report's dialog among its own resources (the
// probe program compiles the same template; this checks the engine's copy).
#include <gtest/gtest.h>

#include <windows.h>

#include "lib/system/Owned.h"

namespace {

TEST(EngineCrashDialogTest, ExceptionDlgIsInTheEngine) {
  const tv::OwnedModule module(LoadLibraryExW(L"" TV_ENGINE_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(module);
  const HMODULE engine = module.Get();
  HRSRC dialog = FindResourceW(engine, L"ExceptionDlg", reinterpret_cast<LPCWSTR>(RT_DIALOG));
  ASSERT_NE(dialog, nullptr);
  // A DIALOGEX template: version 1, signature 0xFFFF, then help id, styles,
  // the control count and the position and size in dialog units.
  const auto* words = static_cast<const WORD*>(LockResource(LoadResource(engine, dialog)));
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words[0], 1);
  EXPECT_EQ(words[1], 0xFFFF);
  EXPECT_EQ(words[8], 10);    // controls
  EXPECT_EQ(words[11], 279);  // width
  EXPECT_EQ(words[12], 242);  // height
}

}  // namespace
