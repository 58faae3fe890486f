#include "app/ChildFrame.h"
#include "app/HelpView.h"
#include "app/TarnCPSDoc.h"
#include "views/FormFactory.h"
#include "views/TarnCPSTreeView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSplitter>

CChildFrame::CChildFrame(CTarnCPSDoc &document, bool helpPane, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("childFrame"));
    m_outer = new QSplitter(Qt::Horizontal, this);
    m_outer->setChildrenCollapsible(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outer);

    m_tree = new CTarnCPSTreeView(document.Profile(), m_outer);
    m_tree->setMinimumWidth(80);
    m_tree->SetCommitHandler([this] { return m_document.Switcher().CommitActiveForm(); });
    connect(m_tree, &CTarnCPSTreeView::ItemSelected, this,
            [this](quint32 itemValue) { m_document.Switcher().SwitchForm(itemValue); });
    connect(m_tree, &CTarnCPSTreeView::CommandStateChanged, this, &CChildFrame::CommandStateChanged);
    connect(m_tree, &CTarnCPSTreeView::RenameRequested, this, [this](int) {
        if (m_form)
            m_form->OnRenameRequest(int(FormKind::Channels));
    });
    m_outer->addWidget(m_tree);

    document.Switcher().SetFrame(this);
    if (helpPane) {
        m_help = new CHelpView;
        connect(m_help, &CHelpView::FocusTaken, this, &CChildFrame::HelpFocusTaken);
    }
    BuildRightPane();
    // When the frame grows or shrinks, the right column (form, or form and
    // help) takes the difference; the tree keeps its width.
    m_outer->setStretchFactor(0, 0);
    m_outer->setStretchFactor(1, 1);
    m_tree->Build();
}

CChildFrame::~CChildFrame()
{
    if (m_document.Switcher().Frame() == this)
        m_document.Switcher().SetFrame(nullptr);
    // The panes are deleted after this frame has stopped being one, and a
    // form going away still tells the tree, which tells its frame: nothing
    // they signal may reach this frame from here on.
    for (QObject *pane : std::initializer_list<QObject *>{m_tree, m_form, m_help, m_inner})
        if (pane)
            pane->disconnect(this);
}

void CChildFrame::BuildRightPane()
{
    // Without the help pane the form fills the right column; with it, the
    // column is split into the form above and the help below.
    if (m_help) {
        m_inner = new QSplitter(Qt::Vertical);
        m_inner->setChildrenCollapsible(true);
        m_inner->installEventFilter(this);
        m_inner->addWidget(new QWidget); // the form's place
        m_inner->addWidget(m_help);
        m_outer->addWidget(m_inner);
        connect(m_inner, &QSplitter::splitterMoved, this, [this] {
            // The user dragged the divider: that height is kept from now on.
            m_helpHeight = m_keptHelpHeight = m_inner->sizes().value(1);
        });
    }
    CreateForm(m_kind, m_position);
}

void CChildFrame::CreateForm(FormKind kind, int position)
{
    m_kind = kind;
    m_position = position;
    // The new form takes the old one's place (or the place held for it);
    // the old one goes once it is out of the pane.
    m_form = ::CreateForm(kind, m_document.Profile(), position, nullptr);
    // What a hint asks for may replace the form that sent it (the tree
    // selects the channel it added), so it is done once the form's own
    // handling of the click is over.
    connect(m_form, &CFormView::NotifyViewsRequested, this,
            [this, sender = QPointer<CFormView>(m_form)](quint32 hint) { NotifyViews(sender, hint); },
            Qt::QueuedConnection);
    connect(m_form, &CFormView::EditCommandsCleared, m_tree, &CTarnCPSTreeView::ClearCommandState);
    if (m_help) {
        m_help->Navigate(QUrl());
        connect(m_form, &CFormView::HelpPageRequested, m_help,
                [help = m_help](const QString &page) { help->Navigate(QUrl::fromUserInput(page)); });
        if (m_inner->count() == 2)
            delete m_inner->replaceWidget(0, m_form);
        else
            m_inner->insertWidget(0, m_form);
        LayOutHelpPane();
    } else {
        if (m_outer->count() > 1)
            delete m_outer->replaceWidget(1, m_form);
        else
            m_outer->addWidget(m_form);
        m_outer->setStretchFactor(1, 1);
    }
    m_form->show();
}

void CChildFrame::ShowForm(FormKind kind, int position)
{
    const QString title = windowTitle();
    CreateForm(kind, position);
    m_tree->setFocus();
    setWindowTitle(title);
}

void CChildFrame::ResetViews()
{
    // The tree has already built itself anew when the document announced the
    // replacement; a second build would repeat its frequency warning.
    ShowForm(FormKind::RadioInfo, 0);
}

void CChildFrame::ToggleHelpPane()
{
    const QList<int> outerSizes = m_outer->sizes();
    if (m_form)
        delete m_form;
    if (m_help) {
        // The help pane goes with its column; the form takes the column again.
        m_help = nullptr;
        delete m_inner;
        m_inner = nullptr;
    } else {
        m_help = new CHelpView;
        connect(m_help, &CHelpView::FocusTaken, this, &CChildFrame::HelpFocusTaken);
    }
    BuildRightPane();
    m_outer->setStretchFactor(1, 1);
    m_outer->setSizes(outerSizes);
    m_tree->setFocus();
    emit HelpPaneToggled(m_help != nullptr);
}

void CChildFrame::NotifyViews(QObject *sender, quint32 hint)
{
    // The tree first; when it adds a channel it replaces the form, and the
    // form shown by then hears the hint.
    if (m_tree != sender)
        m_tree->OnUpdate(sender, hint);
    if (m_form && m_form != sender)
        m_form->OnUpdate(sender, hint);
}

bool CChildFrame::IsMaximized() const
{
    const QWidget *window = qobject_cast<const QMdiSubWindow *>(parentWidget());
    return window && window->isMaximized();
}

void CChildFrame::LayOutHelpPane()
{
    if (!m_inner)
        return;
    const int client = m_inner->height();
    const bool maximized = IsMaximized();
    if (maximized) {
        // A maximised frame gives the help pane the height kept from before.
        if (client < m_keptHelpHeight)
            m_inner->setSizes({0, client});
        else
            m_inner->setSizes({client - m_keptHelpHeight, m_keptHelpHeight});
    } else if (client < m_helpHeight) {
        // Too small for both: only the help pane shows.
        m_inner->setSizes({0, client});
        if (!m_wasMaximized)
            m_keptHelpHeight = m_helpHeight;
    } else {
        m_inner->setSizes({client - m_helpHeight, m_helpHeight});
        m_keptHelpHeight = m_helpHeight;
    }
    m_wasMaximized = maximized;
}

void CChildFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tree starts 200 pixels wide, or as wide as its longest label needs
    // (German ones are longer); the form takes the rest.
    if (!m_shownOnce) {
        m_shownOnce = true;
        const QAbstractItemView *labels = m_tree;
        const int needed = labels->sizeHintForColumn(0) + 2 * m_tree->frameWidth()
                           + m_tree->verticalScrollBar()->sizeHint().width();
        const int width = qMax(kTreeWidth, needed);
        m_outer->setSizes({width, qMax(m_outer->width() - width, 1)});
    }
}

bool CChildFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The form and help rows follow every change of the column's height:
    // the frame restored, maximised or dragged bigger or smaller.
    if (watched == m_inner && event->type() == QEvent::Resize)
        LayOutHelpPane();
    return QWidget::eventFilter(watched, event);
}

bool CChildFrame::CommitTreeLabel()
{
    return m_tree->CommitLabelEdit();
}
