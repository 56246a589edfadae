// The eight link controls. Each opens a page of one of the four sites, tagged
// with the program and the version text as it reads at the moment of the click.
#include "forms/tform1.h"

#include "forms/errorreport.h"
#include "siteconfig.h"
#include "ui_tform1.h"

#include <QDesktopServices>
#include <QUrl>

namespace
{

QString site(const char* host, const char* pathAndTag)
{
    return QStringLiteral("http://") + QString::fromUtf8(host) + QLatin1String(pathAndTag);
}

const char* const homePage = "/?qq=Moxtrel";

} // namespace

void TForm1::connectLinks()
{
    const auto link = [this](ClickableLabel* control, void (TForm1::*handler)()) {
        connect(control, &ClickableLabel::clicked, this,
                guarded(this, [this, handler] { (this->*handler)(); }));
    };
    link(ui->Image1, &TForm1::Image1Click);
    link(ui->Label3, &TForm1::Label3Click);
    link(ui->Label8, &TForm1::Label8Click);
    link(ui->Label5, &TForm1::Label5Click);
    link(ui->Label6, &TForm1::Label6Click);
    link(ui->Label7, &TForm1::Label7Click);
    connect(ui->Button_Web, &QPushButton::clicked, this,
            guarded(this, [this] { Button_WebClick(); }));
    connect(ui->Button_Updata, &QPushButton::clicked, this,
            guarded(this, [this] { Button_UpdataClick(); }));
}

void TForm1::OpenLink(const QString& baseAddress)
{
    // The address goes to the desktop as a URL, never through a shell, so the
    // version text, whatever the user typed, can only ever be part of an address.
    // A desktop that cannot open it leaves the click without effect.
    QDesktopServices::openUrl(QUrl(baseAddress + ui->Edit_SoftVer->text()));
}

void TForm1::Image1Click()
{
    OpenLink(site(VENDARRO_OFFICIAL_HOST, homePage));
}

void TForm1::Label3Click()
{
    OpenLink(site(VENDARRO_OFFICIAL_HOST, homePage));
}

void TForm1::Button_WebClick()
{
    OpenLink(site(VENDARRO_OFFICIAL_HOST, "/Data/moxtrel/?qq=Moxtrel"));
}

void TForm1::Label8Click()
{
    OpenLink(site(VENDARRO_SUPPORT_HOST, homePage));
}

void TForm1::Label5Click()
{
    OpenLink(site(VENDARRO_SUPPORT_HOST, homePage));
}

void TForm1::Button_UpdataClick()
{
    OpenLink(site(VENDARRO_SUPPORT_HOST, homePage));
}

void TForm1::Label6Click()
{
    OpenLink(site(VENDARRO_SISTER_HOST, homePage));
}

void TForm1::Label7Click()
{
    OpenLink(site(VENDARRO_NAVIGATION_HOST, homePage));
}
