#include "messagebox.h"

#include <QGuiApplication>

namespace
{

MessageBox::Observer& observer()
{
    static MessageBox::Observer instance;
    return instance;
}

void show(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    const MessageBox::Shown box{icon, QGuiApplication::applicationDisplayName(), text};
    if (observer()) {
        observer()(box);
        return;
    }
    QMessageBox dialog(box.icon, box.title, box.text, QMessageBox::Ok, parent);
    dialog.exec();
}

} // namespace

namespace MessageBox
{

void showMessage(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Information, text);
}

void showError(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Critical, text);
}

void setObserver(Observer newObserver)
{
    observer() = std::move(newObserver);
}

} // namespace MessageBox
