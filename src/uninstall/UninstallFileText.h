// The text of Uninstall.DAT: formed from the collections and read back into
// them, with no file access, so both directions are checked on any host.
//
// Layout, in this order:
//   the uninstall list, one item per line, without a header;
//   "\r\n\r\n[Strings]\r\n" and the messages, each "~n\r\n" text "\r\n"
//     (UTF-8), the wizard text last as message 999;
//   the sections [AutoClose], [Associations], [Firewall], [INF], [MSI],
//     [Registry], [Registry2], each "\r\n\r\n" header "\r\n" body, only
//     when not empty;
//   [ConditionalDelete] last, with the deletions done at uninstallation,
//     when there is one.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "uninstall/UninstallData.h"

namespace tv {

// The section headers, exactly as written and recognised (same case).
namespace uninstall_section {
inline constexpr const char kStrings[] = "[Strings]";
inline constexpr const char kAutoClose[] = "[AutoClose]";
inline constexpr const char kAssociations[] = "[Associations]";
inline constexpr const char kFirewall[] = "[Firewall]";
inline constexpr const char kInf[] = "[INF]";
inline constexpr const char kMsi[] = "[MSI]";
inline constexpr const char kRegistry[] = "[Registry]";
inline constexpr const char kRegistry2[] = "[Registry2]";
inline constexpr const char kConditionalDelete[] = "[ConditionalDelete]";
}  // namespace uninstall_section

// Separates extension, file type and verb of an [Associations] record.
inline constexpr const char kAssociationSeparator[] = "~!~";

// The whole file text, CR LF line ends.
String UninstallFileText(const UninstallData& data);

// Adds what the text holds to data (the collections are not emptied first).
// Records of the wrong shape are ignored; nothing in the text is an error.
void ParseUninstallFileText(const char* text, int32_t length, UninstallData& data);
inline void ParseUninstallFileText(const String& text, UninstallData& data) {
  ParseUninstallFileText(text.c_str(), text.Length(), data);
}

// UTF-16 text to UTF-8, a "?" for every unpaired surrogate.
String MessageTextToUtf8(const String& textW);

}  // namespace tv
