// tolvarine winget setup.exe: the package manifests of the winget format for a
// built setup, with its SHA-256 and the engine's quiet-mode exit codes.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ArchiveCommand.h"
#include "AtomicFile.h"
#include "Commands.h"
#include "RecordText.h"
#include "Sha256.h"
#include "SetupFile.h"
#include "WingetManifest.h"

namespace tv {

namespace {

constexpr char kWingetHelp[] =
    "usage: tolvarine winget setup.exe [--id Publisher.Product] [--url URL] [--license TEXT] [-o DIR]\n"
    "\n"
    "Writes the three manifest files of the winget format (1.6.0) for a built setup into DIR\n"
    "(default: the current folder): ID.yaml, ID.locale.en-US.yaml and ID.installer.yaml.\n"
    "The installer manifest names the type exe, architecture x86, scope machine, the\n"
    "switches /q (silent), /a (with progress), /d:\"<INSTALLPATH>\" and /log:\"<LOGPATH>\",\n"
    "the exit codes of the engine's quiet mode, the uninstall key name as ProductCode and\n"
    "the setup's SHA-256.\n"
    "\n"
    "  --id ID        the package identifier (default: publisher and product name, each\n"
    "                 without blanks or dots, joined by a dot)\n"
    "  --url URL      where the setup will be downloaded from (http or https; default: a\n"
    "                 placeholder under example.invalid, to be replaced before publishing)\n"
    "  --license TEXT the licence (default: the first line of the first licence text, or\n"
    "                 \"Proprietary\")\n";

// The licence text's first line with something on it, as the licence's name.
std::string LicenceName(const Settings& settings) {
  // Only the first licence text is looked at. The fallback at the end serves both a setup without
  // licence texts and a first text made of nothing but blanks and line breaks.
  if (settings.LicenceTexts.Count() > 0) {
    const std::string text = Utf8FromCp1252(std::string_view(settings.LicenceTexts[0].c_str(),
                                                             static_cast<size_t>(settings.LicenceTexts[0].Length())));
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      const size_t first = line.find_first_not_of(" \t");
      if (first != std::string::npos) {
        // For "  MIT " first is 2 and the last non-blank is at 4, so the length is 4 - 2 + 1 = 3
        // and "MIT" remains.
        line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
        return line.size() > 512 ? line.substr(0, 512) : line;
      }
      // Steps over one line break character. A CR LF pair therefore yields an extra empty line
      // between the two, which the test above skips like any blank line.
      start = end + 1;
    }
  }
  return "Proprietary";
}

// The setup's texts are in code page 1252 and the manifests are written in UTF-8, so settings pass
// through here before they become facts.
std::string Utf8(const String& cp1252) {
  return Utf8FromCp1252(std::string_view(cp1252.c_str(), static_cast<size_t>(cp1252.Length())));
}

bool IsHttpUrl(const std::string& url) {
  const auto startsWithNoCase = [&url](const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
      // tolower is undefined for negative values other than EOF, hence the cast for bytes from
      // 0x80 up.
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return startsWithNoCase("http://") || startsWithNoCase("https://");
}

}  // namespace

// Works in three stages: the arguments, the facts from the setup, then the three files. Every
// check on the input comes before the first file is opened, so a refused setup, identifier or URL
// writes nothing.
int RunWinget(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kWingetHelp, stdout);
    return kCommandOk;
  }
  std::string path, identifier, url, license, outDir = ".";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given as the last argument has no value, matches no branch and ends in the usage
    // text. A value is taken as it stands, even if it begins with '-'.
    const bool hasValue = i + 1 < argc;
    if (arg == "--id" && hasValue) {
      identifier = argv[++i];
    } else if (arg == "--url" && hasValue) {
      url = argv[++i];
    } else if (arg == "--license" && hasValue) {
      license = argv[++i];
    } else if (arg == "-o" && hasValue) {
      // Arguments can come in any order and a repeated option keeps its last value, but a second
      // setup path falls through to the usage text.
      outDir = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && path.empty()) {
      path = arg;
    } else {
      std::fputs(kWingetHelp, stderr);
      return kCommandFailed;
    }
  }
  if (path.empty()) {
    std::fputs(kWingetHelp, stderr);
    return kCommandFailed;
  }

  SetupFile setup;
  const SetupLoadResult loaded = LoadSetupFile(path, setup);
  if (loaded.status != SetupLoad::kOk) {
    std::fprintf(stderr, "tolvarine winget: %s: %s\n", path.c_str(), loaded.message.c_str());
    // Only a file that could not be read counts as a plain failure; missing installation data,
    // another engine version and corruption share kCommandCorrupt.
    return loaded.status == SetupLoad::kCannotRead ? kCommandFailed : kCommandCorrupt;
  }
  Settings settings;
  if (const CorruptionCode code = LoadSetupSettings(setup, settings); code != CorruptionCode::kNone) {
    std::fprintf(stderr, "tolvarine winget: %s: %s\n", path.c_str(), CorruptionMessage(code).c_str());
    return kCommandCorrupt;
  }

  WingetFacts facts;
  facts.publisher = Utf8(settings.Publisher);
  facts.name = Utf8(settings.ProductName);
  facts.version = Utf8(settings.DisplayVersion);
  // The version has no fallback, unlike the publisher, licence and description below, so a setup
  // without one is refused.
  if (facts.version.empty()) {
    std::fprintf(stderr, "tolvarine winget: %s: the setup has no product version ([product] version)\n", path.c_str());
    return kCommandFailed;
  }
  // Has to come before the identifier is derived from the publisher: a product "Tool" without a
  // publisher gets the identifier "Tool.Tool".
  if (facts.publisher.empty()) facts.publisher = facts.name;
  facts.identifier = identifier.empty() ? DefaultPackageIdentifier(facts.publisher, facts.name) : identifier;
  // Besides going into each manifest, the identifier begins the names of the files written below,
  // so characters reserved in file names must be refused before that point.
  if (!IsPackageIdentifier(facts.identifier)) {
    std::fprintf(stderr, "tolvarine winget: '%s' is not a package identifier (Publisher.Product)\n",
                 facts.identifier.c_str());
    return kCommandFailed;
  }
  facts.license = license.empty() ? LicenceName(settings) : license;
  const std::string description = Utf8(settings.ProductDescription);
  facts.shortDescription = description.empty() ? facts.name : description;
  facts.productCode = Utf8(settings.UninstallKey());
  // Drops the folders, so that the placeholder URL does not carry the local path.
  const std::string fileName = std::filesystem::path(path).filename().string();
  if (url.empty()) {
    url = "https://example.invalid/" + fileName;
    // Goes to stderr, which keeps stdout to the paths of the files written.
    std::fprintf(stderr, "tolvarine winget: no --url given; InstallerUrl is the placeholder %s\n", url.c_str());
  } else if (!IsHttpUrl(url)) {
    std::fprintf(stderr, "tolvarine winget: the URL must begin with http:// or https://\n");
    return kCommandFailed;
  }
  facts.installerUrl = url;
  // The digest covers the whole file as read, including a certificate table at its end. Signing
  // the setup afterwards changes it, so the manifests must be made from the signed file.
  facts.installerSha256 = Sha256Hex(setup.bytes);

  const WingetManifests manifests = MakeWingetManifests(facts);
  // The entries point at strings inside manifests, which must stay alive and unchanged until the
  // loop is done.
  const struct {
    std::string name;
    const std::string* text;
  } files[] = {
      {facts.identifier + ".yaml", &manifests.versionFile},
      {facts.identifier + ".locale." + kWingetDefaultLocale + ".yaml", &manifests.defaultLocaleFile},
      {facts.identifier + ".installer.yaml", &manifests.installerFile},
  };
  for (const auto& file : files) {
    const std::filesystem::path target = std::filesystem::path(outDir) / file.name;
    AtomicFile out(target);
    std::string error;
    // The first step that fails skips the rest and leaves its reason in error. Each file is
    // committed by itself, so if the second fails, the first stays written and its path has
    // already been printed.
    if (!out.Open(error) || !out.Write(file.text->data(), file.text->size(), error) || !out.Commit(error)) {
      std::fprintf(stderr, "tolvarine winget: %s\n", error.c_str());
      return kCommandFailed;
    }
    std::printf("%s\n", target.string().c_str());
  }
  return kCommandOk;
}

}  // namespace tv
