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

bool typeIntoWindow(quintptr nativeWindow, const QString& text)
{
    const auto window = reinterpret_cast<HWND>(nativeWindow);
    if (!IsWindow(window))
        return false;
    // One UTF-16 unit a message, as a keyboard layout or an input method sends
    // characters to a window that composes none itself.
    for (const QChar unit : text)
        SendMessageW(window, WM_CHAR, unit.unicode(), 1);
    return true;
}

bool pressReturnInWindow(quintptr nativeWindow, bool keypadEnter)
{
    const auto window = reinterpret_cast<HWND>(nativeWindow);
    if (!IsWindow(window))
        return false;
    // Both keys are VK_RETURN with Return's scan code; the keypad's is told apart
    // by the extended-key bit.
    constexpr LPARAM returnScanCode = 0x1C;
    const LPARAM down = 1 | (returnScanCode << 16) | (keypadEnter ? LPARAM(1) << 24 : 0);
    const LPARAM up = down | (LPARAM(1) << 30) | (LPARAM(1) << 31);
    SendMessageW(window, WM_KEYDOWN, VK_RETURN, down);
    SendMessageW(window, WM_KEYUP, VK_RETURN, up);
    return true;
}

} // namespace platform::testing
