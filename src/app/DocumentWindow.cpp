#include "app/DocumentWindow.h"
#include "app/ChildFrame.h"
#include "app/TarnCPSDoc.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPixmap>

CDocumentWindow::CDocumentWindow(std::unique_ptr<CTarnCPSDoc> document, bool helpPane, QWidget *parent)
    : QMdiSubWindow(parent)
    , m_document(std::move(document))
    , m_frame(new CChildFrame(*m_document, helpPane))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(m_frame);
    // The picture is loaded through the pixmap cache, so every window shares
    // one: Qt keeps each icon's drawn sizes in that cache under the picture's
    // key, and a picture of its own per window would leave an entry behind
    // with every window opened and closed.
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/bitmaps/tarncps.png"))));
    // The window menu's Close answers the platform's Close keys, which here
    // include Ctrl+W; Ctrl+W is Write. The window keeps Ctrl+F4.
    if (QMenu *menu = systemMenu())
        for (QAction *action : menu->actions())
            if (action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
                action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(m_document.get(), &CTarnCPSDoc::TitleChanged, this, &CDocumentWindow::UpdateTitle);
    connect(&m_document->Profile(), &CProfileDocument::ModifiedChanged, this, &CDocumentWindow::UpdateTitle);
    UpdateTitle();
}

CDocumentWindow::~CDocumentWindow()
{
    // The frame's views point into the document: they go first.
    delete widget();
}

void CDocumentWindow::UpdateTitle()
{
    setWindowTitle(m_document->Title() + QStringLiteral("[*]"));
    setWindowModified(m_document->Profile().IsModified());
}

void CDocumentWindow::closeEvent(QCloseEvent *event)
{
    if (!m_document->SaveModified()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
