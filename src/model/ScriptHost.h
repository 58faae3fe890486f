#pragma once
// The host of the rule script DataProfile.js. Each profile's data model owns
// one host with its own JavaScript engine, so two open profiles never share
// the script's globals. The script's global code runs once; afterwards the
// data items call its global functions by name with positional arguments.
//
// A first line "Option Explicit" puts the script in strict mode (that line is
// replaced by the "use strict" directive, so line numbers stay the same):
// assigning an undeclared variable is then an error.
//
// In-out arguments travel as reference boxes: an object whose property
// `value` holds the argument; the script writes its answer into `value` and
// the caller reads it back (MakeRef / RefValue).
//
// A call fails when the function throws anything at all (an Error, a string,
// a number, an object) and when it runs longer than the call bound: a hook
// that never returns is stopped by a watchdog instead of freezing the
// program. The script's global code at start-up runs under the same bound.

#include <QJSEngine>
#include <QJSValue>
#include <QString>
#include <atomic>
#include <memory>

class CScriptWatchdog;
class CUserPrompt;

class CScriptHost
{
public:
    // Script errors are shown through the prompt (the program's own when none).
    explicit CScriptHost(CUserPrompt *prompt = nullptr);
    ~CScriptHost();
    CScriptHost(const CScriptHost &) = delete;
    CScriptHost &operator=(const CScriptHost &) = delete;

    // Reads InstallPath/profiletemplate/DataProfile.js and runs its global
    // code. False (after message 315) when the file is missing, unreadable or
    // empty; error 137 "Fatal error: 101." when the engine fails at a step.
    bool Initialize();
    bool InitializeFromFile(const QString &path);
    // Runs a script's text read already (path names it in messages); false
    // after message 315 when the text is empty.
    bool InitializeFromText(const QString &text, const QString &path);
    // Takes a script known to start (one run of many profiles started it
    // once) and starts it in this host's engine only when a rule is first
    // asked or a script object is made: a profile that is only read and
    // checked never pays for an engine.
    void StartOnFirstUse(const QString &text, const QString &path);
    bool IsInitialized() const { return m_initialized || !m_pendingPath.isEmpty(); }

    // Calls a global function of the script. ok is false when the script does
    // not define the name as a function (no message), or when the call threw
    // or overran the call bound (after the script-error message).
    QJSValue InvokeScriptFunction(const QString &name, const QJSValueList &arguments, bool *ok);

    QJSEngine *Engine()
    {
        StartIfPending();
        return m_engine.get();
    }
    // Stops the engine and drops every script object.
    void Shutdown();

    // How long one call (or the start of the script) may run, for every host;
    // 2 s unless changed (tests shorten it).
    static constexpr int kDefaultCallBoundMs = 2000;
    static void SetCallBoundMs(int ms) { s_callBoundMs = ms; }
    static int CallBoundMs() { return s_callBoundMs; }

    QJSValue MakeRef(const QJSValue &value);
    static QJSValue RefValue(const QJSValue &ref) { return ref.property(QStringLiteral("value")); }

    // Whether a script engine can be created and made ready for a new script.
    static bool CheckScriptEngine();

    // The text shown when the engine reports a compile or run-time error.
    static QString ScriptErrorText(const QJSValue &error);

private:
    void StartIfPending();
    void ReportScriptError(const QJSValue &error);
    void ReportOverrun(const QString &what);

    CUserPrompt &m_prompt;
    std::unique_ptr<QJSEngine> m_engine;
    // Declared after the engine, so it stops before the engine goes.
    std::unique_ptr<CScriptWatchdog> m_watchdog;
    // (function, arguments) -> {threw, value}: catches whatever a call throws.
    QJSValue m_guardedCall;
    bool m_initialized = false;
    QString m_pendingText;
    QString m_pendingPath;
    static inline std::atomic<int> s_callBoundMs{kDefaultCallBoundMs};
};
