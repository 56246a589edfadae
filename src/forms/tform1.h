#pragma once

#include <QMainWindow>

#include <memory>

class ADOConnection;
class ADOQuery;
class DataSource;
class KeywordSearch;
class QLabel;
class QWheelEvent;
class WorkingDatabase;

namespace Ui
{
class TForm1;
}

// The program's one window: it owns the working database, the result set behind
// the grid, the keyword search and every control, and its handlers and the
// search's are all that the program does.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's shape and look, beyond what its definition can say (window.cpp).
    void fixFrame();
    void fixSize();
    void useButtonFaceAsGround();
    void showArt();
    void showSiteTexts();
    void showVersion();
    void fitLabels();
    void setUpKeyboard();
    void keepBoxesToOneLine();
    void centreOnScreen();
    void setUpStatusBar();

    // The grid and the result set behind it (grid.cpp).
    void bindGridToDataSource();
    void markMatchesAndTipCutCells();
    void keepHeadersAsLabels();
    void measureHeaders();
    void followTheCurrentRecord();
    void FormatGridColumns();

    // Start-up, the full list, closing (tform1.cpp).
    void connectHandlers();
    void FormCreate();
    void FormClose();
    void Button_CloseClick();
    // false, with the result set's lastError(), when the engine fails; the
    // layout and the count are then left as they were.
    bool ReloadAllSayings();

    // The clicked saying and copying it (detail.cpp).
    void connectDetail();
    void ShowSayingDetail();
    void Button_CopyClick();
    void copyCurrentSaying();

    // The wheel over the grid (wheel.cpp).
    void installGridWheelHook();
    bool GridWindowProc(QWheelEvent* event);

    // The web links (links.cpp).
    void connectLinks();
    void OpenLink(const QString& baseAddress);

    std::unique_ptr<Ui::TForm1> ui;
    WorkingDatabase* m_database;
    ADOConnection* ADOConnection1;
    ADOQuery* ADOQuery1;
    DataSource* DataSource1;
    KeywordSearch* m_search;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
};
