// identify, read, write, reset: the radio on the programming cable, through
// the same session workers, cable mutex and busy flags as the desktop
// program, with the transfer checks answered from the command line.
//
// Progress and messages go to standard error, the identity record of
// `identify` to standard output. A profile read from a radio is written only
// after the whole read (reset included) has succeeded, and then atomically.
//
// The cable: every session waits for the user's system-wide cable mutex, as
// every copy of the program does. While another copy holds it (it transfers,
// or its cable poller counts), the tool says so once and waits up to --wait
// seconds (default 30); when the cable is still held then, it gives up with
// "The cable is busy: another copy of the program is using it." and exit
// status 1, having sent nothing to the radio.

#include "cli/CliPrompt.h"
#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "model/ProfileDocument.h"
#include "radio/RadioBackups.h"
#include "radio/FleetRun.h"
#include "radio/RadioRegister.h"
#include "radio/TransferChecks.h"
#include "radio/TransferProcedure.h"
#include "radio/TransferRunner.h"
#include "radio/RememberedPassword.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>

#include <csignal>

namespace Cli {

namespace {

constexpr int kDefaultWaitSeconds = 30;

// The options every radio command takes.
struct CommonOptions
{
    QCommandLineOption trace{QStringLiteral("trace"), QStringLiteral("Write every frame sent and received to FILE."),
                             QStringLiteral("FILE")};
    QCommandLineOption traceSecrets{QStringLiteral("trace-secrets"),
                                    QStringLiteral("Keep the radio's password in the --trace file (it is masked).")};
    QCommandLineOption wait{QStringLiteral("wait"),
                            QStringLiteral("Wait at most SECONDS for a cable another copy is using (default 30)."),
                            QStringLiteral("SECONDS")};
};

// Parses a radio command's options, the common ones included; `files`
// positional arguments exactly.
bool ParseRadioArguments(QCommandLineParser &parser, const CommonOptions &common, const QString &command,
                         const QStringList &arguments, int files)
{
    parser.addOptions({common.trace, common.traceSecrets, common.wait});
    if (!ParseArguments(parser, command, arguments, files))
        return false;
    if (parser.isSet(common.traceSecrets) && !parser.isSet(common.trace)) {
        UsageError(QStringLiteral("%1: --trace-secrets goes with --trace FILE").arg(command));
        return false;
    }
    if (parser.isSet(common.wait)) {
        bool ok = false;
        const int seconds = parser.value(common.wait).toInt(&ok);
        if (!ok || seconds < 0 || seconds > 3600) {
            UsageError(QStringLiteral("%1: --wait takes a number of seconds from 0 to 3600").arg(command));
            return false;
        }
    }
    return true;
}

// The runner of a radio command, its progress and messages on standard
// error, and the cable it found.
class CRadioRun
{
public:
    explicit CRadioRun(int waitSeconds)
    {
        m_runner.SetCableWait(waitSeconds * 1000);
        QObject::connect(&m_runner, &CTransferRunner::WaitingForCable, [](bool transferring, int waitMs) {
            std::fprintf(stderr, "The cable is in use by another copy of the program%s; waiting up to %d s ...\n",
                         transferring ? " (transferring)" : "", waitMs / 1000);
        });
        QObject::connect(&m_runner, &CTransferRunner::PhaseStarted, [this](TransferPhase phase) {
            if (!m_quiet)
                std::fprintf(stderr, "%s\n",
                         phase == TransferPhase::Backup  ? "Reading the radio for the backup ..."
                         : phase == TransferPhase::Write ? "Writing to the radio ..."
                                                         : "Verifying what was written ...");
        });
        QObject::connect(&m_runner, &CTransferRunner::BackupKept, [this](const RadioBackup &backup) {
            // Without a profile the image alone is the backup.
            if (!m_quiet)
                PrintError(QStringLiteral("Backup kept: %1")
                           .arg(Escaped(backup.profilePath.isEmpty() ? backup.imagePath : backup.profilePath)));
        });
        QObject::connect(&m_runner, &CTransferRunner::Progress, [this](int percent) {
            if (m_step != TransferStep::Identify && !m_quiet)
                std::fprintf(stderr, "%d%%\n", percent);
        });
        QObject::connect(&m_runner, &CTransferRunner::Failed, [this](int, const QString &text) {
            if (!m_quiet)
                PrintError(text);
        });
        QObject::connect(&m_runner, &CTransferRunner::RadioWarning, [this](int, const QString &text) {
            if (!m_quiet)
                PrintError(text);
        });
        QObject::connect(&m_runner, &CTransferRunner::CableBusy, [] {
            PrintError(QStringLiteral("The cable is busy: another copy of the program is using it."));
        });
        QObject::connect(&m_runner, &CTransferRunner::CableUnusable, [](const QString &problem) { PrintError(problem); });
    }

    ~CRadioRun()
    {
        m_runner.SetTrace({});
        if (m_traceFile.isOpen() && (m_traceFailed || !m_traceFile.flush()))
            PrintError(QStringLiteral("warning: the trace %1 is incomplete: %2")
                           .arg(m_traceFile.fileName(), m_traceFile.errorString()));
    }

    // Finds the only programming cable (counted under the cable mutex);
    // false with the reason printed when there is none, more than one, or
    // the cable stayed busy.
    bool FindCable()
    {
        const std::optional<CTransferRunner::CableCount> counted = m_runner.CountCables();
        if (!counted)
            return false;
        if (counted->count == 0) {
            PrintError(NoCableText(counted->unopened));
            return false;
        }
        if (counted->count > 1) {
            PrintError(FormatText(LoadString(Msg::TooManyCables), {QString::number(counted->count)}));
            return false;
        }
        m_runner.SetCableIndex(counted->firstIndex);
        return true;
    }

    // Every frame to the file from now on, the radio's password masked
    // unless withPassword; false (with the reason printed) when it cannot be
    // written.
    bool TraceTo(const QString &path, bool withPassword)
    {
        m_traceFile.setFileName(path);
        if (!m_traceFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            PrintError(QStringLiteral("%1: %2").arg(path, m_traceFile.errorString()));
            return false;
        }
        // The frames come from the worker's thread, one at a time. A line the
        // disk did not take whole is noted, so the trace is never taken for
        // complete when it is not.
        m_runner.SetTrace([this, withPassword](const RadioTraceEntry &entry) {
            const QByteArray line = CRadioLink::TraceLine(entry, withPassword).toUtf8();
            if (m_traceFile.write(line) != line.size())
                m_traceFailed = true;
        });
        return true;
    }

    // A fleet run tells one line per radio: the runner's own messages are not printed.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    CTransferRunner &Runner() { return m_runner; }
    CRadioRegister &Register() { return m_register; }

    // The busy flags are set by a read, write or reset command for its whole run.
    void SetBusy(bool busy) { m_runner.SetBusy(busy); }

    bool Identify(CRadioIdentity &identity)
    {
        m_step = TransferStep::Identify;
        return m_runner.StartIdentify(identity) && m_runner.RunToEnd().ok;
    }
    // Backups and the verify are on unless turned off here.
    void SetSafety(bool backup, bool verify)
    {
        m_runner.SetBackupAfterRead(backup);
        m_runner.SetBackupBeforeWrite(backup);
        m_runner.SetVerifyAfterWrite(verify);
    }

    // The whole read: identified, checked and read into `image`, recorded
    // in the register.
    bool Read(CUserPrompt &prompt, VirtualCP &image)
    {
        CTransferProcedure procedure(m_runner, prompt);
        const ProcedureOutcome outcome = Run(procedure, [&] { return procedure.StartRead(image); });
        if (outcome.Ok() && !outcome.message.isEmpty())
            PrintError(QStringLiteral("warning: %1").arg(outcome.message));
        else if (!outcome.Ok() && m_step == TransferStep::Read)
            PrintError(QStringLiteral("Read Failed!"));
        return outcome.Ok();
    }
    // The whole write of the profile, likewise; `operation` names it in the register.
    bool Write(CUserPrompt &prompt, CRadioDataModel &profile, const QString &profileName,
               const QString &operation = QStringLiteral("write"))
    {
        CTransferProcedure procedure(m_runner, prompt);
        procedure.SetProfileName(profileName);
        procedure.SetWriteOperation(operation);
        VirtualCP image;
        const ProcedureOutcome outcome = Run(procedure, [&] { return procedure.StartWrite(&profile, image); });
        if (outcome.result == ProcedureResult::Refused && !outcome.trace.isEmpty())
            PrintError(outcome.trace.trimmed());
        if (m_step != TransferStep::Write)
            return false;
        if (!outcome.Ok() && !outcome.transfer.message.isEmpty())
            PrintError(outcome.transfer.message);
        PrintError(outcome.Ok() ? QStringLiteral("Write Successfully!") : QStringLiteral("Write Failed!"));
        return outcome.Ok();
    }
    bool Reset()
    {
        m_step = TransferStep::Reset;
        return m_runner.StartReset() && m_runner.RunToEnd().ok;
    }

private:
    template<typename Start>
    ProcedureOutcome Run(CTransferProcedure &procedure, Start start)
    {
        m_step = TransferStep::Identify;
        procedure.SetRegister(&m_register);
        QObject::connect(&procedure, &CTransferProcedure::TransferStarting, [this](TransferStep step) {
            m_step = step;
            if (step == TransferStep::Read)
                std::fprintf(stderr, "Reading from the radio ...\n");
            // Without a backup read or a verify the write is the only phase.
            else if (!m_runner.BackupBeforeWrite() && !m_runner.VerifyAfterWrite())
                std::fprintf(stderr, "Writing to the radio ...\n");
        });
        const ProcedureOutcome outcome = start() ? procedure.RunToEnd() : ProcedureOutcome{};
        if (!outcome.registerProblem.isEmpty())
            PrintError(QStringLiteral("warning: nothing was recorded in the radio register: %1")
                           .arg(Escaped(outcome.registerProblem)));
        return outcome;
    }

    CTransferRunner m_runner;
    CRadioRegister m_register;
    QFile m_traceFile;
    std::atomic<bool> m_traceFailed{false};
    TransferStep m_step = TransferStep::Identify;
    bool m_quiet = false;
};

// The session object for a command: the cable found and the trace open.
std::unique_ptr<CRadioRun> MakeRun(const QCommandLineParser &parser, const CommonOptions &common)
{
    const int wait = parser.isSet(common.wait) ? parser.value(common.wait).toInt() : kDefaultWaitSeconds;
    auto run = std::make_unique<CRadioRun>(wait);
    if (!run->FindCable())
        return nullptr;
    if (parser.isSet(common.trace) && !run->TraceTo(parser.value(common.trace), parser.isSet(common.traceSecrets)))
        return nullptr;
    return run;
}

std::optional<QString> PasswordOption(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    return parser.isSet(option) ? std::optional<QString>(parser.value(option)) : std::nullopt;
}

QString Characters(const quint8 *bytes, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(bytes[i] >= 0x20 && bytes[i] < 0x7F ? char16_t(bytes[i]) : u'?');
    return text;
}

// The file a write to an output (checked) lands in: a link is followed to
// the file it names, and the folder is taken with every link resolved, so
// that two names of one file compare equal.
QString WrittenFile(const QString &output)
{
    const QFileInfo file(output);
    if (file.exists())
        return file.canonicalFilePath();
    return QFileInfo(file.absolutePath()).canonicalFilePath() + QLatin1Char('/') + file.fileName();
}

void PrintIdentity(const CRadioIdentity &radio)
{
    QString digits;
    for (quint8 digit : radio.modelDigits)
        digits += digit <= 9 ? QChar(u'0' + digit) : QChar(u'?');
    const quint8 firmware[] = {radio.firmwarePhase, radio.firmwareVersion, radio.firmwareRevision};
    std::printf("model\t%s%s\n", qPrintable(Characters(radio.modelCharacters.data(), 3)), qPrintable(digits));
    std::printf("firmware\t%s\n", qPrintable(Characters(firmware, 3)));
    std::printf("codeplug phase\t%s\n", qPrintable(Characters(&radio.codeplugPhase, 1)));
    std::printf("codeplug version\t%u\n", unsigned(radio.codeplugVersion));
    std::printf("password\t%s\n", radio.PasswordText().isEmpty() ? "none" : "set");
    std::printf("valid frequencies\t%u\n", unsigned(radio.validFrequencies));
    std::printf("clone class\t%u\n", unsigned(radio.serialCloneCompatibility));
    std::printf("largest code\t%u\n", unsigned(radio.maxCode));
}

} // namespace

int Identify(const QStringList &arguments)
{
    QCommandLineParser parser;
    const CommonOptions common;
    if (!ParseRadioArguments(parser, common, QStringLiteral("identify"), arguments, 0))
        return Usage;
    UseConfiguredLanguage();
    const std::unique_ptr<CRadioRun> run = MakeRun(parser, common);
    if (!run)
        return Failed;
    CRadioIdentity radio;
    if (!run->Identify(radio))
        return Failed;
    PrintIdentity(radio);
    return Success;
}

namespace {

int RunRead(const QStringList &arguments)
{
    QCommandLineParser parser;
    const CommonOptions common;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The profile file to write."), QStringLiteral("FILE"));
    const QCommandLineOption imageOption(QStringLiteral("image"), QStringLiteral("Also write the codeplug image read."),
                                        QStringLiteral("IMAGE"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("The radio's password."),
                                      QStringLiteral("PWD"));
    const QCommandLineOption noBackup(QStringLiteral("no-backup"), QStringLiteral("Keep no backup of what is read."));
    parser.addOptions({output, imageOption, password, noBackup});
    if (!ParseRadioArguments(parser, common, QStringLiteral("read"), arguments, 0))
        return Usage;
    if (!parser.isSet(output))
        return UsageError(QStringLiteral("read: -o FILE is required"));
    // Where the results go is checked before the radio is asked anything.
    if (!CheckOutput(parser.value(output), {}) || (parser.isSet(imageOption) && !CheckOutput(parser.value(imageOption), {})))
        return Failed;
    if (parser.isSet(imageOption) && WrittenFile(parser.value(imageOption)) == WrittenFile(parser.value(output)))
        return Refuse(QStringLiteral("read: the profile and the image cannot go to the same file"));

    if (!LoadLanguageAndInstallation())
        return Failed;
    const std::unique_ptr<CRadioRun> run = MakeRun(parser, common);
    if (!run)
        return Failed;
    CCliPrompt prompt(PasswordOption(parser, password), false);
    run->SetSafety(!parser.isSet(noBackup), true);
    VirtualCP image;
    if (!run->Read(prompt, image))
        return Failed;

    // The raw image is kept even when it does not make a profile: it is what
    // the radio holds.
    if (parser.isSet(imageOption) && !WriteImageFile(parser.value(imageOption), image))
        return Failed;
    if (DecideAfterRead(image, false, prompt) != AfterReadAction::NewProfile)
        return Failed;
    CProfileDocument document(prompt);
    if (!document.NewFromImage(image) || !document.ApplySaveRulesAndWrite(parser.value(output))) {
        if (!document.LastTrace().isEmpty())
            PrintError(document.LastTrace().trimmed());
        PrintError(QStringLiteral("The radio was read, but no profile was written."));
        return Failed;
    }
    PrintError(QStringLiteral("Read Successfully!"));
    return Success;
}

} // namespace

bool ReadRadioProfile(CProfileDocument &document)
{
    // As read does, with its defaults: the identify and read checks, no
    // password given, what is read kept as a backup.
    auto run = std::make_unique<CRadioRun>(kDefaultWaitSeconds);
    if (!run->FindCable())
        return false;
    CCliPrompt prompt(std::nullopt, false);
    run->SetSafety(true, true);
    VirtualCP image;
    if (!run->Read(prompt, image) || DecideAfterRead(image, false, prompt) != AfterReadAction::NewProfile)
        return false;
    if (document.NewFromImage(image))
        return true;
    if (!document.LastTrace().isEmpty())
        PrintError(document.LastTrace().trimmed());
    return false;
}

namespace {

int RunWrite(const QStringList &arguments)
{
    QCommandLineParser parser;
    const CommonOptions common;
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("The radio's password."),
                                      QStringLiteral("PWD"));
    const QCommandLineOption yes(QStringLiteral("yes"), QStringLiteral("Answer Yes to the tier question."));
    const QCommandLineOption noBackup(QStringLiteral("no-backup"),
                                      QStringLiteral("Write without first keeping a backup of the radio."));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"),
                                      QStringLiteral("Do not read the write back to compare it."));
    parser.addOptions({password, yes, noBackup, noVerify});
    if (!ParseRadioArguments(parser, common, QStringLiteral("write"), arguments, 1))
        return Usage;

    // Opened as the program opens a document: the compatibility check, then
    // the profile loaded from the file.
    const QString path = parser.positionalArguments().front();
    if (!LoadLanguageAndInstallation())
        return Failed;
    CCliPrompt prompt(PasswordOption(parser, password), parser.isSet(yes));
    CProfileDocument document(prompt);
    if (!OpenProfileToWrite(document, path))
        return Failed;

    const std::unique_ptr<CRadioRun> run = MakeRun(parser, common);
    if (!run)
        return Failed;
    run->SetSafety(!parser.isSet(noBackup), !parser.isSet(noVerify));
    return run->Write(prompt, document.Model(), QFileInfo(path).fileName()) ? Success : Failed;
}

} // namespace

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

// The fleet's prompt: the command line's, with --password offered once for
// each radio.
class CFleetPrompt : public CUserPrompt
{
public:
    CFleetPrompt(std::optional<QString> password, bool yes)
        : m_password(std::move(password))
        , m_yes(yes)
    {
        NextRadio();
    }
    void NextRadio() { m_prompt.emplace(m_password, m_yes); }
    int Show(const QString &text, unsigned style) override { return m_prompt->Show(text, style); }
    std::optional<QString> AskPassword() override { return m_prompt->AskPassword(); }

private:
    std::optional<QString> m_password;
    bool m_yes;
    std::optional<CCliPrompt> m_prompt;
};

QString ResultText(const FleetEntry &entry)
{
    return ProcedureResultName(entry.result);
}

int RunFleet(const QStringList &arguments)
{
    QCommandLineParser parser;
    const CommonOptions common;
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("End after N radios."), QStringLiteral("N"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("The radios' password."),
                                      QStringLiteral("PWD"));
    const QCommandLineOption yes(QStringLiteral("yes"), QStringLiteral("Answer Yes to the tier question."));
    const QCommandLineOption repeat(QStringLiteral("repeat"),
                                    QStringLiteral("Write a radio again when it comes back in the same run."));
    parser.addOptions({count, password, yes, repeat});
    if (arguments.value(0) != QLatin1String("write"))
        return UsageError(QStringLiteral("fleet: the only fleet command is: fleet write PROFILE"));
    if (!ParseRadioArguments(parser, common, QStringLiteral("fleet write"), arguments.mid(1), 1))
        return Usage;
    int radios = 0;
    if (parser.isSet(count)) {
        bool ok = false;
        radios = parser.value(count).toInt(&ok);
        if (!ok || radios < 1 || radios > 100000)
            return UsageError(QStringLiteral("fleet write: --count takes a number of radios from 1 to 100000"));
    }

    const QString path = parser.positionalArguments().front();
    if (!LoadLanguageAndInstallation())
        return Failed;
    CFleetPrompt prompt(PasswordOption(parser, password), parser.isSet(yes));
    CProfileDocument document(prompt);
    if (!OpenProfileToWrite(document, path))
        return Failed;
    const std::unique_ptr<CRadioRun> run = MakeRun(parser, common);
    if (!run)
        return Failed;
    run->SetQuiet(true);

    CFleetRun fleet(run->Runner(), prompt, &run->Register());
    fleet.SetProfile(&document.Model(), QFileInfo(path).fileName());
    fleet.SetCount(radios);
    fleet.SetRepeatAllowed(parser.isSet(repeat));
    QObject::connect(&fleet, &CFleetRun::StateChanged, [&prompt](FleetState state, const QString &serial) {
        switch (state) {
        case FleetState::WaitingForRadio:
            PrintError(QStringLiteral("Attach the next radio ..."));
            break;
        case FleetState::Writing:
            prompt.NextRadio();
            PrintError(QStringLiteral("Writing radio %1 ...").arg(Escaped(serial)));
            break;
        case FleetState::RemoveRadio:
            PrintError(QStringLiteral("Done: remove the radio %1.").arg(Escaped(serial)));
            break;
        case FleetState::Ended:
            break;
        }
    });
    QObject::connect(&fleet, &CFleetRun::RadioDone, [](const FleetEntry &entry) {
        const QByteArray line = QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                                    .arg(entry.number)
                                    .arg(Escaped(entry.serial), Escaped(entry.model),
                                         entry.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), ResultText(entry),
                                         Escaped(entry.message))
                                    .toUtf8();
        WriteStandardOutput(line);
        std::fflush(stdout);
    });

    // Ctrl+C ends the run after the radio being written, which is finished
    // and reported first.
    g_interrupted = 0;
    const auto previousInt = std::signal(SIGINT, [](int) { g_interrupted = 1; });
    const auto previousTerm = std::signal(SIGTERM, [](int) { g_interrupted = 1; });
    QTimer watch;
    bool told = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!g_interrupted || told)
            return;
        told = true;
        PrintError(fleet.State() == FleetState::Writing
                       ? QStringLiteral("Interrupted: the radio being written is finished first ...")
                       : QStringLiteral("Interrupted: no radio is being written; the run ends."));
        fleet.Stop();
    });
    watch.start(100);
    if (!fleet.Start()) {
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
        return Refuse(QStringLiteral("fleet write: the run could not start"));
    }
    const QList<FleetEntry> done = fleet.RunToEnd();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    const auto succeeded = std::count_if(done.begin(), done.end(), [](const FleetEntry &e) { return e.Ok(); });
    PrintError(QStringLiteral("%1 radios written, %2 failed.").arg(succeeded).arg(done.size() - succeeded));
    return !done.isEmpty() && succeeded == done.size() ? Success : Failed;
}

} // namespace

int Fleet(const QStringList &arguments)
{
    return Reporting(RunFleet, arguments);
}

int Read(const QStringList &arguments)
{
    return Reporting(RunRead, arguments);
}

int Write(const QStringList &arguments)
{
    return Reporting(RunWrite, arguments);
}

int Backups(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Only the backups of this radio."),
                                    QStringLiteral("S"));
    parser.addOption(serial);
    if (!ParseArguments(parser, QStringLiteral("backups"), arguments, 0))
        return Usage;
    const QList<RadioBackup> backups = CRadioBackups().List(parser.value(serial));
    if (backups.isEmpty()) {
        PrintError(QStringLiteral("No backups in %1.").arg(Escaped(CRadioBackups::DefaultFolder())));
        return Success;
    }
    // The model comes from the radio and the names from the folder: one
    // line per backup whatever they hold.
    QByteArray table;
    for (const RadioBackup &backup : backups)
        table += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                     .arg(Escaped(backup.serial), Escaped(backup.model),
                          backup.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), Escaped(backup.profilePath),
                          Escaped(backup.imagePath))
                     .toUtf8();
    return WriteStandardOutput(table) ? Success : Failed;
}

int Reset(const QStringList &arguments)
{
    QCommandLineParser parser;
    const CommonOptions common;
    if (!ParseRadioArguments(parser, common, QStringLiteral("reset"), arguments, 0))
        return Usage;
    UseConfiguredLanguage();
    const std::unique_ptr<CRadioRun> run = MakeRun(parser, common);
    if (!run)
        return Failed;
    run->SetBusy(true);
    return run->Reset() ? Success : Failed;
}

} // namespace Cli
