#include "model/EditHistory.h"

#include <utility>

void CEditHistory::Clear(bool saved)
{
    m_undo.clear();
    m_redo.clear();
    m_saved = saved ? 0 : -1;
}

void CEditHistory::Record(const QString &name, ProfileSnapshot before)
{
    // The saved state was one of those that could have been redone: no
    // sequence of steps leads back to it any more.
    if (m_saved > Position())
        m_saved = -1;
    m_redo.clear();
    m_undo.push_back({name, std::move(before)});
    if (m_undo.size() > kMaxSteps) {
        m_undo.erase(m_undo.begin());
        // Positions count from the oldest step kept; a saved state that was
        // the oldest can no longer be reached.
        if (m_saved >= 0)
            --m_saved;
    }
}

void CEditHistory::Undone(ProfileSnapshot current)
{
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    step.state = std::move(current);
    m_redo.push_back(std::move(step));
}

void CEditHistory::Redone(ProfileSnapshot current)
{
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    step.state = std::move(current);
    m_undo.push_back(std::move(step));
}
