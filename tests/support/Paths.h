// Where the tests find the tools and data of the build, on either target.
#pragma once

#include <string>

namespace tvtest {

// A path of the Linux build tree as the running program must open it: under
// Wine the Linux root is drive Z:.
inline std::string HostPath(const std::string& unixPath) {
#ifdef _WIN32
  std::string out = "Z:";
  for (char c : unixPath) out += (c == '/') ? '\\' : c;
  return out;
#else
  return unixPath;
#endif
}

inline std::string ToolPath(const std::string& name) {
#ifdef _WIN32
  return HostPath(std::string(TV_BINARY_DIR) + "/tools/" + name + "/" + name + ".exe");
#else
  return std::string(TV_BINARY_DIR) + "/tools/" + name + "/" + name;
#endif
}

inline std::string SourcePath(const std::string& relative) {
  return HostPath(std::string(TV_SOURCE_DIR) + "/" + relative);
}

}  // namespace tvtest
