/*
 * Turns the left-button presses and releases seen on one widget into clicked(), remembering
 * between events whether a press came first.
 */
#include "forms/clickfilter.h"

#include <QMouseEvent>
#include <QWidget>

#include <utility>

ClickFilter* ClickFilter::on(QWidget* widget)
{
    return new ClickFilter(widget);
}

ClickFilter::ClickFilter(QWidget* widget) : QObject(widget), m_widget(widget)
{
    widget->installEventFilter(this);
}

bool ClickFilter::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressed = true;
        break;
    case QEvent::MouseButtonRelease: {
        const auto* release = static_cast<QMouseEvent*>(event);
        // The exchange clears the press even when the release falls outside, so it cannot count
        // twice. The button is tested first, so releasing another one leaves the press standing.
        if (release->button() == Qt::LeftButton && std::exchange(m_pressed, false) &&
            m_widget->rect().contains(release->position().toPoint()))
            Q_EMIT clicked();
        break;
    }
    default:
        break;
    }
    return false;
}
