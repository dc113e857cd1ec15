// The destination text of a file record may name folders by %Variables%. Every
// record's destination goes through this one function before its target path
// is worked out, so the path variables are plugged in here alone.
//
// The format code stays portable: the engine installs the expansion as a
// hook when an installation starts; without one the text comes back as it is.
#pragma once

#include <string>
#include <string_view>

namespace tv {

// Expands an 8-bit destination text (8-bit path form).
using RecordDestinationHook = std::string (*)(std::string_view destination);

// Sets the hook (null: the identity again).
void SetRecordDestinationHook(RecordDestinationHook hook);

std::string ExpandRecordDestination(std::string_view destination);

}  // namespace tv
