#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the signals that ask a program to end (SIGTERM, SIGHUP, SIGINT) into a Qt
// signal on the GUI thread, so that they end it the way closing the window does.
// The handler only writes the signal's number to a pipe. A signal that was ignored
// when the program started (nohup) stays ignored.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override; // gives the signals back their former handling

    int received() const { return m_received; } // the first one delivered; 0 if none

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    int m_received = 0;
};
