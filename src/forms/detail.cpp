// The clicked saying as a question and an answer, and copying it.
#include "forms/tform1.h"

#include "db/adoquery.h"
#include "forms/eventhook.h"
#include "forms/messagebox.h"
#include "ui_tform1.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

void TForm1::connectDetail()
{
    // Qt reports clicks on data cells only, and only for the left button.
    connect(ui->DBGrid1, &QTableView::clicked, this, &TForm1::ShowSayingDetail);
    connect(ui->Button_Copy, &QPushButton::clicked, this, &TForm1::Button_CopyClick);
    // Copying in the grid takes the whole saying of the current row, not one cell.
    auto* hook = new EventHook(ui->DBGrid1, [this](QObject*, QEvent* event) {
        if (event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return false;
        copyCurrentSaying();
        return true;
    });
    hook->watch(ui->DBGrid1);
}

void TForm1::copyCurrentSaying()
{
    if (!ui->DBGrid1->currentIndex().isValid())
        return;
    QGuiApplication::clipboard()->setText(ADOQuery1->fieldText(1) + QStringLiteral("——") +
                                          ADOQuery1->fieldText(2));
}

void TForm1::ShowSayingDetail()
{
    const QString lineBreak = QStringLiteral("\r\n");
    const QString first = ADOQuery1->fieldText(1);
    const QString second = ADOQuery1->fieldText(2);
    QString text = QStringLiteral("题目:") + first + lineBreak + QStringLiteral("答案:") + second;
    text.replace(QStringLiteral("【"), lineBreak + QStringLiteral("【"));
    text.remove(QLatin1Char('#'));
    ui->Memo_Info->setPlainText(text);
}

void TForm1::Button_CopyClick()
{
    if (ui->Memo_Info->toPlainText().isEmpty()) {
        MessageBox::showMessage(this, QStringLiteral("请选择一条信息再复制！"));
        return;
    }
    ui->Memo_Info->selectAll();
    QGuiApplication::clipboard()->setText(ui->Memo_Info->toPlainText());
    MessageBox::showMessage(this, QStringLiteral("该信息已经拷贝到剪切板."));
}
