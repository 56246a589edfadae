#pragma once

#include <QString>
#include <QtGlobal>

// What the tests ask of the system beyond what the program needs. Linked into the
// tests only, never into the program.
namespace platform::testing
{

// Sets an environment variable of this process, for it and what it starts, to the
// whole of value. On Windows that takes the wide-character environment: Qt's
// qputenv passes local 8-bit text, which cannot hold a folder named in Chinese
// where the code page has no Chinese. An empty value removes the variable.
bool setEnvironmentVariable(const char* name, const QString& value);

// What the system's frame of a shown top-level window lets the user do. On Linux
// the window manager draws the frame and keeps no such bits: known is false there.
struct Frame {
    bool known = false;
    bool sizingEdge = false;
    bool maximizeBox = false;
    bool minimizeBox = false;
    bool systemMenu = false;
};
Frame frameOf(quintptr nativeWindow);

// Keys as the desktop delivers them to a shown top-level window, for its focused
// control: each character of text as a keyboard or an input method sends it, and
// Return, or Enter on the numeric keypad, pressed and released. Only Windows is
// sent keys this way; elsewhere nothing is sent and the answer is false.
bool typeIntoWindow(quintptr nativeWindow, const QString& text);
bool pressReturnInWindow(quintptr nativeWindow, bool keypadEnter);

} // namespace platform::testing
