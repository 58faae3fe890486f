#pragma once
// One profile window in the main window's area: the document and its frame.
// Closing it asks about unsaved changes first.

#include <QMdiSubWindow>
#include <memory>

class CChildFrame;
class CTarnCPSDoc;

class CDocumentWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    CDocumentWindow(std::unique_ptr<CTarnCPSDoc> document, bool helpPane, QWidget *parent = nullptr);
    ~CDocumentWindow() override;

    CTarnCPSDoc &Document() const { return *m_document; }
    CChildFrame &Frame() const { return *m_frame; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void UpdateTitle();

    std::unique_ptr<CTarnCPSDoc> m_document;
    CChildFrame *m_frame;
};
