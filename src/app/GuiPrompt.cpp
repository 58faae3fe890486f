/*
 * Shows messages and questions as modal Qt message boxes over the active window, and asks for the
 * password through CAskPwdDlg. Show turns the style bits into an icon, a button set and a default
 * button, then maps the pressed button back to an ID. Every text shown is also kept, in
 * function-local statics that all instances share.
 */
#include "app/GuiPrompt.h"
#include "app/AskPwdDlg.h"
#include "settings/StringTable.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>

namespace {

QStringList &Recent()
{
    static QStringList messages;
    return messages;
}

QString &Last()
{
    static QString message;
    return message;
}

} // namespace

QStringList CGuiPrompt::RecentMessages()
{
    return Recent();
}

QString CGuiPrompt::LastMessage()
{
    return Last();
}

int CGuiPrompt::Show(const QString &text, unsigned style)
{
    Last() = text;
    Recent() << QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text;
    // One entry is added per call, so removing one keeps the list at kRecentKept entries at most.
    if (Recent().size() > kRecentKept)
        Recent().removeFirst();
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(kAppName);
    box.setText(text);
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    // Without icon bits, a plain OK box gets the warning icon and any box offering a choice gets
    // the question icon.
    default: box.setIcon((style & MB_TYPEMASK) == MB_OK ? QMessageBox::Warning : QMessageBox::Question); break;
    }
    switch (style & MB_TYPEMASK) {
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    // A second-button default means No for the Yes/No kinds and Cancel for OK/Cancel; an OK-only
    // box ignores it.
    if ((style & MB_DEFBUTTON2) && (style & MB_TYPEMASK) != MB_OK)
        box.setDefaultButton(QMessageBox::StandardButton(
            (style & MB_TYPEMASK) == MB_OKCANCEL ? QMessageBox::Cancel : QMessageBox::No));
    box.raise();
    box.activateWindow();
    switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    // Ok and any other result both read as IDOK.
    default: return IDOK;
    }
}

std::optional<QString> CGuiPrompt::AskPassword()
{
    return CAskPwdDlg::Ask(QApplication::activeWindow());
}
