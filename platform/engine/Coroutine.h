// The one place that names the coroutine library, so a toolchain that keeps it under
// <experimental/coroutine> only needs this header changed.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace sf::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace sf::coro
#else
#include <experimental/coroutine>
namespace sf::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace sf::coro
#endif
