#pragma once
// What every form of the right-hand pane offers the frame around it: its
// kind, the commit of a pending entry, and the update from other views.
// Forms read the profile through the core document and re-read when it
// announces a change; they hold no data items across a change.

#include <QWidget>

class CProfileDocument;

// The ten kinds, numbered as the navigation tree's node types that select them.
enum class FormKind : int {
    RadioInfo = 0,
    GeneralSettings = 1,
    AudioSettings = 2,
    Buttons = 3,
    RFFrequency = 4,
    Channels = 5,
    Channel = 6,
    ScanList = 7,
    CustomizedPL = 8,
    CustomizedDPL = 9,
};

// The name under which a form kind is known to the help-page map and the
// visible-setting document ("RadioInfo", "GeneralSettings", ...).
QString FormPageName(FormKind kind);
// The form's title caption in the current language.
QString FormTitle(FormKind kind);

class CFormView : public QWidget
{
    Q_OBJECT
public:
    CFormView(FormKind kind, CProfileDocument &document, int position, QWidget *parent = nullptr);

    FormKind Kind() const { return m_kind; }
    // Which item of its kind the form shows (a channel's position).
    int Position() const { return m_position; }
    CProfileDocument &Document() const { return m_document; }

    // Accepts the pending entry before the form goes away or the profile is
    // saved, reported on or written into a radio; false keeps the form (the
    // entry was refused and the user has been told).
    virtual bool CommitData() { return true; }
    // Another view of the document asks for something (an update hint:
    // byte 0 the action, byte 1 the node type, the high 16 bits a position).
    virtual void OnUpdate(QObject *sender, quint32 hint);
    // The tree added an item of this node type and asks the form to start
    // the entry of its name.
    virtual void OnRenameRequest(int nodeType);

signals:
    // The help page of the control that now has the focus (empty: none).
    void HelpPageRequested(const QString &page);
    // An update hint (UpdateHint.h) for the other views of the document; the
    // frame hands it on, to the navigation tree among them.
    void NotifyViewsRequested(quint32 hint);
    // The user has left the tree for the form: the Edit menu's Add, Delete
    // and Rename, which act on the tree's selection, are off until the tree
    // has the focus again.
    void EditCommandsCleared();

private:
    FormKind m_kind;
    CProfileDocument &m_document;
    int m_position;
};
