// The libraries that engine.exe names in its import tables. The loader
// resolves them before the engine's first instruction runs, through the
// search order that starts with the folder of setup.exe (a download folder),
// except for the system's known DLLs, which always come from the system
// folder. Every other library is loaded at run time from the system folder.
//
// The image is read as bytes, so the check runs on the host as well as under
// Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/Paths.h"

namespace {

// The known DLLs of every Windows from 7 to 11, lower case (ntdll.dll is
// mapped into every process by the kernel before any search). Later systems
// added more (combase, gdiplus, shcore), which Windows 7 would look for beside
// the program.
const std::set<std::string> kKnownLibraries = {
    "advapi32.dll", "clbcatq.dll",  "comdlg32.dll", "difxapi.dll", "gdi32.dll",    "imagehlp.dll",
    "imm32.dll",    "kernel32.dll", "msctf.dll",    "msvcrt.dll",  "normaliz.dll", "nsi.dll",
    "ntdll.dll",    "ole32.dll",    "oleaut32.dll", "psapi.dll",   "rpcrt4.dll",   "sechost.dll",
    "shell32.dll",  "shlwapi.dll",  "user32.dll",   "wldap32.dll", "ws2_32.dll",
};

struct PeImage {
  std::vector<uint8_t> bytes;
  struct Section {
    uint32_t virtualAddress = 0, virtualSize = 0, rawOffset = 0, rawSize = 0;
  };
  std::vector<Section> sections;
  uint32_t importRva = 0;
  uint32_t delayImportRva = 0;

  uint32_t U16(size_t at) const { return at + 2 <= bytes.size() ? bytes[at] | bytes[at + 1] << 8 : 0; }
  uint32_t U32(size_t at) const { return at + 4 <= bytes.size() ? U16(at) | U16(at + 2) << 16 : 0; }

  // The file offset of an address of the loaded image; 0 when no section
  // holds it.
  size_t Offset(uint32_t rva) const {
    for (const Section& s : sections) {
      const uint32_t size = std::max(s.virtualSize, s.rawSize);
      if (rva >= s.virtualAddress && rva - s.virtualAddress < size && rva - s.virtualAddress < s.rawSize) {
        return s.rawOffset + (rva - s.virtualAddress);
      }
    }
    return 0;
  }

  std::string Text(uint32_t rva) const {
    std::string out;
    for (size_t at = Offset(rva); at && at < bytes.size() && bytes[at] && out.size() < 256; ++at) {
      out += static_cast<char>(bytes[at]);
    }
    return out;
  }
};

// Reads the headers; false for anything that is not a PE32 image.
bool ReadImage(const std::string& path, PeImage& image) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  image.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (image.U16(0) != 0x5A4D) return false;  // "MZ"
  const size_t pe = image.U32(0x3C);
  if (image.U32(pe) != 0x00004550) return false;  // "PE\0\0"
  const uint32_t sectionCount = image.U16(pe + 6);
  const uint32_t optionalSize = image.U16(pe + 20);
  const size_t optional = pe + 24;
  if (image.U16(optional) != 0x10B) return false;  // PE32: the engine is a 32-bit program
  const size_t directories = optional + 96;
  image.importRva = image.U32(directories + 1 * 8);
  image.delayImportRva = image.U32(directories + 13 * 8);
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const size_t at = optional + optionalSize + i * 40;
    image.sections.push_back({image.U32(at + 12), image.U32(at + 8), image.U32(at + 20), image.U32(at + 16)});
  }
  return true;
}

// The library names of the import table and of the delay-load table.
std::vector<std::string> ImportedLibraries(const PeImage& image) {
  std::vector<std::string> names;
  if (size_t at = image.importRva ? image.Offset(image.importRva) : 0) {
    // 20-byte descriptors up to an all-zero one; the name's address is the fourth field.
    for (; at + 20 <= image.bytes.size() && image.U32(at + 12) != 0; at += 20) {
      names.push_back(image.Text(image.U32(at + 12)));
    }
  }
  if (size_t at = image.delayImportRva ? image.Offset(image.delayImportRva) : 0) {
    // 32-byte descriptors; the name's address is the second field.
    for (; at + 32 <= image.bytes.size() && image.U32(at + 4) != 0; at += 32) {
      names.push_back(image.Text(image.U32(at + 4)));
    }
  }
  return names;
}

std::string Lower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

TEST(EngineImports, OnlyKnownSystemLibrariesAreImported) {
#ifdef _WIN32
  const std::string path = tvtest::HostPath(TV_ENGINE_EXE);
#else
  // The Win32 build's engine beside this tree, when both were built.
  const std::string path = TV_ENGINE_EXE;
  if (!std::ifstream(path)) GTEST_SKIP() << path << " is not built";
#endif
  PeImage image;
  ASSERT_TRUE(ReadImage(path, image)) << path;
  const std::vector<std::string> names = ImportedLibraries(image);
  // A reader that found nothing would pass the check below without reading.
  ASSERT_NE(std::find_if(names.begin(), names.end(), [](const std::string& n) { return Lower(n) == "kernel32.dll"; }),
            names.end());
  for (const std::string& name : names) {
    EXPECT_TRUE(kKnownLibraries.count(Lower(name))) << name << " would be looked for beside setup.exe first";
  }
}

// The link map's list of archive members taken in, each line
// "/path/libname.a(member.o)" with the reference that pulled it on the next.
std::vector<std::string> LinkedMembers(const std::string& map) {
  std::ifstream in(map);
  std::vector<std::string> members;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Discarded input sections", 0) == 0 || line.rfind("Memory Configuration", 0) == 0) break;
    const size_t open = line.find(".a(");
    if (open != std::string::npos && line[0] != ' ') members.push_back(line.substr(0, line.find(')', open) + 1));
  }
  return members;
}

TEST(EngineImports, NoThreadLibraryIsLinkedIn) {
#ifdef _WIN32
  const std::string map = tvtest::HostPath(TV_ENGINE_MAP);
#else
  const std::string map = TV_ENGINE_MAP;
  if (!std::ifstream(map)) GTEST_SKIP() << map << " is not built";
#endif
  const std::vector<std::string> members = LinkedMembers(map);
  // The C++ library is always there: a reader that found nothing fails here.
  ASSERT_NE(std::find_if(members.begin(), members.end(),
                         [](const std::string& m) { return m.find("libstdc++.a(") != std::string::npos; }),
            members.end())
      << map;
  for (const std::string& member : members) {
    EXPECT_EQ(member.find("pthread"), std::string::npos) << member << " is in the engine";
  }
}

}  // namespace
