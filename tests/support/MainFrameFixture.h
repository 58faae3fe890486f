#pragma once
// The fixture of tests that drive profile windows in the real main window:
// the staged installation loaded, the main window shown and active on a cable
// scope of its own, every message recorded by the capturing prompt. A test
// ends with every message it caused taken; the windows close without asking.

#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/MainFrame.h"
#include "app/TarnCPSDoc.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

class MainFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        frame = std::make_unique<CMainFrame>(nullptr, UniqueTestScope());
        frame->resize(1000, 700);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompt.texts.isEmpty()) << "not expected: " << qPrintable(prompt.texts.join(QLatin1Char('\n')));
        for (CDocumentWindow *window : frame->Documents().Windows())
            window->Document().Profile().SetModifiedFlag(false);
        frame.reset();
        CAppContext::Instance().Reset();
    }

    ScopedConfig config;
    CapturingPrompt prompt;
    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;
};
