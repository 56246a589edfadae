#include "platform/testing.h"

#include <cstdlib>
#include <string>

#include <windows.h>

namespace platform::testing
{

bool setEnvironmentVariable(const char* name, const QString& value)
{
    const std::wstring wideName = QString::fromLatin1(name).toStdWString();
    const std::wstring wideValue = value.toStdWString();
    // The process's own environment, which GetTempPathW and started programs read,
    // and the runtime library's copy of it, which getenv and Qt read.
    const bool set = SetEnvironmentVariableW(wideName.c_str(),
                                             value.isEmpty() ? nullptr : wideValue.c_str()) != 0;
    return _wputenv_s(wideName.c_str(), wideValue.c_str()) == 0 && set;
}

Frame frameOf(quintptr nativeWindow)
{
    const auto window = reinterpret_cast<HWND>(nativeWindow);
    if (!IsWindow(window))
        return {};
    const auto style = GetWindowLongPtrW(window, GWL_STYLE);
    return {true, (style & WS_THICKFRAME) != 0, (style & WS_MAXIMIZEBOX) != 0,
            (style & WS_MINIMIZEBOX) != 0, (style & WS_SYSMENU) != 0};
}

} // namespace platform::testing
