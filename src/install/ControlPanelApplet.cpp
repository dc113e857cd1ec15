/*
 * Picks the UTF-16 name for an applet; with an empty label, C:\App\tool.cpl is named tool.cpl.
 */
#include "install/ControlPanelApplet.h"

#include "lib/file/PathEncoding.h"
#include "lib/text/CodePage.h"

namespace tv {

String AppletNameW(std::string_view labelUtf8, const String& target) {
  if (!labelUtf8.empty()) {
    return ToUtf16(String(labelUtf8.data(), static_cast<int32_t>(labelUtf8.size())), kCodePageUtf8);
  }
  return WidePath(PathFileNamePart(target));
}

}  // namespace tv
