#include "forms/tform1.h"

#include "db/adoconnection.h"
#include "db/adoquery.h"
#include "db/datasource.h"
#include "db/res.h"
#include "forms/errorreport.h"
#include "forms/messagebox.h"
#include "forms/search.h"
#include "ui_tform1.h"

#include <QCloseEvent>
#include <QLabel>

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>()),
      ADOConnection1(new ADOConnection(this)), ADOQuery1(new ADOQuery(ADOConnection1, this)),
      DataSource1(new DataSource(ADOQuery1, this)), StatusPanel0(new QLabel(this)),
      StatusPanel1(new QLabel(this))
{
    ui->setupUi(this);
    fixFrame();
    paintGround();
    showArt();
    showSiteTexts();
    fitLabels();
    setUpKeyboard();
    keepBoxesToOneLine();
    centreOnScreen();
    setUpStatusBar();

    bindGridToShownColumns();
    showTipsOnCutCells();
    keepHeadersAsLabels();
    measureHeaders();
    deferRowsPastTheFirstScreen();
    followTheCurrentRecord();

    m_search = new KeywordSearch(ui->searchkeyword, StatusPanel0, ADOQuery1, this);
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
    connect(ui->Button_Close, &QPushButton::clicked, this,
            guarded(this, [this] { Button_CloseClick(); }));
    connect(ui->Button_Refresh, &QPushButton::clicked, this,
            guarded(this, [this] { ReloadAllSayings(); }));
    connect(ui->Button_Search, &QPushButton::clicked, this, guarded(this, [this] {
                if (m_search->SearchSayings())
                    FormatGridColumns();
            }));
    connect(DataSource1, &DataSource::postFailed, this,
            guarded(this, [](const DatabaseError& error) { throwDatabaseError(error); }));
}

void TForm1::FormCreate()
{
    try {
        setWindowTitle(windowTitle() + QLatin1Char(' ') + ui->Edit_SoftVer->text());
        DeployDatabase();
        ADOConnection1->setDatabasePath(WorkingDatabasePath());
        ReloadAllSayings();
        installGridWheelHook();
    } catch (...) {
        MessageBox::showMessage(this, QStringLiteral("程序发生未知错误,请联系客服！"));
    }
}

void TForm1::DeployDatabase()
{
    if (!m_workingCopy.create())
        throw ProgramError(m_workingCopy.errorString());
    QString error;
    if (!ExtractResourceToFile(QStringLiteral("_"), QStringLiteral("mdb"), WorkingDatabasePath(),
                               &error))
        throw ProgramError(error);
}

void TForm1::FormClose()
{
    ADOConnection1->close();
    m_workingCopy.remove();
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

void TForm1::ReloadAllSayings()
{
    if (!ADOQuery1->openAllSayings())
        throwDatabaseError(ADOQuery1->lastError());
    FormatGridColumns();
    StatusPanel0->setText(QStringLiteral("共%1条信息").arg(ADOQuery1->recordCount()));
}
