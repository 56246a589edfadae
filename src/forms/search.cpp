#include "forms/search.h"

#include "db/adoquery.h"
#include "forms/errorreport.h"
#include "forms/eventhook.h"
#include "forms/messagebox.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <utility>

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
    case KeywordRules::Rule::AsTyped:
        break;
    }
    return {};
}
} // namespace

KeywordSearch::KeywordSearch(QLineEdit* keywordBox, QLabel* status, ADOQuery* query,
                             QWidget* window)
    : QObject(window), m_keywordBox(keywordBox), m_status(status), m_query(query), m_window(window)
{
    // A line edit has no click events of its own; take them from its mouse events.
    // A click is a press and a release of the left button, both inside the box.
    auto* hook =
        new EventHook(keywordBox, [this, pressed = false](QObject*, QEvent* event) mutable {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
                break;
            case QEvent::MouseButtonRelease: {
                const auto* release = static_cast<QMouseEvent*>(event);
                if (release->button() != Qt::LeftButton)
                    break;
                const bool inside = m_keywordBox->rect().contains(release->position().toPoint());
                if (std::exchange(pressed, false) && inside)
                    searchkeywordClick();
                break;
            }
            case QEvent::MouseButtonDblClick:
                searchkeywordDblClick();
                break;
            default:
                break;
            }
            return false;
        });
    hook->watch(keywordBox);
}

void KeywordSearch::searchkeywordClick()
{
    m_keywordBox->clear();
}

void KeywordSearch::searchkeywordDblClick()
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

    if (!m_query->openMatching(keyword))
        throwDatabaseError(m_query->lastError());
    m_status->setText(QStringLiteral("关于") + keyword + QStringLiteral("的信息,共搜索到") +
                      QString::number(m_query->recordCount()) + QStringLiteral("条") +
                      foundByNote(m_query->matchedBy()));

    if (m_query->isEmpty()) {
        MessageBox::showMessage(m_window,
                                QStringLiteral("对不起没有找到相关信息！请重新输入关键词"));
        if (!m_query->openAllSayings())
            throwDatabaseError(m_query->lastError());
    }
    return true;
}
