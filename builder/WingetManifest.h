// The package manifests of the winget format for a built setup: the version
// file, the default-locale file and the installer file (manifest format 1.6.0).
// Pure text work on the facts the command reads from the setup.
#pragma once

#include <string>
#include <string_view>

namespace tv {

inline constexpr char kWingetManifestVersion[] = "1.6.0";
inline constexpr char kWingetDefaultLocale[] = "en-US";

struct WingetFacts {
  std::string identifier;  // Publisher.Product
  std::string version;     // the product version
  std::string publisher;
  std::string name;
  std::string license;
  std::string shortDescription;
  std::string productCode;  // the name of the product's key under the Uninstall key
  std::string installerUrl;
  std::string installerSha256;  // 64 hexadecimal digits
};

struct WingetManifests {
  std::string versionFile;        // <id>.yaml
  std::string defaultLocaleFile;  // <id>.locale.en-US.yaml
  std::string installerFile;      // <id>.installer.yaml
};

WingetManifests MakeWingetManifests(const WingetFacts& facts);

// The identifier a package gets without --id: publisher and product name,
// each reduced to the characters an identifier part may hold (no blanks, dots
// or path characters) and to 32 of them; "Unknown" for a part left empty.
std::string DefaultPackageIdentifier(std::string_view publisher, std::string_view product);

// Whether the text is a valid identifier: 2 to 8 parts of 1 to 32 characters,
// joined by dots, without blanks or path characters, at most 128 in all.
bool IsPackageIdentifier(std::string_view identifier);

// A YAML double-quoted scalar, so that no text of the project can change the
// document's structure (a colon, a '#', a line break, a leading '-').
std::string YamlQuoted(std::string_view utf8);

}  // namespace tv
