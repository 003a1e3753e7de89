#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

// Where the error boundary hands a message: shown to the operator as it stands. The program's
// sink shows a box that does not run an event loop of its own, so it may be called from inside
// a timer or reply handler.
using ErrorSink = std::function<void(const QString& message)>;

// What a caught exception tells the operator: a VoltarisError's message as it stands, an
// allocation failure as such, anything else with whatever it says about itself.
QString describeError(std::exception_ptr error);

// The error boundary of every button, timer and reply handler: runs work and hands whatever it
// throws to sink, so nothing thrown reaches Qt's event loop. Returns false when work threw.
// context, when given, is put in front of the message ("Voltage scan: ...").
template <typename Work>
bool guarded(const ErrorSink& sink, Work&& work, const QString& context = QString()) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        try {
            const QString message = describeError(std::current_exception());
            if (sink)
                sink(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
        } catch (...) {
            // The sink itself failed (out of memory); there is nobody left to tell.
        }
        return false;
    }
}
