// Control panel applets (kind 12): registered right after their file is
// written, as a value of the Cpls key named after the applet.
#pragma once

#include <string_view>

#include "lib/text/String.h"
#include "payload/FileRecord.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {

// The applet's name (UTF-16): the record's label text (UTF-8), or the
// target's file name when the label is empty.
String AppletNameW(std::string_view labelUtf8, const String& target);

// Windows: writes the value in the existing Cpls key (in the 64-bit view for
// a 64-bit product, whose applet only the 64-bit control panel loads and
// whose records the uninstaller removes there), logs the outcome and records
// the value for the uninstaller.
void RegisterControlPanelApplet(const FileRecord& record, const String& target, UninstallData& uninstall,
                                bool product64, ActionLog& actionLog);

}  // namespace tv
