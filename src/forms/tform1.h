#pragma once

#include "db/workingcopy.h"

#include <QMainWindow>

#include <memory>

class ADOConnection;
class ADOQuery;
class DataSource;
class KeywordSearch;
class QLabel;
class QWheelEvent;

namespace Ui
{
class TForm1;
}

// The program's one window: it owns the working database, the result set behind
// the grid, and every control, and its handlers are all that the program does.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QString WorkingDatabasePath() const { return m_workingCopy.databasePath(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's shape and look, beyond what its definition can say.
    void fixFrame();
    void showArt();
    void showSiteTexts();
    void fitLabels();
    void setUpKeyboard();
    void keepBoxesToOneLine();
    void centreOnScreen();
    void setUpStatusBar();

    // The grid and the result set behind it.
    void showTheShownColumns();
    void measureHeaders();
    void deferRowsPastTheFirstScreen();
    void followTheCurrentRecord();
    void FormatGridColumns();

    void connectHandlers();
    void connectDetail();
    void connectLinks();
    void OpenLink(const QString& baseAddress);

    void FormCreate();
    void DeployDatabase();
    void FormClose();
    void Button_CloseClick();
    void ReloadAllSayings();
    void openQuery(); // raises the engine's error
    void ShowSayingDetail();
    void Button_CopyClick();
    void CopyCurrentSaying();
    void installGridWheelHook();
    bool GridWindowProc(QWheelEvent* event);

    std::unique_ptr<Ui::TForm1> ui;
    WorkingCopy m_workingCopy;
    ADOConnection* ADOConnection1;
    ADOQuery* ADOQuery1;
    DataSource* DataSource1;
    KeywordSearch* m_search;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
};
