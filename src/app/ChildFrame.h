#pragma once
// The window of one open profile inside the main window: the navigation tree
// on the left, the form of the selected item on the right, and, when the help
// pane is on, the help page of the focused control below the form.

#include "app/FormSwitcher.h"
#include "views/FormView.h"

#include <QPointer>
#include <QWidget>

class CHelpView;
class CTarnCPSDoc;
class CTarnCPSTreeView;
class QSplitter;

class CChildFrame : public QWidget, public CFormHost
{
    Q_OBJECT
public:
    static constexpr int kTreeWidth = 200;
    static constexpr int kInitialHelpHeight = 150;

    CChildFrame(CTarnCPSDoc &document, bool helpPane, QWidget *parent = nullptr);
    ~CChildFrame() override;

    CTarnCPSDoc &Document() const { return m_document; }
    CTarnCPSTreeView *Tree() const { return m_tree; }
    CFormView *Form() const override { return m_form; }
    CHelpView *Help() const { return m_help; }
    bool HelpPaneShown() const { return m_help != nullptr; }
    FormKind CurrentKind() const { return m_kind; }
    int HelpHeight() const { return m_helpHeight; }

    // Replaces the form by a new one of the kind, for the item at position.
    void ShowForm(FormKind kind, int position) override;
    // After the profile was replaced: the radio information form shown. The
    // tree builds itself anew on the document's announcement of the
    // replacement, so it is not built here again.
    void ResetViews() override;
    // Shows or hides the help pane; the form is made anew either way.
    void ToggleHelpPane() override;
    // A channel name being typed into the tree is stored (false: refused, its
    // message shown).
    bool CommitTreeLabel() override;
    void NotifyViews(QObject *sender, quint32 hint) override;

signals:
    void HelpPaneToggled(bool shown);
    // The tree's Add, Delete and Rename flags changed.
    void CommandStateChanged();
    // The help pane took the focus: the Edit flags are cleared meanwhile.
    void HelpFocusTaken();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildRightPane();
    void CreateForm(FormKind kind, int position);
    void LayOutHelpPane();
    bool IsMaximized() const;

    CTarnCPSDoc &m_document;
    QSplitter *m_outer = nullptr;
    QSplitter *m_inner = nullptr;
    CTarnCPSTreeView *m_tree = nullptr;
    QPointer<CFormView> m_form;
    CHelpView *m_help = nullptr;
    FormKind m_kind = FormKind::RadioInfo;
    int m_position = 0;
    int m_helpHeight = kInitialHelpHeight;
    int m_keptHelpHeight = kInitialHelpHeight;
    bool m_wasMaximized = false;
    bool m_shownOnce = false;
};
