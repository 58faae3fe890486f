#include "app/DocumentWindow.h"
#include "app/ChildFrame.h"
#include "app/TarnCPSDoc.h"

#include <QCloseEvent>

CDocumentWindow::CDocumentWindow(std::unique_ptr<CTarnCPSDoc> document, bool helpPane, QWidget *parent)
    : QMdiSubWindow(parent)
    , m_document(std::move(document))
    , m_frame(new CChildFrame(*m_document, helpPane))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(m_frame);
    setWindowIcon(QIcon(QStringLiteral(":/bitmaps/tarncps.png")));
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
