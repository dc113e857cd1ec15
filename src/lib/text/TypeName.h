// Readable run-time type names for failure reports ("String",
// "List<Bucket<bool,String>>").
#pragma once

#include <typeinfo>

namespace tv {

// The demangled name with the library's namespace and spaces dropped. The
// result lives as long as the process.
const char* ReadableTypeName(const std::type_info& type);

// A type may give its report name explicitly by specialising this.
template <class T>
struct TypeNameOf {
  static const char* Get() { return ReadableTypeName(typeid(T)); }
};

}  // namespace tv
