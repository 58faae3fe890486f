#include "app/FormSwitcher.h"


CFormSwitcher::CFormSwitcher(CTarnCPSDoc &document)
    : m_document(document)
{
}

bool CFormSwitcher::SwitchForm(quint32 itemValue)
{
    m_position = int(itemValue >> 16);
    if (m_frame)
        m_frame->ShowForm(FormKind(itemValue & 0xFFFF), m_position);
    return true;
}

void CFormSwitcher::ResetViews()
{
    m_position = 0;
    if (m_frame)
        m_frame->ResetViews();
}

CFormView *CFormSwitcher::GetActiveForm() const
{
    return m_frame ? m_frame->Form() : nullptr;
}

bool CFormSwitcher::CommitActiveForm()
{
    // A channel name being typed into the tree is the dealer's latest entry
    // too, wherever the focus is (the tree's line editor has it, not the tree).
    if (m_frame && !m_frame->CommitTreeLabel())
        return false;
    CFormView *form = GetActiveForm();
    return !form || form->CommitData();
}

void CFormSwitcher::NotifyViews(QObject *sender, quint32 hint)
{
    if (m_frame)
        m_frame->NotifyViews(sender, hint);
}

void CFormSwitcher::ToggleHelpPane()
{
    if (m_frame)
        m_frame->ToggleHelpPane();
}
