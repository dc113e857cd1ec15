// Fonts (kind 4): registered right after their file is written, so that the
// font is usable at once. Windows only.
#pragma once

#include "lib/text/String.h"
#include "payload/FileRecord.h"

namespace tv {

// Writes the face name (the record's label text, UTF-8) with the font's file
// under the Fonts key and adds the font resource. A font in the Fonts folder
// is named by its file name, as Windows lists its own; one installed
// elsewhere by its full path, which is the only way the system finds it.
// Returns true when the font resource was added (one font-change broadcast
// then follows the last record). The registry write is not reported.
bool RegisterFont(const FileRecord& record, const String& target);

}  // namespace tv
