#pragma once

#include <QObject>

class ADOQuery;
class SayingSearch;
class QLabel;
class QLineEdit;
class QWidget;

// Keyword search over both halves of every saying: the keyword box, and the
// search that fills the result set and tells its count in the status bar. It
// knows nothing of the window around it; the window lays out the grid after.
class KeywordSearch : public QObject
{
    Q_OBJECT
public:
    // Message boxes are shown over window, which owns the search.
    KeywordSearch(QLineEdit* keywordBox, QLabel* status, SayingSearch* search, ADOQuery* query,
                  QWidget* window);

    // The 搜索 button: true when the result set holds a new list; false for an
    // empty keyword or when the engine failed, each told in its message box.
    bool SearchSayings();

private:
    void searchkeywordClick();

    QLineEdit* m_keywordBox;
    QLabel* m_status;
    SayingSearch* m_search;
    ADOQuery* m_query;
    QWidget* m_window;
};
