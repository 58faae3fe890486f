#pragma once
// The fixture of the form tests: a form shown as the profile window shows it,
// beside a stand-in for the navigation tree, over a profile document made
// from a model's template, with the installed rule script deciding. What the
// forms show and ask is recorded by the capturing prompt; a test ends with
// every message it caused checked.

#include "model/ProfileDocument.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "settings/XmlDocument.h"
#include "support/TestEnvironment.h"
#include "views/BaseView.h"
#include "views/FormFactory.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace FormTest {

inline const char *const kDisplay = "ZR4480 UHF 16CH Display (ZUD51610)"; // 16 channels, 20 frequencies
inline const char *const kRotary = "ZR4400 UHF 4CH Rotary (ZUR50420)";    // 4 channels

inline QString Template(const char *name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name) + QStringLiteral(".ra9");
}

// Replaces `from` (which must be there once) by `to` in a file of an
// installation copy.
inline void Patch(const QString &path, const QString &from, const QString &to)
{
    QString text;
    ASSERT_TRUE(LoadTextFile(path, text)) << qPrintable(path);
    ASSERT_EQ(text.count(from), 1) << qPrintable(from);
    text.replace(from, to);
    WriteFile(path, text.toUtf8());
}

// The texts of string-table ids, as the prompt records them.
inline QStringList Texts(std::initializer_list<int> ids)
{
    QStringList texts;
    for (int id : ids)
        texts << LoadString(id);
    return texts;
}

// Lets posted work run: the store after the focus moved is posted, and the
// re-focus request after a refusal is posted from within it. A round of
// event processing each, whatever time a loaded machine takes for them.
inline void Settle()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
}

} // namespace FormTest

class FormFixture : public ::testing::Test
{
public:
    // An attribute of the template replaced: the occurrence-th of that name.
    struct Edit
    {
        const char *attribute;
        int occurrence;
        const char *value;
    };

protected:
    void SetUp() override { Install(StagedInstallation()); }

    void TearDown() override
    {
        // TARN_FORM_PICTURES=folder keeps a picture of each test's last form.
        if (const QString folder = qEnvironmentVariable("TARN_FORM_PICTURES"); !folder.isEmpty() && window)
            window->grab().save(folder + QLatin1Char('/')
                                + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                      .replace(QLatin1Char('/'), QLatin1Char('-'))
                                + QStringLiteral(".png"));
        EXPECT_TRUE(prompt.texts.isEmpty()) << "not expected: " << qPrintable(prompt.texts.join(QLatin1Char('\n')));
        window.reset();
        UnloadLanguageResource();
        CAppContext::Instance().Reset();
    }

    void Install(const QString &installation)
    {
        config.InstallMachineLevel(installation);
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
    }

    // A private copy of the installation, to be patched before Install.
    QString InstallationCopy() { return CopyInstallation(dir.path()); }

    // A template with attributes replaced, opened as a profile file.
    void Open(const char *templateName, const std::vector<Edit> &edits = {})
    {
        QString text;
        ASSERT_TRUE(LoadTextFile(FormTest::Template(templateName), text)) << templateName;
        for (const Edit &e : edits)
            text = WithAttribute(text, QLatin1String(e.attribute), QLatin1String(e.value), e.occurrence);
        const QString path = WriteFile(dir.filePath(QStringLiteral("profile%1.ra9").arg(++files)), text.toUtf8());
        ASSERT_TRUE(doc.Open(path)) << qPrintable(Shown().join(QLatin1Char('\n')));
    }

    // The form as the profile window shows it, beside a stand-in for the
    // tree; the window active and the focus in the stand-in.
    void Show(FormKind kind, int position = 0)
    {
        window.reset();
        window = std::make_unique<QWidget>();
        auto *layout = new QHBoxLayout(window.get());
        outside = new QLineEdit(window.get());
        outside->setAccessibleName(QStringLiteral("Navigation"));
        layout->addWidget(outside);
        form = qobject_cast<CBaseView *>(CreateForm(kind, doc, position, window.get()));
        ASSERT_TRUE(form);
        layout->addWidget(form, 1);
        window->resize(900, 600);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        outside->setFocus();
    }

    // The messages and questions shown since the last call.
    QStringList Shown()
    {
        const QStringList texts = prompt.texts;
        prompt.texts.clear();
        return texts;
    }

    template<typename Widget>
    Widget *Control(int id) const
    {
        auto *control = qobject_cast<Widget *>(form->Control(id));
        EXPECT_TRUE(control) << "control " << id;
        return control;
    }

    QString Setting(const char *attribute) const
    {
        return Xml::Attribute(doc.Element(QStringLiteral("setting")).Node(), attribute);
    }

    ScopedConfig config;
    QTemporaryDir dir;
    int files = 0;
    CapturingPrompt prompt;
    CProfileDocument doc{prompt};
    std::unique_ptr<QWidget> window;
    CBaseView *form = nullptr;
    QLineEdit *outside = nullptr;
};
