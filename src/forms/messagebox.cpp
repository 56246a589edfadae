#include "forms/messagebox.h"

#include <QPushButton>

namespace
{

// The program's title, which every box carries. It is kept apart from Qt's
// display name, which Qt would append to the caption of every window.
constexpr QStringView title = u"中国Vendarro";

MessageBox::Observer& observer()
{
    static MessageBox::Observer instance;
    return instance;
}

void show(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    const MessageBox::Shown box{icon, title.toString(), text};
    if (observer()) {
        observer()(box);
        return;
    }
    MessageBox::dialogFor(parent, box)->exec();
}

} // namespace

namespace MessageBox
{

void showMessage(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::NoIcon, text);
}

void showError(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Critical, text);
}

void showDatabaseError(QWidget* parent, const DatabaseError& error)
{
    // The engine's own words.
    showError(parent, error.text());
}

void setObserver(Observer newObserver)
{
    observer() = std::move(newObserver);
}

std::unique_ptr<QMessageBox> dialogFor(QWidget* parent, const Shown& box)
{
    auto dialog =
        std::make_unique<QMessageBox>(box.icon, box.title, box.text, QMessageBox::Ok, parent);
    // One text and one plain OK, whatever the desktop's style puts on its buttons.
    dialog->button(QMessageBox::Ok)->setIcon(QIcon());
    return dialog;
}

} // namespace MessageBox
