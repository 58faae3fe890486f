#pragma once
// Which form the profile window shows and which item of its kind the tree
// has selected. One per document; it acts on the document's window.

#include <QtGlobal>

#include "views/FormView.h"

class CTarnCPSDoc;
class QObject;

// The window that shows the document's forms (the profile window's frame).
class CFormHost
{
public:
    virtual ~CFormHost() = default;
    virtual void ShowForm(FormKind kind, int position) = 0;
    virtual void ResetViews() = 0;
    virtual CFormView *Form() const = 0;
    virtual void NotifyViews(QObject *sender, quint32 hint) = 0;
    virtual void ToggleHelpPane() = 0;
    virtual bool CommitTreeLabel() { return true; }
};

class CFormSwitcher
{
public:
    explicit CFormSwitcher(CTarnCPSDoc &document);

    void SetFrame(CFormHost *frame) { m_frame = frame; }
    CFormHost *Frame() const { return m_frame; }

    // An item value of the tree: the form kind (0-9) in the low 16 bits, the
    // item's position in the high 16 bits. Replaces the shown form.
    bool SwitchForm(quint32 itemValue);
    int GetCurrentPosition() const { return m_position; }
    // After the profile was replaced by a radio read (the tree has built
    // itself anew on the replacement): the radio information form shown.
    void ResetViews();
    CFormView *GetActiveForm() const;
    // Stores a channel name being typed into the tree, then the shown form's
    // pending entry: true when both were accepted (or there was none).
    bool CommitActiveForm();
    // Passes an update hint to every view of the document.
    void NotifyViews(QObject *sender, quint32 hint);
    void ToggleHelpPane();

private:
    CTarnCPSDoc &m_document;
    CFormHost *m_frame = nullptr;
    int m_position = 0;
};
