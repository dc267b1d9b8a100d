#pragma once
// Coroutine: the C++20 coroutine library types under one name, engine::coro, from
// <coroutine> where the standard library has it and from <experimental/coroutine>
// where only the older header exists (the browser build's library). Code that
// writes coroutines includes this header, never either of those directly.
//
//     engine::coro::coroutine_handle<promise_type>::from_promise(*this)
//     engine::coro::suspend_always initial_suspend() noexcept { return {}; }
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::coroutine_traits;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#else
#error "no coroutine header in this standard library"
#endif
