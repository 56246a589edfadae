// The window's own shape and look, beyond what its definition can say: fixed
// size, frame buttons, the texts built from settings, and centring.
#include "tform1.h"

#include "art.h"
#include "siteconfig.h"
#include "ui_tform1.h"

#include <QIcon>
#include <QScreen>
#include <QStyle>

void TForm1::setUpWindow()
{
    // The Song face comes from the application font, which message boxes share.
    setBackgroundRole(QPalette::Button);

    // A fixed single border: close box and system menu, nothing to minimise or
    // maximise, and a size the user cannot drag.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ui->StatusBar1->setFixedHeight(23);
    setFixedSize(543, 572);

    const QList<QPixmap> banner = builtInPixels(QStringLiteral(":/art/banner.pixels"));
    if (!banner.isEmpty())
        ui->Image1->setPixmap(banner.first());
    QIcon icon;
    for (const QPixmap& size : builtInPixels(QStringLiteral(":/art/vendarro.pixels")))
        icon.addPixmap(size);
    setWindowIcon(icon);

    ui->Label3->setText(ui->Label3->text() + QString::fromUtf8(VENDARRO_OFFICIAL_HOST));
    ui->Label4->setText(ui->Label4->text() + QString::fromUtf8(VENDARRO_CONTACT_EMAIL));
    ui->Label5->setText(ui->Label5->text() + QString::fromUtf8(VENDARRO_SUPPORT_HOST));
    // Labels size themselves to their text, from the place the definition gives.
    for (QLabel* label :
         std::initializer_list<QLabel*>{ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5,
                                        ui->Label6, ui->Label7, ui->Label8})
        label->adjustSize();

    if (const QScreen* desktop = screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                 desktop->availableGeometry())
                 .topLeft());
}
