#include "payload/FileRecordExpand.h"

namespace tv {

std::string ExpandRecordDestination(std::string_view destination) {
  return std::string(destination);
}

}  // namespace tv
