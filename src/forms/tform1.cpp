#include "forms/tform1.h"

#include "db/adoquery.h"
#include "db/datasource.h"
#include "db/workingdatabase.h"
#include "forms/messagebox.h"
#include "forms/search.h"
#include "forms/statuspanel.h"
#include "ui_tform1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>()),
      m_database(new WorkingDatabase(this)), ADOConnection1(m_database->connection()),
      ADOQuery1(m_database->query()), DataSource1(new DataSource(ADOQuery1, this)),
      StatusPanel0(new QLabel(this)), StatusPanel1(new QLabel(this))
{
    // Before any control exists: set later, the flags make the window anew and
    // every control is polished with the skin a second time.
    fixFrame();
    ui->setupUi(this);
    fixSize();
    useButtonFaceAsGround();
    showArt();
    showSiteTexts();
    showVersion();
    fitLabels();
    setUpKeyboard();
    keepBoxesToOneLine();
    centreOnScreen();
    setUpStatusBar();

    bindGridToDataSource();
    markMatchesAndTipCutCells();
    keepHeadersAsLabels();
    measureHeaders();
    followTheCurrentRecord();

    m_search =
        new KeywordSearch(ui->searchkeyword, StatusPanel0, m_database->search(), ADOQuery1, this);
    connectHandlers();
    connectDetail();
    connectLinks();
    FormCreate();
}

// A window destroyed without being closed still releases its working copy.
TForm1::~TForm1()
{
    FormClose();
}

void TForm1::connectHandlers()
{
    connect(ui->Button_Close, &QPushButton::clicked, this, &TForm1::Button_CloseClick);
    // A failed database operation goes to the default error report, and the program goes on.
    connect(ui->Button_Refresh, &QPushButton::clicked, this, [this] {
        if (!ReloadAllSayings())
            MessageBox::showDatabaseError(this, ADOQuery1->lastError());
    });
    connect(ui->Button_Search, &QPushButton::clicked, this, [this] {
        if (m_search->SearchSayings())
            FormatGridColumns();
    });
    // Return, or Enter on the keypad, in the keyword box is a press of 搜索, as in any
    // search box. A line edit reports Return only for text its validator accepts; the
    // box's accepts every text, so an empty keyword gets its message as on a click.
    connect(ui->searchkeyword, &QLineEdit::returnPressed, ui->Button_Search, &QPushButton::click);
    connect(DataSource1, &DataSource::postFailed, this,
            [this](const DatabaseError& error) { MessageBox::showDatabaseError(this, error); });
}

void TForm1::FormCreate()
{
    setWindowTitle(windowTitle() + QLatin1Char(' ') + ui->Edit_SoftVer->text());
    // One guard for the whole start: the first step that fails skips the rest, and
    // the one message says so without the error's own text; the window still opens.
    if (!m_database->deploy() || !ReloadAllSayings()) {
        MessageBox::showMessage(this, QStringLiteral("程序发生未知错误,请联系客服！"));
        return;
    }
    installGridWheelHook();
}

void TForm1::FormClose()
{
    m_database->release();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm1::Button_CloseClick()
{
    close();
}

bool TForm1::ReloadAllSayings()
{
    if (!ADOQuery1->openAllSayings())
        return false;
    FormatGridColumns();
    showInPanel(StatusPanel0, QStringLiteral("共%1条信息").arg(ADOQuery1->recordCount()));
    return true;
}
