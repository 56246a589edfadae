#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Lets a handler see events of one or more objects before they do. The handler
// returns true to keep an event from them.
class EventHook : public QObject
{
public:
    using Handler = std::function<bool(QObject* watched, QEvent* event)>;

    EventHook(QObject* owner, Handler handler) : QObject(owner), m_handler(std::move(handler)) {}

    void watch(QObject* target) { target->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return m_handler(watched, event); }

private:
    Handler m_handler;
};
