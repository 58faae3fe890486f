/*
 * Runs the rule script in a QJSEngine that is made only when first needed. InitializeFromText
 * makes the engine, its watchdog and the guarded-call wrapper once, then runs the prepared source
 * under the call bound. StartOnFirstUse only stores text and path. StartIfPending runs that stored
 * text on the first InvokeScriptFunction, MakeRef or Engine call, and raises error 137 when it
 * fails. Script errors and overruns go to the prompt. Shutdown drops the watchdog before the
 * engine.
 */
#include "model/ScriptHost.h"
#include "model/ScriptWatchdog.h"
#include "settings/ConfigStore.h"
#include "settings/UserPrompt.h"
#include "settings/TarnCPSException.h"
#include "settings/TextFile.h"

#include <QRegularExpression>
#include <utility>

namespace {

// Passed as the operation with every error 137 raised in this file.
constexpr char kOperation[] = "CRadioDataModel::Initialize";

// "Option Explicit" on the first line becomes the strict-mode directive; the
// line count does not change, so reported lines match the file.
QString PrepareSource(const QString &text)
{
    // With no multiline option ^ matches only at the start of the text, so only a first line can
    // match; the lookahead leaves the line break in place, so "Option Explicit\r\nx=1" becomes
    // "'use strict';\r\nx=1" with the same line count.
    static const QRegularExpression optionExplicit(QStringLiteral("^[ \\t]*Option[ \\t]+Explicit[ \\t]*(?=\\r?\\n|$)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QString source = text;
    // A leading byte-order mark is dropped first, otherwise the start anchor would never match a
    // file saved with one.
    if (source.startsWith(QChar(0xFEFF)))
        source.remove(0, 1);
    return source.replace(optionExplicit, QStringLiteral("'use strict';"));
}

// Calls a function and hands back what it returned or what it threw.
// QJSValue::call gives back a thrown value as if it were the result, so a
// hook that throws a string or a number would look like one that answered.
const QString kGuardedCall = QStringLiteral(
    "(function (f, args) {\n"
    "    try { return { threw: false, value: f.apply(null, args) }; }\n"
    "    catch (e) { return { threw: true, value: e }; }\n"
    "})");

} // namespace

// The prompt is held by reference, so it must outlive the host.
CScriptHost::CScriptHost(CUserPrompt *prompt)
    : m_prompt(prompt ? *prompt : AppPrompt())
{
}

CScriptHost::~CScriptHost()
{
    Shutdown();
}

void CScriptHost::Shutdown()
{
    m_pendingText.clear();
    m_pendingPath.clear();
    // The wrapper is a value of the engine, so it is dropped before the engine goes.
    m_guardedCall = QJSValue();
    m_watchdog.reset();
    m_engine.reset();
    m_initialized = false;
}

QString CScriptHost::ScriptErrorText(const QJSValue &error)
{
    // toInt gives 0 when the error carries no lineNumber property.
    return QStringLiteral("IActiveScriptSite::OnScriptError()\n") + QStringLiteral("Line: %1\n").arg(error.property(QStringLiteral("lineNumber")).toInt())
        + error.toString();
}

void CScriptHost::ReportScriptError(const QJSValue &error)
{
    m_prompt.Tell(ScriptErrorText(error));
}

void CScriptHost::ReportOverrun(const QString &what)
{
    m_prompt.Tell(QStringLiteral("IActiveScriptSite::OnScriptError()\n%1 did not finish within %2 ms and was stopped.")
                      .arg(what)
                      .arg(CallBoundMs()));
}

bool CScriptHost::Initialize()
{
    return InitializeFromFile(GetInstallPath() + QStringLiteral("/profiletemplate/DataProfile.js"));
}

bool CScriptHost::InitializeFromFile(const QString &path)
{
    QString text;
    if (!LoadTextFile(path, text)) {
        m_prompt.Tell(Msg::ReinstallCps);
        return false;
    }
    return InitializeFromText(text, path);
}

void CScriptHost::StartOnFirstUse(const QString &text, const QString &path)
{
    m_pendingText = text;
    m_pendingPath = path;
}

void CScriptHost::StartIfPending()
{
    if (m_pendingPath.isEmpty())
        return;
    // The pending fields are emptied before the start, so a start that fails is not tried again on
    // the next call.
    const QString text = std::exchange(m_pendingText, QString());
    const QString path = std::exchange(m_pendingPath, QString());
    if (!InitializeFromText(text, path))
        TARN_RAISE(137, QStringLiteral("the rule script could not be started"), kOperation);
}

bool CScriptHost::InitializeFromText(const QString &text, const QString &path)
{
    if (text.isEmpty()) {
        m_prompt.Tell(Msg::ReinstallCps);
        return false;
    }
    // A later call reuses the engine, so the new global code runs among the globals of the earlier
    // one.
    if (!m_engine) {
        m_engine = std::make_unique<QJSEngine>();
        if (!m_engine->globalObject().isObject())
            TARN_RAISE(137, QStringLiteral("creating the script engine failed"), kOperation);
        m_watchdog = std::make_unique<CScriptWatchdog>(m_engine.get());
        m_guardedCall = m_engine->evaluate(kGuardedCall);
        if (!m_guardedCall.isCallable())
            TARN_RAISE(137, QStringLiteral("creating the script engine failed"), kOperation);
    }

    // Running the global code both compiles the script and starts it: a syntax
    // error is a failed parse, any other error a failed start.
    m_watchdog->Arm(CallBoundMs());
    QJSValue result = m_engine->evaluate(PrepareSource(text), path, 1);
    // After an interrupt the engine may hold a pending error; it is caught so the next evaluate
    // does not see it.
    if (m_watchdog->Disarm()) {
        if (m_engine->hasError())
            m_engine->catchError();
        ReportOverrun(QStringLiteral("The rule script's start"));
        TARN_RAISE(137, QStringLiteral("SetScriptState failed"), kOperation);
    }
    if (m_engine->hasError() || result.isError()) {
        // A failure comes either as the engine's pending error or as a result that is an Error
        // value.
        QJSValue error = m_engine->hasError() ? m_engine->catchError() : result;
        ReportScriptError(error);
        const bool syntax = error.errorType() == QJSValue::SyntaxError;
        TARN_RAISE(137, syntax ? QStringLiteral("ParseScriptText failed") : QStringLiteral("SetScriptState failed"),
                   kOperation);
    }
    m_initialized = true;
    return true;
}

QJSValue CScriptHost::InvokeScriptFunction(const QString &name, const QJSValueList &arguments, bool *ok)
{
    *ok = false;
    StartIfPending();
    if (!m_engine)
        return QJSValue();
    // A name the script does not define reads as undefined: the call fails
    // quietly, as an unknown member does.
    QJSValue function = m_engine->globalObject().property(name);
    if (!function.isCallable())
        return QJSValue();

    // The wrapper passes the arguments on with f.apply, so they travel as one script array.
    QJSValue packed = m_engine->newArray(uint(arguments.size()));
    for (qsizetype i = 0; i < arguments.size(); ++i)
        packed.setProperty(quint32(i), arguments[i]);
    m_watchdog->Arm(CallBoundMs());
    const QJSValue outcome = m_guardedCall.call({function, packed});
    if (m_watchdog->Disarm()) {
        if (m_engine->hasError())
            m_engine->catchError();
        ReportOverrun(QStringLiteral("The rule %1").arg(name));
        return QJSValue();
    }
    // A result that is not the {threw, value} object means the wrapper itself failed.
    if (m_engine->hasError() || outcome.isError() || !outcome.isObject()) {
        ReportScriptError(m_engine->hasError() ? m_engine->catchError() : outcome);
        return QJSValue();
    }
    const QJSValue value = outcome.property(QStringLiteral("value"));
    // threw is true for a thrown value of any type, so a thrown string or number also fails the
    // call.
    if (outcome.property(QStringLiteral("threw")).toBool()) {
        ReportScriptError(value);
        return QJSValue();
    }
    *ok = true;
    return value;
}

QJSValue CScriptHost::MakeRef(const QJSValue &value)
{
    StartIfPending();
    QJSValue ref = m_engine->newObject();
    ref.setProperty(QStringLiteral("value"), value);
    return ref;
}

bool CScriptHost::CheckScriptEngine()
{
    QJSEngine engine;
    // A throwaway engine evaluates empty text, so this host's engine is never touched.
    QJSValue result = engine.evaluate(QString());
    return !engine.hasError() && !result.isError() && engine.globalObject().isObject();
}
