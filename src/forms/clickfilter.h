#pragma once

#include <QObject>

class QWidget;

// Gives a widget that has no click of its own, a label or a line edit, the click a
// button has: clicked() when the left button is pressed and released over it.
// Releasing elsewhere cancels the click; the second press of a double click starts
// another one. The widget still gets every event.
class ClickFilter : public QObject
{
    Q_OBJECT
public:
    // The filter watching widget, owned by it.
    static ClickFilter* on(QWidget* widget);

Q_SIGNALS:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClickFilter(QWidget* widget);

    QWidget* m_widget;
    bool m_pressed = false;
};
