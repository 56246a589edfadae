// The clicked saying as a question and an answer, and copying it.
#include "tform1.h"

#include "adoquery.h"
#include "errorreport.h"
#include "messagebox.h"
#include "ui_tform1.h"

#include <QClipboard>
#include <QGuiApplication>

void TForm1::connectDetail()
{
    // Qt reports clicks on data cells only, and only for the left button.
    connect(ui->DBGrid1, &QTableView::clicked, this,
            guarded(this, [this](const QModelIndex& index) { ShowSayingDetail(index.column()); }));
    connect(ui->Button_Copy, &QPushButton::clicked, this,
            guarded(this, [this] { Button_CopyClick(); }));
}

void TForm1::ShowSayingDetail(int /*column*/)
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
