/*
 * Bounds each script run with one helper thread per engine. Arm sets a deadline and wakes the
 * thread. The thread sleeps until that deadline, then interrupts the engine if no Disarm came
 * first. Disarm reports whether the interrupt fired and clears it, so the engine runs scripts
 * again.
 */
#include "model/ScriptWatchdog.h"

#include <QJSEngine>

CScriptWatchdog::CScriptWatchdog(QJSEngine *engine)
    : m_engine(engine)
    , m_thread([this] { Run(); })
{
}

CScriptWatchdog::~CScriptWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // The thread wakes, sees m_stop and leaves its loop before the join.
    m_changed.notify_all();
    m_thread.join();
}

void CScriptWatchdog::Arm(int ms)
{
    {
        std::lock_guard lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        m_armed = true;
        // Arming again forgets an interrupt that an earlier call did not collect.
        m_fired = false;
    }
    m_changed.notify_all();
}

bool CScriptWatchdog::Disarm()
{
    bool fired = false;
    {
        std::lock_guard lock(m_mutex);
        m_armed = false;
        fired = m_fired;
        m_fired = false;
    }
    m_changed.notify_all();
    // The interrupt flag stays set until cleared here; while it is set every later script would be
    // stopped.
    if (fired)
        m_engine->setInterrupted(false);
    return fired;
}

void CScriptWatchdog::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (!m_armed) {
            m_changed.wait(lock);
            continue;
        }
        // A timeout alone is not enough: between the timeout and getting the lock back, a Disarm
        // or a new Arm may have cleared m_armed or moved the deadline, so both are checked again.
        if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed
            && std::chrono::steady_clock::now() >= m_deadline) {
            // Thread-safe by design: the engine polls the flag while it runs.
            m_engine->setInterrupted(true);
            m_fired = true;
            m_armed = false;
        }
    }
}
