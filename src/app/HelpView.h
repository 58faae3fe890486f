#pragma once
#include <QTextBrowser>

// The help pane below a form: shows the help page of the control that has
// the focus. A page that cannot be shown ends on a blank page. It never keeps
// the keyboard for long: taking the focus tells the main window to clear its
// Add, Delete and Rename flags, so those commands do not act meanwhile.
class CHelpView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit CHelpView(QWidget *parent = nullptr);

    // Shows a page of the help folder ("page.html#anchor"); an empty
    // address, or one that cannot be loaded, shows the blank page.
    void Navigate(const QUrl &address);
    bool IsBlank() const { return source().isEmpty(); }

signals:
    void FocusTaken();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};
