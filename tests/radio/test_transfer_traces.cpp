// The ring of the last ten transfers' frame traces that the transfer runner
// keeps, and the diagnostic log written from it, against the simulator.

#include "codeplug/RadioIdentity.h"
#include "radio/CableStatus.h"
#include "radio/RadioFrame.h"
#include "radio/TransferRunner.h"
#include "radio/TransferTraces.h"
#include "support/SimulatedRadio.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

namespace {

QString Text(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The frames sent, as the trace lines show them, in order.
QStringList SentFrames(const QString &trace)
{
    static const QRegularExpression line(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} +\\+[\\d.]+ ms  ([<>])  ([0-9A-F ]*)$"));
    QStringList sent;
    for (const QString &text : trace.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        EXPECT_TRUE(match.hasMatch()) << text.toStdString();
        if (match.captured(1) == QLatin1String(">"))
            sent << match.captured(2).trimmed();
    }
    return sent;
}

class TransferTracesTest : public SimulatedRadioTest
{
protected:
    void SetUp() override
    {
        SimulatedRadioTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        status = std::make_unique<CCableStatus>(QStringLiteral("tarncps-test-") +
                                                QUuid::createUuid().toString(QUuid::Id128).left(12));
        runner = std::make_unique<CTransferRunner>(status.get());
        int index = -1;
        CUsbCable cable;
        ASSERT_EQ(cable.CountCables(&index), 1);
        runner->SetCableIndex(index);
    }
    void TearDown() override
    {
        runner.reset();
        status.reset();
        SimulatedRadioTest::TearDown();
    }

    std::unique_ptr<CCableStatus> status;
    std::unique_ptr<CTransferRunner> runner;
};

TEST_F(TransferTracesTest, RingKeepsTheLastTenTransfersEachWithItsOwnFrames)
{
    EXPECT_EQ(runner->Traces().Folder(), CTransferTraces::DefaultFolder());
    EXPECT_TRUE(CTransferTraces::DefaultFolder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    CRadioIdentity identity;
    for (int run = 0; run < 12; ++run) {
        sim.ClearLog();
        ASSERT_TRUE(runner->StartIdentify(identity));
        ASSERT_TRUE(runner->RunToEnd().ok);
    }
    const QStringList kept = runner->Traces().List();
    ASSERT_EQ(kept.size(), CTransferTraces::kKept);
    for (const QString &path : kept)
        EXPECT_TRUE(QFileInfo(path).fileName().endsWith(QLatin1String("-identify.trace"))) << path.toStdString();

    // The newest holds exactly the requests of the last run, in the --trace lines.
    QStringList requests;
    for (const SimLogEntry &entry : sim.Log())
        requests << RadioFrame::Hex(entry.request);
    EXPECT_EQ(SentFrames(Text(kept.last())), requests);
    EXPECT_FALSE(requests.isEmpty());
}

TEST_F(TransferTracesTest, DiagnosticLogHoldsVersionCablesMessagesAndTheTracesNewestLast)
{
    CRadioIdentity identity;
    ASSERT_TRUE(runner->StartIdentify(identity));
    ASSERT_TRUE(runner->RunToEnd().ok);
    ASSERT_TRUE(runner->StartReset());
    ASSERT_TRUE(runner->RunToEnd().ok);
    const QStringList kept = runner->Traces().List();
    ASSERT_EQ(kept.size(), 2);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("diagnostics.txt"));
    const DiagnosticInfo info{QStringLiteral("tarncps 9.8.7"), {QStringLiteral("0\tQX CPS Cable\t(programming cable)")},
                              {QStringLiteral("Error: Communication Error."), QStringLiteral("Write Failed!")}};
    QString error;
    ASSERT_TRUE(runner->Traces().WriteDiagnosticLog(path, info, &error)) << error.toStdString();
    const QString log = Text(path);
    for (const QString &part : {QStringLiteral("Program: tarncps 9.8.7"), info.cables[0], info.messages[0],
                                info.messages[1], Text(kept.first()), Text(kept.last())})
        EXPECT_TRUE(log.contains(part)) << part.toStdString();
    // The reset's frames come last: the newest transfer ends the file.
    EXPECT_TRUE(log.endsWith(Text(kept.last())));
    EXPECT_TRUE(Text(kept.last()).contains(QLatin1String("FF 10 00 01 EF")));
    EXPECT_LT(log.indexOf(Text(kept.first())), log.indexOf(Text(kept.last())));
}

} // namespace
