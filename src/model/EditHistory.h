#pragma once
// The undo and redo steps of one open profile. A step is kept as the whole
// profile before it (on the undo side) or after it (on the redo side): the
// profiles are small, and one edit may change several elements at once when
// the rule script follows it up, so a copy is both simpler and surer than
// recording what each write touched.
//
// The history also knows which state was last saved, so that going back to
// it (or away from it) tells the document whether it is modified.

#include "model/RadioDataModel.h"

#include <QString>
#include <vector>

class CEditHistory
{
public:
    // The oldest steps go beyond this many, so that a long session keeps a
    // bounded number of profile copies.
    static constexpr std::size_t kMaxSteps = 200;

    // Forgets every step; the state now is the saved one when `saved` is set
    // (a profile just opened) and no state is when it is not (a profile made
    // from a radio image, never saved).
    void Clear(bool saved);
    // A new step named `name` has just been made from the state `before`.
    // The steps that could have been redone are gone, and the oldest beyond
    // kMaxSteps.
    void Record(const QString &name, ProfileSnapshot before);
    // The state now is the one on disk.
    void MarkSaved() { m_saved = Position(); }
    // Whether the state now is the one last saved.
    bool IsAtSaved() const { return m_saved == Position(); }

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // The names of the step Undo and Redo would take back or make again.
    QString UndoName() const { return CanUndo() ? m_undo.back().name : QString(); }
    QString RedoName() const { return CanRedo() ? m_redo.back().name : QString(); }
    // The state the next Undo or Redo goes to (only when there is one).
    const ProfileSnapshot &UndoTarget() const { return m_undo.back().state; }
    const ProfileSnapshot &RedoTarget() const { return m_redo.back().state; }
    // Moves one step back or forward once the document holds the target;
    // `current` is the state it held before, kept for the way back.
    void Undone(ProfileSnapshot current);
    void Redone(ProfileSnapshot current);

private:
    struct Step
    {
        QString name;
        ProfileSnapshot state;
    };
    // How many steps lie behind the state now.
    long Position() const { return long(m_undo.size()); }

    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    // The position of the saved state; -1 when no state reachable is saved.
    long m_saved = 0;
};
