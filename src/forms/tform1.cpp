#include "forms/tform1.h"

#include "db/adoconnection.h"
#include "db/adoquery.h"
#include "db/datasource.h"
#include "db/res.h"
#include "forms/errorreport.h"
#include "forms/messagebox.h"
#include "siteconfig.h"
#include "ui_tform1.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>()),
      ADOConnection1(new ADOConnection(this)), ADOQuery1(new ADOQuery(ADOConnection1, this)),
      DataSource1(new DataSource(ADOQuery1, this)), StatusPanel0(new QLabel(this)),
      StatusPanel1(new QLabel(this))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Form1"));
    setUpWindow();

    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(300);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(150);
    StatusPanel1->setText(QStringLiteral("TessalyQQ群:") + QLatin1String(VENDARRO_GROUP_NUMBER));
    ui->StatusBar1->addWidget(StatusPanel0);
    ui->StatusBar1->addWidget(StatusPanel1);

    bindGrid();
    connectHandlers();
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
    connect(DataSource1, &DataSource::postFailed, this,
            guarded(this, [](const QSqlError& error) { throwDatabaseError(error); }));
    connectSearch();
    connectDetail();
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

void TForm1::FormatGridColumns()
{
    {
        // Each change would have the grid repaint on a timer of its own; the
        // layout below repaints it once, with everything in place.
        const QSignalBlocker quiet(ui->DBGrid1->horizontalHeader());
        ui->DBGrid1->setColumnHidden(0, true);
        ui->DBGrid1->setColumnWidth(1, 300);
    }
    ui->DBGrid1->doItemsLayout();
}
