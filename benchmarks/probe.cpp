// Started by the benchmark: shows the real window ("form") or an empty main window
// of a given size ("empty W H"), reports the moment of its first paint on stdout,
// quits, and reports its peak memory.
#include "application.h"
#include "messagebox.h"
#include "tform1.h"

#include <QFile>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/resource.h>

namespace
{

qint64 microseconds(const timeval& time)
{
    return qint64(time.tv_sec) * 1'000'000 + time.tv_usec;
}

// Notes the first paint of any widget of the window; the report waits until the
// whole window has been painted and the event loop is back.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QMainWindow* window) : m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window) {
            m_seen = true;
            QTimer::singleShot(0, m_window, [this] { report(); });
        }
        return false;
    }

private:
    void report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("painted_ns=%lld cpu_us=%lld width=%d height=%d\n",
                    qint64(now.tv_sec) * 1'000'000'000LL + now.tv_nsec,
                    microseconds(usage.ru_utime) + microseconds(usage.ru_stime), m_window->width(),
                    m_window->height());
        std::fflush(stdout);
        m_window->close();
        QCoreApplication::quit();
    }

    QMainWindow* m_window;
    bool m_seen = false;
};

} // namespace

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    if (mode != QLatin1String("form") && mode != QLatin1String("empty")) {
        std::fprintf(stderr, "usage: %s form | empty WIDTH HEIGHT\n", argv[0]);
        return 2;
    }

    // Any box at start-up means the run failed; it must not wait for a click.
    bool failed = false;
    MessageBox::setObserver([&failed](const MessageBox::Shown& box) {
        std::printf("box: %s\n", qPrintable(box.text));
        failed = true;
    });

    std::unique_ptr<QMainWindow> window;
    if (mode == QLatin1String("form")) {
        window = std::make_unique<TForm1>();
    } else {
        window = std::make_unique<QMainWindow>();
        window->resize(arguments.value(2).toInt(), arguments.value(3).toInt());
    }
    FirstPaint firstPaint(window.get());
    app.installEventFilter(&firstPaint);
    window->show();
    const int status = app.exec();
    app.removeEventFilter(&firstPaint);
    window.reset();
    // The kernel's high-water mark of this program's own memory, over its whole run.
    QFile proc(QStringLiteral("/proc/self/status"));
    if (proc.open(QIODevice::ReadOnly))
        for (const QByteArray& line : proc.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                std::printf("peak_kib=%s\n", line.simplified().split(' ').value(1).constData());
    return failed ? 1 : status;
}
