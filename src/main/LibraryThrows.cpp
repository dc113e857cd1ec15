// The C++ library's throw helpers, for the engine alone. A container or a
// string asked for more than it can hold, or read outside itself, ends in one
// of these. The library's own throw a std::logic_error or std::runtime_error
// that keeps its message in a reference-counted string: that brings a second
// string implementation, the exception classes, a message formatter and, by
// way of the old string's members, the random-device code and the first
// string implementation's every member (about 88 KB) into the image, for
// messages that nothing reads. The engine catches such failures only as
// catch (...), so these keep what matters: an exception leaves the same place
// and unwinds the same frames, a failed allocation is still a std::bad_alloc,
// and one that nothing catches still ends the run through std::terminate.
// The library calls them by these names, so these definitions take the
// place of its own in the link.
#include <bits/functexcept.h>

#include <exception>
#include <new>
#include <typeinfo>

namespace {

// The library's message, as its own exception would have given it.
class LibraryFailure : public std::exception {
 public:
  explicit LibraryFailure(const char* message) : message_(message) {}
  const char* what() const noexcept override { return message_; }

 private:
  const char* message_;
};

}  // namespace

namespace std {

void __throw_bad_exception() { throw std::bad_exception(); }
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_alloc(); }
void __throw_bad_cast() { throw std::bad_cast(); }
void __throw_bad_typeid() { throw std::bad_typeid(); }
void __throw_logic_error(const char* message) { throw LibraryFailure(message); }
void __throw_domain_error(const char* message) { throw LibraryFailure(message); }
void __throw_invalid_argument(const char* message) { throw LibraryFailure(message); }
void __throw_length_error(const char* message) { throw LibraryFailure(message); }
void __throw_out_of_range(const char* message) { throw LibraryFailure(message); }
// The arguments would only fill in the message.
void __throw_out_of_range_fmt(const char* format, ...) { throw LibraryFailure(format); }
void __throw_runtime_error(const char* message) { throw LibraryFailure(message); }
void __throw_range_error(const char* message) { throw LibraryFailure(message); }
void __throw_overflow_error(const char* message) { throw LibraryFailure(message); }
void __throw_underflow_error(const char* message) { throw LibraryFailure(message); }

}  // namespace std
