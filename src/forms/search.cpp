// Keyword search over both halves of every saying.
#include "forms/tform1.h"

#include "db/adoquery.h"
#include "forms/errorreport.h"
#include "forms/eventhook.h"
#include "forms/messagebox.h"
#include "ui_tform1.h"

#include <QLabel>
#include <QMouseEvent>

#include <utility>

void TForm1::connectSearch()
{
    connect(ui->Button_Search, &QPushButton::clicked, this,
            guarded(this, [this] { SearchSayings(); }));
    // A line edit has no click events of its own; take them from its mouse events.
    // A click is a press and a release of the left button, both inside the box.
    auto* hook =
        new EventHook(ui->searchkeyword, [this, pressed = false](QObject*, QEvent* event) mutable {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
                break;
            case QEvent::MouseButtonRelease: {
                const auto* release = static_cast<QMouseEvent*>(event);
                if (release->button() != Qt::LeftButton)
                    break;
                const bool inside =
                    ui->searchkeyword->rect().contains(release->position().toPoint());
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
    hook->watch(ui->searchkeyword);
}

void TForm1::searchkeywordClick()
{
    ui->searchkeyword->clear();
}

void TForm1::searchkeywordDblClick()
{
    ui->searchkeyword->clear();
}

void TForm1::SearchSayings()
{
    const QString keyword = ui->searchkeyword->text();
    if (keyword.isEmpty()) {
        MessageBox::showMessage(this, QStringLiteral("请输入搜索关键词！"));
        return;
    }

    if (!ADOQuery1->openMatching(keyword))
        throwDatabaseError(ADOQuery1->lastError());
    StatusPanel0->setText(QStringLiteral("关于") + keyword + QStringLiteral("的信息,共搜索到") +
                          QString::number(ADOQuery1->recordCount()) + QStringLiteral("条"));

    if (ADOQuery1->isEmpty()) {
        MessageBox::showMessage(this, QStringLiteral("对不起没有找到相关信息！请重新输入关键词"));
        if (!ADOQuery1->openAllSayings())
            throwDatabaseError(ADOQuery1->lastError());
    }
    FormatGridColumns();
}
