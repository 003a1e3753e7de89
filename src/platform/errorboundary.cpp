/*
 * Turns a caught exception into text for the operator by rethrowing it and matching handlers in
 * order: the program's own error, an allocation failure, other standard exceptions, then anything
 * else.
 */
#include "errorboundary.h"

#include "errors.h"

#include <new>
#include <stdexcept>

QString describeError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VoltarisError& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory: the action was abandoned");
    } catch (const std::exception& e) {
        return QStringLiteral("Internal error: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return QStringLiteral("Internal error of an unknown kind");
    }
}
