#pragma once
// A fixture with the radio simulator behind an FT232R on the mocked USB bus:
// the real cable's code (libusb, libftdi) finds the chip as a programming
// cable and talks to the simulator's radio through it. No virtual cables:
// TARNCPS_VIRTUAL_CABLES points at an empty folder, and the simulator's
// socket lies elsewhere. The test program runs under umockdev-wrapper; where
// the preload does not take, every test is skipped with the reason.
// Header-only; the test program links tarnsimusb.

#include "radio/Ftd2xx.h"
#include "sim/EmulatedFt232r.h"
#include "sim/FileOverride.h"
#include "sim/RadioSimulator.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

class EmulatedCableTest : public ::testing::Test
{
protected:
    struct Result
    {
        int status = -1;
        QString out;
        QString err;
        qint64 elapsedMs = 0;
    };

    void SetUp() override
    {
        QString why;
        if (!CEmulatedFt232r::Available(&why))
            GTEST_SKIP() << "no mocked USB bus: " << why.toStdString();
        ASSERT_TRUE(m_noCables.isValid() && m_simFolder.isValid() && m_files.isValid());
        m_oldCables = qgetenv("TARNCPS_VIRTUAL_CABLES");
        qputenv("TARNCPS_VIRTUAL_CABLES", m_noCables.path().toUtf8());
        m_config.InstallMachineLevel(StagedInstallation());
        QString error;
        ASSERT_TRUE(sim.Start(m_simFolder.path(), QStringLiteral("radio"), &error)) << error.toStdString();
        ASSERT_TRUE(WaitForDevices(0)) << "an FTDI device of an earlier test is still listed";
        cable = Plug(QByteArray(CRadioSimulator::kDefaultDescription), sim.SocketPath());
        ASSERT_TRUE(cable);
    }
    void TearDown() override
    {
        extra.clear();
        cable.reset();
        sim.Stop();
        if (!m_oldCables.isNull())
            qputenv("TARNCPS_VIRTUAL_CABLES", m_oldCables);
        else
            qunsetenv("TARNCPS_VIRTUAL_CABLES");
    }

    // Plugs another chip; it is listed once this answers.
    std::unique_ptr<CEmulatedFt232r> Plug(const QByteArray &product, const QString &radioSocket = {},
                                          bool pacing = false)
    {
        CEmulatedFt232r::Options options;
        options.product = product;
        options.serial = "TQX" + QByteArray::number(++m_serials).rightJustified(5, '0');
        options.radioSocket = radioSocket;
        options.pacing = pacing;
        auto chip = std::make_unique<CEmulatedFt232r>(options);
        const int before = Listed();
        QString error;
        EXPECT_TRUE(chip->Plug(&error)) << error.toStdString();
        EXPECT_TRUE(WaitForDevices(before + 1));
        return chip;
    }

    // The FTDI devices this process lists now.
    static int Listed()
    {
        std::uint32_t devices = 0;
        return FT_ListDevices(&devices, nullptr, FT_LIST_NUMBER_ONLY) == FT_OK ? int(devices) : -1;
    }

    // This process learns of devices coming and going through udev events,
    // which arrive a moment later.
    static bool WaitForDevices(int count)
    {
        QElapsedTimer clock;
        clock.start();
        while (Listed() != count) {
            if (clock.elapsed() > 3000)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    // tarncps-cli with this process's environment (the preload, the mocked
    // system, the test's configuration), as root or not; `withoutFileOverride`
    // takes from a root child the power to open files its permissions deny.
    Result Cli(const QStringList &arguments, bool withoutFileOverride = false)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Under the address sanitizer the preload comes before its runtime
        // in the tool too (see UsbTestMain.cpp).
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           sanitizer + QLatin1String(sanitizer.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
        process.setProcessEnvironment(environment);
        if (withoutFileOverride)
            process.setChildProcessModifier([] { DropFileOverrideForChild(); });
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(TARN_CLI_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError()), clock.elapsed()};
    }

    QString Path(const QString &name) const { return m_files.filePath(name); }

    CRadioSimulator sim;
    std::unique_ptr<CEmulatedFt232r> cable;
    std::vector<std::unique_ptr<CEmulatedFt232r>> extra;

private:
    ScopedConfig m_config;
    QTemporaryDir m_noCables;
    QTemporaryDir m_simFolder;
    QTemporaryDir m_files;
    QByteArray m_oldCables;
    int m_serials = 0;
};
