#include "platform/testing.h"

namespace platform::testing
{

bool setEnvironmentVariable(const char* name, const QString& value)
{
    // Local 8-bit text is UTF-8 here, so nothing is lost.
    return value.isEmpty() ? qunsetenv(name) : qputenv(name, value.toLocal8Bit());
}

Frame frameOf(quintptr)
{
    return {};
}

bool typeIntoWindow(quintptr, const QString&)
{
    return false;
}

bool pressReturnInWindow(quintptr, bool)
{
    return false;
}

} // namespace platform::testing
