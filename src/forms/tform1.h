#pragma once

#include "db/workingcopy.h"

#include <QMainWindow>

#include <memory>

class ADOConnection;
class ADOQuery;
class DataSource;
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
    // Web links: each opens its site's page tagged with the current version text.
    void OpenLink(const QString& baseAddress);
    void Image1Click();
    void Label3Click();
    void Button_WebClick();
    void Label8Click();
    void Label5Click();
    void Button_UpdataClick();
    void Label6Click();
    void Label7Click();

    void Button_CloseClick();
    void ReloadAllSayings();
    void FormatGridColumns();
    void SearchSayings();
    void searchkeywordClick();
    void searchkeywordDblClick();
    void ShowSayingDetail(int column);
    void Button_CopyClick();
    bool GridWindowProc(QWheelEvent* event);

    void FormCreate();
    void FormClose();
    void connectHandlers();
    void bindGrid();
    void connectSearch();
    void connectDetail();
    void CopyCurrentSaying();
    void installGridWheelHook();
    void DeployDatabase();
    void setUpWindow();
    void connectLinks();

    std::unique_ptr<Ui::TForm1> ui;
    WorkingCopy m_workingCopy;
    ADOConnection* ADOConnection1;
    ADOQuery* ADOQuery1;
    DataSource* DataSource1;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
};
