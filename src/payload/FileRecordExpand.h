// The destination text of a file record may name folders by %Variables%. Every
// record's destination goes through this one function before its target path
// is worked out, so the path variables can be plugged in here alone.
#pragma once

#include <string>
#include <string_view>

namespace tv {

// For now the text comes back as it is: no variables are known yet.
std::string ExpandRecordDestination(std::string_view destination);

}  // namespace tv
