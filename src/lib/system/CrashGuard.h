// Foreign code (a COM server's self-registration, a type library, a shell
// call) runs under a guard: a processor exception inside it that nothing
// under it handled (an access violation, a division by zero, a stack
// overflow, an exception of another language's runtime) ends that call, not
// the process, and the caller reports it and goes on. Windows only.
#pragma once

#include <cstdint>
#include <type_traits>

namespace tv {

// True when `body` returned; false when an exception ended it, with its code
// in *exceptionCode when given. Guards nest: the innermost one catches.
bool CallGuarded(void (*body)(void* context), void* context, uint32_t* exceptionCode = nullptr);

template <class Body>
bool CallGuarded(Body&& body, uint32_t* exceptionCode = nullptr) {
  return CallGuarded([](void* context) { (*static_cast<std::remove_reference_t<Body>*>(context))(); },
                     static_cast<void*>(&body), exceptionCode);
}

}  // namespace tv
