/*
 * Runs a piece of work and hands any exception that escapes it to one stored handler; with no
 * handler, or a handler that throws in turn, only a warning is logged.
 */
#include "core/guard.h"

#include <QtDebug>

namespace {

UnhandledErrorHandler &installedHandler()
{
    // Created on first use, so installing or reading the handler never depends on the order in
    // which static objects are initialised.
    static UnhandledErrorHandler handler;
    return handler;
}

} // namespace

void setUnhandledErrorHandler(UnhandledErrorHandler handler)
{
    installedHandler() = std::move(handler);
}

bool guarded(const std::function<void()> &work) noexcept
{
    try {
        work();
        return true;
    } catch (...) {
        try {
            if (installedHandler())
                installedHandler()(std::current_exception());
            else
                qWarning("unhandled error without a handler");
        } catch (...) {
            qWarning("the error handler itself failed");
        }
    }
    return false;
}
