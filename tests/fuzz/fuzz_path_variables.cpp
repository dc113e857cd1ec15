// libFuzzer entry over the path-variable expansion, 8-bit and UTF-16: the
// input gives the text, then, separated by NULs, the values of the table's
// rows in order (a leading "|" marks a UTF-8 value), with a small environment
// behind the rest. The first byte chooses the form and a failing environment.
#include <cstddef>
#include <cstdint>
#include <string>

#include "batch/PathVarsSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  pathvarstest::TableSource source;
  source.env = {{"OS", "Windows_NT"}, {"TEMP", "C:\\Temp"}, {"P", "%OS%"}, {"E", ""}};
  source.environmentFails = (mode & 2) != 0;
  size_t at = input.find('\0');
  const std::string text = input.substr(0, at);
  for (int row = 0; row < tv::kPathVariableCount && at != std::string::npos; ++row) {
    const size_t next = input.find('\0', at + 1);
    source.values[tv::PathVariable(row)] = input.substr(at + 1, next == std::string::npos ? next : next - at - 1);
    at = next;
  }
  if ((mode & 1) != 0) {
    tv::String textW = pathvarstest::W(text);
    tv::ExpandPathVariablesW(textW, source);
  } else {
    tv::String text8 = pathvarstest::S(text);
    tv::ExpandPathVariables(text8, source);
  }
  return 0;
}
