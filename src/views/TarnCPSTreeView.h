#pragma once
// The navigation tree: the left pane of a profile window. One node per part
// of the profile and one per channel in use; selecting a node tells the frame
// which form to show, and the tree carries out the channel operations (add,
// delete, rename) by asking the profile document, which decides with the
// rule script, shows its messages and announces what changed. The tree keeps
// its nodes in step with those announcements rather than with its own guess
// of what an operation did.
//
// Every node carries an item value: the node type (ProfileNode) in the low
// 16 bits, the channel position in the high 16 bits.

#include "model/ProfileDocument.h"

#include <QPixmap>
#include <QPointer>
#include <QTreeWidget>
#include <QVector>

#include <functional>
#include <vector>

class QLineEdit;
class CTarnCPSException;

class CTarnCPSTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CTarnCPSTreeView(CProfileDocument &document, QWidget *parent = nullptr);

    // Rebuilds every node from the profile, selects the root (ItemSelected),
    // sets the compander mode of wide-band frequencies, warns (511) when a
    // channel frequency lies outside the limits, and expands the tree.
    void Build();

    // Asked before the selection moves (the shown form commits its entry);
    // false keeps the selection where it is.
    void SetCommitHandler(std::function<bool()> commit);

    // The selected node's item value (0, the root, when nothing is selected).
    quint32 CurrentItemValue() const;

    // Whether Add, Delete and Rename are available for the selected node:
    // recomputed when the selection changes and when the tree gains focus,
    // cleared when it loses focus.
    bool CanAdd() const { return m_canAdd; }
    bool CanDelete() const { return m_canDelete; }
    bool CanRename() const { return m_canRename; }
    // Copy: channel nodes are selected. Paste: the Channels node or a
    // channel is the current node (the tree says nothing of the clipboard).
    bool CanCopyChannels() const { return m_canCopy; }
    bool CanPasteChannels() const { return m_canPaste; }
    // The positions of the selected channel nodes, in channel order.
    std::vector<int> SelectedChannels() const;
    // Selects `count` channels from `first` (the form shows the first).
    void SelectChannels(int first, int count);
    // Selects a node (a channel by its position; a channel the tree does not
    // have selects the Channels node) and so shows its form. False when the
    // node is not there or the shown form kept the selection.
    bool SelectNode(ProfileNode type, int position = 0);

    // Switches Add, Delete and Rename off unless the tree holds the focus
    // (then they are the tree's as it is): a form the user went into says
    // so, whichever way the focus went.
    void ClearCommandState();
    // An update hint (UpdateHint.h) from another view of the document: an
    // Add for the Channels node adds a channel as AddNewItem does; every
    // other hint changes nothing here.
    void OnUpdate(QObject *sender, quint32 hint);

    // Adds a channel when nodeType names the Channels node; the new channel's
    // node is selected and RenameRequested asks the form for its name.
    void AddNewItem(int nodeType = static_cast<int>(ProfileNode::Channels));
    // Deletes the selected channel (the document asks and refuses as the
    // rules say); the channel nodes are relabelled and the form re-shown.
    void DeleteSelectedItem();
    // Starts editing the selected channel's label (at most 8 characters).
    void RenameSelectedItem();
    // For a Save, Write or Report while a label is being edited: commits the
    // edited name and ends the edit. False when the name was refused (its
    // message shown once), so the command should be dropped; true when no
    // label was being edited.
    bool CommitLabelEdit();

    // Relabels the channel nodes below `count` from the profile and removes
    // those at `count` and beyond. Icons stay with positions.
    void RefreshTreeNode(int count);
    // Redraws the channel icons from each channel's disable_channel.
    void RefreshIcons();

signals:
    // The selection moved (or the selected node now shows other data): the
    // frame switches the form.
    void ItemSelected(quint32 itemValue);
    // CanAdd, CanDelete or CanRename changed.
    void CommandStateChanged();
    // A channel was just added at `position`: the form starts the name entry.
    void RenameRequested(int position);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // A node made current by the program (not by a click or a key) is the
    // only one selected, whatever keys are held at the time.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    friend class CChannelLabelDelegate;

    static quint32 ItemValue(ProfileNode type, int position = 0);
    static ProfileNode TypeOf(quint32 value) { return static_cast<ProfileNode>(value & 0xFFFF); }
    static int PositionOf(quint32 value) { return static_cast<int>(value >> 16); }

    // Every node made anew from the profile; the root, or none without a
    // profile.
    QTreeWidgetItem *AddNodes();
    // After an undo or redo: the nodes made anew, the selection kept where
    // it can be (ItemSelected only when it moved), no warning repeated.
    void Rebuild();
    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &label, quint32 value, const QIcon &icon);
    QTreeWidgetItem *ChannelNode(int position) const;
    QString ChannelName(int position) const;
    int NumberOfChannels() const;
    // Appends nodes for channels the profile has and the tree does not.
    void AddMissingChannelNodes();
    void Relabel(int position);

    // The strip's image `index`, with its magenta made transparent (made
    // once and shared by every tree).
    QPixmap StripImage(int index) const;
    QPixmap MakeStripImage(int index) const;
    // The channel image with the position's number drawn on it.
    QIcon ChannelIcon(int position) const;
    void ApplyChannelIcons();

    // Asks the form to commit before the selection moves.
    bool AllowSelectionMove();
    void OnCurrentItemChanged();
    // After channel nodes were removed: a node selected again, and the form
    // told when the selection was a channel (which may now be another one).
    void ReselectCurrent(quint32 before);
    void UpdateCommandState();
    void SetCommandState(bool add, bool remove, bool rename, bool copy, bool paste);
    void OnDocumentChanged(const ProfileChange &change);

    // Label editing, called by the label delegate.
    void OnEditorCreated(QLineEdit *editor, const QModelIndex &index);
    void OnLabelEdited(const QModelIndex &index, const QString &text);
    bool CommitChannelName(int position, const QString &text);

    // An error of the data model met by the tree's own reads: its message
    // through the document's prompt, its trace to the log.
    void Report(CTarnCPSException &error, const char *operation, int line);

    CProfileDocument &m_document;
    std::function<bool()> m_commit;
    QPixmap m_strip;
    QTreeWidgetItem *m_channelsNode = nullptr;
    // Per channel position, whether its icon shows the disabled image.
    QVector<bool> m_disabledIcons;
    // Selection events count only once the tree is built, and not while
    // channel nodes are being relabelled or removed.
    bool m_built = false;
    bool m_canAdd = false;
    bool m_canDelete = false;
    bool m_canRename = false;
    bool m_canCopy = false;
    bool m_canPaste = false;
    QPointer<QLineEdit> m_editor;
    int m_editedPosition = -1;
    // A command is committing the edited label; an end of the edit that
    // arrives meanwhile (a message box taking the focus) has been decided.
    bool m_commandCommitting = false;
};
