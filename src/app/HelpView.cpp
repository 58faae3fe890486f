#include "app/HelpView.h"

#include <QContextMenuEvent>
#include <QFileInfo>

CHelpView::CHelpView(QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("helpPane"));
    setAccessibleName(tr("Help"));
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

void CHelpView::Navigate(const QUrl &address)
{
    // A page that is not there would leave the last page standing or an
    // error text; the pane goes blank instead.
    const QString file = address.isLocalFile() ? address.toLocalFile() : QString();
    if (address.isEmpty() || (address.isLocalFile() && !QFileInfo(file).isFile())) {
        setSource(QUrl());
        clear();
        return;
    }
    setSource(address);
    if (toPlainText().isEmpty()) {
        setSource(QUrl());
        clear();
    }
}

void CHelpView::focusInEvent(QFocusEvent *event)
{
    QTextBrowser::focusInEvent(event);
    emit FocusTaken();
}

void CHelpView::contextMenuEvent(QContextMenuEvent *event)
{
    // No context menu on the help page.
    event->accept();
}
