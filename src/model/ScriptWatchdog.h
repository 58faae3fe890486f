#pragma once
// Stops a script that runs too long. The rule script runs on the user
// interface thread; a hook that loops for ever would freeze the program, so
// every call is armed with a bound and a thread of the watchdog's own
// interrupts the engine when the bound passes first.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

class CScriptWatchdog
{
public:
    explicit CScriptWatchdog(QJSEngine *engine);
    // Stops the thread; the engine must still exist.
    ~CScriptWatchdog();
    CScriptWatchdog(const CScriptWatchdog &) = delete;
    CScriptWatchdog &operator=(const CScriptWatchdog &) = delete;

    // Before a call: the engine is interrupted unless Disarm comes within ms.
    void Arm(int ms);
    // After the call: true when the bound had passed and the engine was
    // interrupted; the engine then runs scripts again.
    bool Disarm();

private:
    void Run();

    QJSEngine *m_engine;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_fired = false;
    bool m_stop = false;
    std::thread m_thread;
};
