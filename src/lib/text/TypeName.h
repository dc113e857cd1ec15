// Readable type names for failure reports ("String",
// "List<Bucket<bool,String>>"), made when the program is compiled: the
// compiler's own name of the type inside a function's signature, with the
// library's namespace and the spaces dropped. No demangler is linked in.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tv {

namespace type_name {

// "... [with T = List<Bucket<bool, String> >]" (g++, which leaves out the
// namespaces this function stands in) or "... [T = tv::List<...>]" (clang).
template <class T>
constexpr const char* Signature() {
  return __PRETTY_FUNCTION__;
}

constexpr std::string_view NameIn(std::string_view signature) {
  const size_t from = signature.find("T = ") + 4;
  return signature.substr(from, signature.rfind(']') - from);
}

constexpr bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Hands keep() every character of the readable name: "tv::" where a name
// starts and every space are dropped.
template <class Keep>
constexpr void Tidy(std::string_view raw, Keep keep) {
  for (size_t i = 0; i < raw.size();) {
    const bool nameStart = i == 0 || !IsWordChar(raw[i - 1]);
    if (nameStart && raw.substr(i, 4) == "tv::") {
      i += 4;
    } else if (raw[i] == ' ') {
      ++i;
    } else {
      keep(raw[i++]);
    }
  }
}

constexpr size_t TidyLength(std::string_view raw) {
  size_t n = 0;
  Tidy(raw, [&n](char) { ++n; });
  return n;
}

template <class T>
struct Readable {
  static constexpr std::string_view kRaw = NameIn(Signature<T>());
  static constexpr std::array<char, TidyLength(kRaw) + 1> kText = [] {
    std::array<char, TidyLength(kRaw) + 1> text{};
    size_t n = 0;
    Tidy(kRaw, [&](char c) { text[n++] = c; });
    return text;
  }();
};

}  // namespace type_name

// A type may give its report name explicitly by specialising this.
template <class T>
struct TypeNameOf {
  static const char* Get() { return type_name::Readable<T>::kText.data(); }
};

}  // namespace tv
