/*
 * A signal travels from forwardSignal() through the pipe to the notifier, whose readPipe() emits
 * terminationRequested() from the event loop. The handler gets no object to work with, so the pipe
 * and the former actions are shared by the whole file, and only one instance may exist at a time.
 * Outside Unix the object does nothing.
 */
#include "app/terminationsignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace
{

constexpr int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};
int pipeEnds[2] = {-1, -1};
struct sigaction formerActions[std::size(handledSignals)];
bool installed[std::size(handledSignals)];

extern "C" void forwardSignal(int signalNumber)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // Non-blocking: with the pipe full, the signals already in it are enough.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

bool makePipe()
{
    if (::pipe(pipeEnds) != 0)
        return false;
    // Close-on-exec keeps the pipe out of programs started from here. Non-blocking matters at the
    // read end too: readPipe() reads until the pipe is empty and would otherwise hang there.
    for (const int end : pipeEnds) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

} // namespace
#endif

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (!makePipe())
        return;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts are resumed where the system allows it, rather than
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        struct sigaction former = {};
        // The first call only asks for the present action, so an ignored signal is never caught,
        // even briefly.
        if (::sigaction(handledSignals[i], nullptr, &former) != 0 || former.sa_handler == SIG_IGN)
            continue;
        installed[i] = ::sigaction(handledSignals[i], &action, &formerActions[i]) == 0;
    }
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    // Handlers go before the pipe does, or a late signal would write to a closed descriptor.
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        if (installed[i])
            ::sigaction(handledSignals[i], &formerActions[i], nullptr);
        installed[i] = false;
    }
    if (pipeEnds[0] >= 0) {
        // The notifier must stop watching the descriptor before it is closed.
        delete m_notifier;
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        pipeEnds[0] = pipeEnds[1] = -1;
    }
#endif
}

void TerminationSignals::readPipe()
{
#ifdef Q_OS_UNIX
    unsigned char numbers[16];
    ssize_t count = 0;
    while ((count = ::read(pipeEnds[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            // Asked once is enough; a second request while closing changes nothing.
            if (m_received != 0)
                continue;
            // Stored before the emit, so a slot that calls received() already sees the number.
            m_received = numbers[i];
            Q_EMIT terminationRequested(m_received);
        }
    }
#endif
}
