#pragma once

#include <exception>
#include <functional>

// Errors stop at the slot or event boundary: a handler that throws hands its error to the
// program's central handler here, so nothing unwinds through Qt's event dispatch.

using UnhandledErrorHandler = std::function<void(std::exception_ptr)>;
// The central data module installs itself; without a handler the error is only logged.
void setUnhandledErrorHandler(UnhandledErrorHandler handler);

// Runs work; whatever escapes it goes to the central handler. False when something escaped, so
// a caller can stop the steps that depended on it.
bool guarded(const std::function<void()> &work) noexcept;

// A slot without arguments that runs f through guarded():
// connect(button, &QPushButton::clicked, this, guard([this] { ... })).
template <typename F>
auto guard(F f)
{
    return [f = std::move(f)] { guarded(f); };
}
