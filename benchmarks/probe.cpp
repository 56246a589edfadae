// Started by the benchmark: shows the real window ("form"), an empty main window of
// a given size ("empty W H"), or a fair reference ("fair"): a window of the real
// one's size that draws Chinese text in a grid and labels but has no database.
// Reports the moment of its first paint and of "ready" (every row in the model)
// on stdout, quits, and reports its peak memory.
#include "clock.h"
#include "forms/application.h"
#include "forms/messagebox.h"
#include "forms/tform1.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace
{

qint64 microseconds(const timeval& time)
{
    return qint64(time.tv_sec) * 1'000'000 + time.tv_usec;
}

// What the fair window's grid shows: a screenful of sayings, fixed here.
const char* const screenful[][2] = {
    {"阿斗当皇帝", "软弱无能"},     {"阿公吃黄连", "苦也（爷）"},
    {"哑巴吃黄连", "有苦说不出"},   {"竹篮打水", "一场空"},
    {"外甥打灯笼", "照舅（旧）"},   {"孔夫子搬家", "尽是书（输）"},
    {"泥菩萨过江", "自身难保"},     {"八仙过海", "各显神通"},
    {"擀面杖吹火", "一窍不通"},     {"飞蛾扑火", "自取灭亡"},
    {"姜太公钓鱼", "愿者上钩"},     {"猪八戒照镜子", "里外不是人"},
    {"黄鼠狼给鸡拜年", "没安好心"}, {"狗拿耗子", "多管闲事"},
    {"肉包子打狗", "有去无回"},     {"老鼠过街", "人人喊打"},
    {"司马昭之心", "路人皆知"},     {"周瑜打黄盖", "一个愿打，一个愿挨"},
    {"芝麻开花", "节节高"},         {"十五个吊桶打水", "七上八下"},
    {"丈二和尚", "摸不着头脑"},     {"小葱拌豆腐", "一清（青）二白"},
};

// The fair reference: the real window's size, font and translations, a grid of
// Chinese text and a few labels; no skin, no banner, no database.
std::unique_ptr<QMainWindow> fairWindow(const QSize& size)
{
    auto window = std::make_unique<QMainWindow>();
    window->resize(size);
    auto* central = new QWidget(window.get());
    auto* layout = new QVBoxLayout(central);
    for (const char* text : {"中国Vendarro 歇后语大全", "请输入关键字", "共22条信息"})
        layout->addWidget(new QLabel(QString::fromUtf8(text), central));
    auto* model = new QStandardItemModel(int(std::size(screenful)), 2, window.get());
    model->setHorizontalHeaderLabels({QStringLiteral("标题"), QStringLiteral("内容")});
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < 2; ++column)
            model->setItem(row, column,
                           new QStandardItem(QString::fromUtf8(screenful[row][column])));
    auto* grid = new QTableView(central);
    grid->setModel(model);
    grid->setColumnWidth(0, 300);
    layout->addWidget(grid, 1);
    window->setCentralWidget(central);
    return window;
}

// Notes the first paint of any widget of the window once the whole window has been
// painted and the event loop is back, then reports when every row is in as well.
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
            QTimer::singleShot(0, m_window, [this] { painted(); });
        }
        return false;
    }

private:
    void painted()
    {
        m_paintedNs = monotonicNs();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        m_cpuUs = microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
        // The real window holds every row from its first frame on.
        ready();
    }

    void ready()
    {
        std::printf("painted_ns=%lld cpu_us=%lld ready_ns=%lld width=%d height=%d\n", m_paintedNs,
                    m_cpuUs, monotonicNs(), m_window->width(), m_window->height());
        std::fflush(stdout);
        m_window->close();
        QCoreApplication::quit();
    }

    QMainWindow* m_window;
    bool m_seen = false;
    qint64 m_paintedNs = 0;
    qint64 m_cpuUs = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    if (mode != QLatin1String("form") && mode != QLatin1String("empty") &&
        mode != QLatin1String("fair")) {
        std::fprintf(stderr, "usage: %s form | empty WIDTH HEIGHT | fair WIDTH HEIGHT\n", argv[0]);
        return 2;
    }

    // Any box at start-up means the run failed; it must not wait for a click.
    bool failed = false;
    MessageBox::setObserver([&failed](const MessageBox::Shown& box) {
        std::printf("box: %s\n", qPrintable(box.text));
        failed = true;
    });

    std::unique_ptr<QMainWindow> window;
    const QSize size(arguments.value(2).toInt(), arguments.value(3).toInt());
    if (mode == QLatin1String("form")) {
        window = std::make_unique<TForm1>();
    } else if (mode == QLatin1String("fair")) {
        // The skin is the real window's own cost; the style sheet goes before any
        // widget is polished with it.
        app.setStyleSheet(QString());
        window = fairWindow(size);
    } else {
        window = std::make_unique<QMainWindow>();
        window->resize(size);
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
