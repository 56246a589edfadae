#include "forms/search.h"

#include "db/adoquery.h"
#include "db/sayingsearch.h"
#include "forms/clickfilter.h"
#include "forms/messagebox.h"
#include "forms/statuspanel.h"

#include <QLabel>
#include <QLineEdit>

namespace
{
// Said after the count when the keyword as typed found nothing.
QString foundByNote(KeywordRules::Rule rule)
{
    switch (rule) {
    case KeywordRules::Rule::Pinyin:
        return QStringLiteral("（按拼音）");
    case KeywordRules::Rule::Words:
        return QStringLiteral("（按多个词）");
    case KeywordRules::Rule::Simplified:
        return QStringLiteral("（按简体字）");
    case KeywordRules::Rule::Pun:
        return QStringLiteral("（按谐音）");
    case KeywordRules::Rule::Sound:
        return QStringLiteral("（按读音）");
    case KeywordRules::Rule::Fuzzy:
        return QStringLiteral("（按模糊音）");
    case KeywordRules::Rule::Slip:
        return QStringLiteral("（按近似拼写）");
    case KeywordRules::Rule::Near:
        return QStringLiteral("（按相近字句）");
    case KeywordRules::Rule::AsTyped:
        break;
    }
    return {};
}
} // namespace

KeywordSearch::KeywordSearch(QLineEdit* keywordBox, QLabel* status, SayingSearch* search,
                             ADOQuery* query, QWidget* window)
    : QObject(window), m_keywordBox(keywordBox), m_status(status), m_search(search), m_query(query),
      m_window(window)
{
    // A double click is two clicks here, and each empties the box.
    connect(ClickFilter::on(keywordBox), &ClickFilter::clicked, this,
            &KeywordSearch::searchkeywordClick);
    // The search's tables are read as the first keyword is typed rather than on the
    // click; a failure then is told by the search itself.
    connect(
        keywordBox, &QLineEdit::textChanged, this, [this] { m_search->readTables(); },
        Qt::SingleShotConnection);
}

void KeywordSearch::searchkeywordClick()
{
    m_keywordBox->clear();
}

bool KeywordSearch::SearchSayings()
{
    const QString keyword = m_keywordBox->text();
    if (keyword.isEmpty()) {
        MessageBox::showMessage(m_window, QStringLiteral("请输入搜索关键词！"));
        return false;
    }

    if (!m_search->find(keyword)) {
        MessageBox::showDatabaseError(m_window, m_search->lastError());
        return false;
    }
    // A long keyword gives way in the panel; the count and how it was found always show.
    showInPanel(m_status, QStringLiteral("关于"), keyword,
                QStringLiteral("的信息,共搜索到") + QString::number(m_search->found()) +
                    QStringLiteral("条") + foundByNote(m_search->foundBy()));

    if (m_search->found() == 0) {
        MessageBox::showMessage(m_window,
                                QStringLiteral("对不起没有找到相关信息！请重新输入关键词"));
        if (!m_query->showAllSayings()) {
            MessageBox::showDatabaseError(m_window, m_query->lastError());
            return false;
        }
    }
    return true;
}
