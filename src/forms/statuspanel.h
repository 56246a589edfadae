#pragma once

#include <QString>

class QLabel;

// Writes a status panel's text: before, then middle, then after. When it does not
// fit, middle gives up its own middle to an ellipsis, so what is around it always
// shows; the whole text is then the panel's tooltip. A screen reader is always told
// the whole text.
void showInPanel(QLabel* panel, const QString& before, const QString& middle = {},
                 const QString& after = {});
