/*
 * Turns a set of facts about a setup into the text of three YAML files, and makes and checks
 * package identifiers. MakeWingetManifests joins the lines as strings, between a common Header and
 * a Footer that names the manifest's type. It does not validate the facts, so an identifier has to
 * be checked with IsPackageIdentifier beforehand. DefaultPackageIdentifier and that check use the
 * same character rule and the same limit of 32, so a derived identifier passes it.
 */
#include "WingetManifest.h"

#include <cstdio>

#include "lib/text/Chars.h"
#include "payload/QuietExitCodes.h"

namespace tv {

namespace {

// Characters an identifier part may not hold (besides the dot that joins the
// parts): blanks, path and wildcard characters, and control characters.
bool AllowedInIdentifierPart(unsigned char c) { return c > 0x20 && c != 0x7F && c != '.' && !IsReservedInFileName(c); }

// Cuts a UTF-8 text to at most `limit` code points.
std::string FirstCodePoints(const std::string& text, size_t limit) {
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls before
  // the first byte of the next one and never inside it. With "aéb" (4 bytes) and limit 2, the byte
  // at index 3 finds points at 2 and "aé" is returned.
  size_t points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (points == limit) return text.substr(0, i);
      ++points;
    }
  }
  return text;
}

// Filters first and cuts second, so dropped characters do not use up the 32: "My Tool 2.0" becomes
// "MyTool20". The fallback word keeps the part from being empty, which IsPackageIdentifier would
// refuse.
std::string IdentifierPart(std::string_view text) {
  std::string part;
  for (char c : text) {
    if (AllowedInIdentifierPart(static_cast<unsigned char>(c))) part += c;
  }
  part = FirstCodePoints(part, 32);
  return part.empty() ? "Unknown" : part;
}

// Counts the bytes that begin a UTF-8 character; the comparison adds 0 or 1.
size_t CodePoints(std::string_view text) {
  size_t points = 0;
  for (char c : text) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return points;
}

std::string Header(const WingetFacts& facts) {
  std::string text;
  text += "# Written by tolvarine winget.\n";
  text += "PackageIdentifier: " + YamlQuoted(facts.identifier) + "\n";
  text += "PackageVersion: " + YamlQuoted(facts.version) + "\n";
  return text;
}

std::string Footer(const char* manifestType) {
  std::string text;
  text += std::string("ManifestType: ") + manifestType + "\n";
  text += std::string("ManifestVersion: ") + kWingetManifestVersion + "\n";
  return text;
}

}  // namespace

// Quotes and backslashes get a backslash, and control characters become \xNN, so a line feed is
// written as \x0A and cannot end the line. Bytes from 0x80 up pass unchanged, which keeps UTF-8
// text readable.
std::string YamlQuoted(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      // An escape takes four characters and the terminating null, so it fits.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

std::string DefaultPackageIdentifier(std::string_view publisher, std::string_view product) {
  return IdentifierPart(publisher) + "." + IdentifierPart(product);
}

// Walks the parts from dot to dot and counts them. For "Acme.Tool" the first dot is at 4, start
// moves to 5, no further dot is found and parts ends at 2.
bool IsPackageIdentifier(std::string_view identifier) {
  if (identifier.empty() || CodePoints(identifier) > 128) return false;
  int parts = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = identifier.find('.', start);
    // Without another dot the length is npos, which makes substr take the rest of the text.
    const std::string_view part = identifier.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // Two dots in a row, or one at either end, show up here as an empty part.
    if (part.empty() || CodePoints(part) > 32) return false;
    for (char c : part) {
      if (!AllowedInIdentifierPart(static_cast<unsigned char>(c))) return false;
    }
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // A single name without a dot comes this far and is refused here.
  return parts >= 2 && parts <= 8;
}

WingetManifests MakeWingetManifests(const WingetFacts& facts) {
  WingetManifests out;

  out.versionFile = Header(facts);
  out.versionFile += std::string("DefaultLocale: ") + kWingetDefaultLocale + "\n";
  out.versionFile += Footer("version");

  out.defaultLocaleFile = Header(facts);
  out.defaultLocaleFile += std::string("PackageLocale: ") + kWingetDefaultLocale + "\n";
  out.defaultLocaleFile += "Publisher: " + YamlQuoted(facts.publisher) + "\n";
  out.defaultLocaleFile += "PackageName: " + YamlQuoted(facts.name) + "\n";
  out.defaultLocaleFile += "License: " + YamlQuoted(facts.license) + "\n";
  out.defaultLocaleFile += "ShortDescription: " + YamlQuoted(facts.shortDescription) + "\n";
  out.defaultLocaleFile += Footer("defaultLocale");

  std::string& installer = out.installerFile;
  installer = Header(facts);
  installer += "InstallerType: exe\n";
  installer += "Scope: machine\n";
  installer += "InstallModes:\n  - interactive\n  - silent\n  - silentWithProgress\n";
  installer += "InstallerSwitches:\n";
  installer += "  Silent: \"/q\"\n";
  installer += "  SilentWithProgress: \"/a\"\n";
  // The switch itself contains quotes, so it goes through YamlQuoted and appears as
  // "/d:\"<INSTALLPATH>\"" in the file.
  installer += "  InstallLocation: " + YamlQuoted("/d:\"<INSTALLPATH>\"") + "\n";
  installer += "  Log: " + YamlQuoted("/log:\"<LOGPATH>\"") + "\n";
  // Zero is success to every package manager and may not be listed.
  installer += "InstallerSuccessCodes:\n";
  for (const RunEndingCode& entry : kRunEndingCodes) {
    // This list and the next are drawn from the same table: entries marked as success go here
    // unless their code is zero, the others go to the expected codes. A code added to the table
    // therefore reaches the manifest without a change here.
    if (entry.success && entry.exitCode != 0) installer += "  - " + std::to_string(entry.exitCode) + "\n";
  }
  installer += "ExpectedReturnCodes:\n";
  for (const RunEndingCode& entry : kRunEndingCodes) {
    if (entry.success) continue;
    installer += "  - InstallerReturnCode: " + std::to_string(entry.exitCode) + "\n";
    // Each entry not marked as success needs a returnResponse in the table, since it is written
    // without quoting.
    installer += "    ReturnResponse: " + std::string(entry.returnResponse) + "\n";
  }
  // A new version installs over the earlier one in its folder.
  installer += "UpgradeBehavior: install\n";
  installer += "ProductCode: " + YamlQuoted(facts.productCode) + "\n";
  installer += "Installers:\n";
  installer += "  - Architecture: x86\n";
  installer += "    InstallerUrl: " + YamlQuoted(facts.installerUrl) + "\n";
  // Written without quotes, so it relies on the fact holding nothing but hexadecimal digits.
  installer += "    InstallerSha256: " + facts.installerSha256 + "\n";
  installer += Footer("installer");
  return out;
}

}  // namespace tv
