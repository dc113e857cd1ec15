// Which fields of the script's table are lists of records ([[shortcuts]] and
// the like) rather than keys of a section.
#pragma once

#include "payload/ScriptFields.h"

namespace tv {

inline bool IsListKind(FieldKind kind) { return kind == FieldKind::kCountedList || kind == FieldKind::kMarkedList; }

}  // namespace tv
