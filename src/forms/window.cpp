// The window's own shape and look, beyond what its definition can say: fixed
// size, frame buttons, ground, art, the texts built from settings, room for every
// label, the keyboard path, one-line boxes, centring and the status bar.
#include "forms/tform1.h"

#include "forms/art.h"
#include "forms/singlelinevalidator.h"
#include "siteconfig.h"
#include "ui_tform1.h"

#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace
{
// Where a label's text is wider in the face in use than the window was drawn
// for, the control to its right moves just clear of it; everywhere else the
// defined left edges stay.
void keepClearOf(const QWidget* left, QWidget* right)
{
    constexpr int gap = 4;
    if (right->x() <= left->geometry().right())
        right->move(left->geometry().right() + 1 + gap, right->y());
}
} // namespace

void TForm1::fixFrame()
{
    // A fixed single border: close box and system menu, nothing to minimise or
    // maximise, and a size the user cannot drag (fixSize). Windows would still give
    // the window a sizing edge and maximise it from its caption without the
    // fixed-size frame.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
}

void TForm1::fixSize()
{
    // Equal minimum and maximum sizes tell an X11 window manager the size is fixed.
    ui->StatusBar1->setFixedHeight(23);
    setFixedSize(543, 572);
}

void TForm1::useButtonFaceAsGround()
{
    // The ground between the controls is the button face. The Song face comes
    // from the application font, which message boxes share.
    setBackgroundRole(QPalette::Button);
}

void TForm1::showArt()
{
    const QList<QPixmap> banner = builtInPixels(QStringLiteral(":/art/banner.pixels"));
    if (!banner.isEmpty())
        ui->Image1->setPixmap(banner.first());
    QIcon icon;
    for (const QPixmap& size : builtInPixels(QStringLiteral(":/art/vendarro.pixels")))
        icon.addPixmap(size);
    setWindowIcon(icon);
}

void TForm1::showSiteTexts()
{
    ui->Label3->setText(ui->Label3->text() + QString::fromUtf8(VENDARRO_OFFICIAL_HOST));
    ui->Label4->setText(ui->Label4->text() + QString::fromUtf8(VENDARRO_CONTACT_EMAIL));
    ui->Label5->setText(ui->Label5->text() + QString::fromUtf8(VENDARRO_SUPPORT_HOST));
}

void TForm1::showVersion()
{
    // The build's one version text; the caption, the About page and the links read it here.
    ui->Edit_SoftVer->setText(QStringLiteral(VENDARRO_SHOWN_VERSION));
}

void TForm1::fitLabels()
{
    // Labels size themselves to their text, from the place the definition gives.
    for (QLabel* label :
         std::initializer_list<QLabel*>{ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5,
                                        ui->Label6, ui->Label7, ui->Label8})
        label->adjustSize();
    keepClearOf(ui->Label8, ui->Label6);
    keepClearOf(ui->Label6, ui->Label7);
    keepClearOf(ui->Label2, ui->Edit_SoftVer);
}

void TForm1::setUpKeyboard()
{
    // Tab walks the controls, one stop each; arrows move inside the grid.
    ui->DBGrid1->setTabKeyNavigation(false);
    // A focused button is pressed by Return as well as Space. Outside a dialog
    // this makes no button the default: Return in the keyword box is 搜索's by a
    // connection of its own, and in the version box it does nothing.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);
}

void TForm1::keepBoxesToOneLine()
{
    // Whatever comes in, a single-line box keeps one line.
    ui->searchkeyword->setValidator(
        new SingleLineValidator(SingleLineValidator::Breaks::Spaced, this));
    ui->Edit_SoftVer->setValidator(
        new SingleLineValidator(SingleLineValidator::Breaks::Dropped, this));
}

void TForm1::centreOnScreen()
{
    if (const QScreen* desktop = screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                 desktop->availableGeometry())
                 .topLeft());
}

void TForm1::setUpStatusBar()
{
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(300);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(150);
    StatusPanel1->setText(QStringLiteral("TessalyQQ群:") + QLatin1String(VENDARRO_GROUP_NUMBER));
    ui->StatusBar1->addWidget(StatusPanel0);
    ui->StatusBar1->addWidget(StatusPanel1);
}
