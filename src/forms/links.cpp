// The eight link controls. Each opens a page of one of the four sites, tagged
// with the program and the version text as it reads at the moment of the click.
#include "forms/tform1.h"

#include "forms/clickfilter.h"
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
    const struct {
        QWidget* control;
        QString address; // without the version text
    } links[] = {
        {ui->Image1, site(VENDARRO_OFFICIAL_HOST, homePage)},
        {ui->Label3, site(VENDARRO_OFFICIAL_HOST, homePage)},
        {ui->Button_Web, site(VENDARRO_OFFICIAL_HOST, "/Data/moxtrel/?qq=Moxtrel")},
        {ui->Label8, site(VENDARRO_SUPPORT_HOST, homePage)},
        {ui->Label5, site(VENDARRO_SUPPORT_HOST, homePage)},
        {ui->Button_Updata, site(VENDARRO_SUPPORT_HOST, homePage)},
        {ui->Label6, site(VENDARRO_SISTER_HOST, homePage)},
        {ui->Label7, site(VENDARRO_NAVIGATION_HOST, homePage)},
    };
    for (const auto& link : links) {
        const auto open = [this, address = link.address] { OpenLink(address); };
        if (auto* button = qobject_cast<QAbstractButton*>(link.control))
            connect(button, &QAbstractButton::clicked, this, open);
        else
            connect(ClickFilter::on(link.control), &ClickFilter::clicked, this, open);
    }
}

void TForm1::OpenLink(const QString& baseAddress)
{
    // The address goes to the desktop as a URL, never through a shell, so the
    // version text, whatever the user typed, can only ever be part of an address.
    // A desktop that cannot open it leaves the click without effect.
    QDesktopServices::openUrl(QUrl(baseAddress + ui->Edit_SoftVer->text()));
}
