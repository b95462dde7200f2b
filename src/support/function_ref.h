// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_SUPPORT_FUNCTION_REF_H
#define JPEGZOOM_SUPPORT_FUNCTION_REF_H

#include <memory>
#include <type_traits>
#include <utility>

namespace jpegzoom {

template <class Signature>
class FunctionRef;

// A callable passed down a call without owning it or allocating: valid while
// the callable it was made from lives, which is the length of the call that
// takes it.
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
             std::is_invocable_r_v<Result, F&, Args...>)
  FunctionRef(F&& callable)  // NOLINT(google-explicit-constructor): used like a lambda
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call_([](void* object, Args... args) -> Result {
          return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
        }) {}

  Result operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  Result (*call_)(void*, Args...);
};

}  // namespace jpegzoom

#endif
