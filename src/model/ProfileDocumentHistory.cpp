// The profile document's undo and redo: steps around the writes, and the
// profile put back as a step found it.

#include "model/ProfileContext.h"
#include "model/ProfileDocument.h"
#include "model/RadioDataModel.h"
#include "settings/TarnCPSException.h"
#include "settings/UserPrompt.h"

#include <utility>

CProfileDocument::Step::Step(CProfileDocument &document, const QString &name)
    : m_document(document)
{
    m_document.BeginStep(name);
}

CProfileDocument::Step::~Step()
{
    m_document.EndStep();
}

void CProfileDocument::BeginStep(const QString &name)
{
    if (m_stepDepth++ > 0)
        return;
    m_stepBefore = m_model->Snapshot();
    m_stepName = name;
    m_stepNamed = !name.isEmpty();
}

void CProfileDocument::NameStep(const ProfileChange &change)
{
    if (m_stepDepth == 0 || m_stepNamed)
        return;
    m_stepNamed = true;
    if (change.kind != ProfileChange::Kind::Attribute)
        return;
    // An attribute write is named after the part of the profile whose form
    // the dealer changed it in.
    switch (change.node) {
    case ProfileNode::Channel:
        m_stepName = change.attribute == QLatin1String("name") ? tr("Rename Channel") : tr("Edit Channel");
        break;
    case ProfileNode::GeneralSettings: m_stepName = tr("Edit General Settings"); break;
    case ProfileNode::AudioSettings: m_stepName = tr("Edit Audio Settings"); break;
    case ProfileNode::Buttons: m_stepName = tr("Edit Buttons"); break;
    case ProfileNode::Frequencies: m_stepName = tr("Edit Frequency"); break;
    case ProfileNode::Channels: m_stepName = tr("Edit Channels"); break;
    case ProfileNode::ScanList: m_stepName = tr("Edit Scan List"); break;
    case ProfileNode::CustomizedPL: m_stepName = tr("Edit Customized PL Codes"); break;
    case ProfileNode::CustomizedDPL: m_stepName = tr("Edit Customized DPL Codes"); break;
    case ProfileNode::Radio: break;
    }
}

void CProfileDocument::EndStep()
{
    if (--m_stepDepth > 0)
        return;
    ProfileSnapshot before = std::exchange(m_stepBefore, ProfileSnapshot());
    const QString name = std::exchange(m_stepName, QString());
    m_stepNamed = false;
    // What the step was asked to do and what it did may differ: a refused
    // or cancelled write, or one of an equal value, leaves no step behind.
    if (before.text.isEmpty() || m_model->ProfileText() == before.text)
        return;
    m_history.Record(name.isEmpty() ? tr("Edit") : name, std::move(before));
    SetModified(!m_history.IsAtSaved());
    emit HistoryChanged();
}

void CProfileDocument::ResetHistory(bool saved)
{
    m_history.Clear(saved);
    emit HistoryChanged();
}

bool CProfileDocument::Undo()
{
    if (!CanUndo() || m_stepDepth > 0)
        return false;
    return Restore(m_history.UndoTarget(), [this](ProfileSnapshot current) { m_history.Undone(std::move(current)); });
}

bool CProfileDocument::Redo()
{
    if (!CanRedo() || m_stepDepth > 0)
        return false;
    return Restore(m_history.RedoTarget(), [this](ProfileSnapshot current) { m_history.Redone(std::move(current)); });
}

template<typename Move>
bool CProfileDocument::Restore(const ProfileSnapshot &target, Move move)
{
    ProfileSnapshot current = m_model->Snapshot();
    try {
        m_model->Restore(target);
    } catch (CTarnCPSException &e) {
        e.AddCatchTrace("CProfileDocument::Restore", __LINE__);
        m_lastTrace = e.Trace();
        m_prompt->Tell(e.MessageId());
        return false;
    }
    move(std::move(current)); // `target` is gone from here on
    // The RF frequency form keeps its row unless the row is gone.
    const int frequencies = Element(QStringLiteral("frequencies")).GetChildCount();
    if (FrequencyRow() >= frequencies)
        SetFrequencyPosition(qMax(0, frequencies - 1), FrequencyScroll());
    SetModified(!m_history.IsAtSaved());
    ProfileChange change;
    change.kind = ProfileChange::Kind::Restored;
    emit Changed(change);
    emit HistoryChanged();
    return true;
}

bool CProfileDocument::AllOrNothing(const QString &name, CUserPrompt &prompt, const std::function<bool()> &edit)
{
    if (m_stepDepth > 0)
        return false; // a step under way could not be put back alone
    // What the edit shows and asks goes to its own prompt, also when it raises.
    struct PromptInPlace
    {
        CUserPrompt *&slot;
        CUserPrompt *own;
        ~PromptInPlace() { slot = own; }
    } inPlace{m_prompt, std::exchange(m_prompt, &prompt)};
    const ProfileSnapshot before = m_model->Snapshot();
    const bool wasModified = m_modified;
    bool kept = false;
    {
        // A rule that fails ends the edit, and the profile goes back to
        // `before` whole.
        const CProfileContext::WholeEditGuard whole(m_model->Context());
        const Step step(*this, name);
        try {
            kept = edit();
        } catch (CTarnCPSException &e) {
            e.AddCatchTrace("CProfileDocument::AllOrNothing", __LINE__);
            m_lastTrace = e.Trace();
            prompt.Tell(e.MessageId());
        }
        if (!kept) {
            try {
                m_model->Restore(before);
            } catch (CTarnCPSException &e) {
                e.AddCatchTrace("CProfileDocument::AllOrNothing", __LINE__);
                m_lastTrace = e.Trace();
                prompt.Tell(e.MessageId());
            }
        }
    }
    // Writes that came to nothing (a value written and written back) leave
    // the profile as unmodified as they found it.
    if (kept && m_model->ProfileText() == before.text)
        SetModified(wasModified);
    if (!kept) {
        SetModified(wasModified);
        ProfileChange change;
        change.kind = ProfileChange::Kind::Restored;
        emit Changed(change);
    }
    return kept;
}
