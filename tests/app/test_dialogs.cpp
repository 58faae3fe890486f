// The program's small dialogs, driven through their widgets: the New
// Profile dialog, the Dealer Information dialog, the password prompt (alone
// and behind the desktop prompt and the password gate) and the progress
// dialog of a read or write against the radio simulator.

#include "app/AskPwdDlg.h"
#include "app/DealerInfoDialog.h"
#include "app/GuiPrompt.h"
#include "app/LimitedTextEdit.h"
#include "app/NewProfileDlg.h"
#include "app/ReadWriteDialog.h"
#include "codeplug/RadioIdentity.h"
#include "radio/CableStatus.h"
#include "radio/RadioMemoryMap.h"
#include "radio/RadioSession.h"
#include "radio/SystemLock.h"
#include "radio/TransferChecks.h"
#include "radio/UsbCable.h"
#include "settings/AppContext.h"
#include "settings/DealerInfo.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "support/SimulatedRadio.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Turns the recorded prompt texts into one readable string for a failure message. For example,
// {"a", "b"} becomes "a | b".
std::string Joined(const QStringList &texts)
{
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// The name a screen reader announces for a widget.
QString AccessibleName(QWidget *widget)
{
    // A widget can have no accessibility interface. In that case a placeholder comes back that
    // matches no expected name, so the check fails with a readable value instead of dereferencing
    // null.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// Takes the first button box found among the dialog's children. It yields null when there is no
// box or the box lacks that standard button, and Click then fails on it.
QPushButton *Button(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    QDialogButtonBox *box = dialog->findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

// ASSERT_NE in a void helper returns only from this helper. The failure is recorded, but the
// caller goes on after it.
void Click(QPushButton *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Acts on modal dialogs while the test waits in one: each step, in order,
// runs once its condition holds for the active modal widget. Whatever is
// still modal when the time is up is closed (a test failure), so that a
// dialog that does not end by itself fails the test instead of hanging it.
class ModalSteps
{
public:
    // The timer checks ready against the active modal widget on each tick, and act runs once, on
    // the first tick where ready returns true.
    struct Step
    {
        std::function<bool(QWidget *)> ready;
        std::function<void(QWidget *)> act;
    };

    // The 10 ms timer fires only while an event loop runs, that is while the test waits inside
    // exec(), a static Choose or Ask, or qWait. The timeout counts from construction, not from the
    // first dialog.
    explicit ModalSteps(std::vector<Step> steps, int timeoutMs = 15000)
        : m_steps(std::move(steps))
        , m_timeoutMs(timeoutMs)
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(10);
    }

    // A step for the next modal dialog of a type.
    template<class T>
    static Step On(std::function<void(T *)> act)
    {
        // The step matches by type through qobject_cast, so a step for one dialog class ignores
        // any other modal widget. act gets the already cast pointer, which ready has proved
        // non-null.
        return {[](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                [act](QWidget *w) { act(qobject_cast<T *>(w)); }};
    }

    // The number of steps whose act has run. Tests compare it with the number of steps given to
    // prove each expected dialog appeared.
    int Taken() const { return m_next; }

private:
    // Runs at most one step per tick, and only the next one in order. A modal widget that does not
    // match that step is left alone until the timeout.
    void Tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // Once the time is up, every later tick ends here and no step runs any more. Each tick
        // that still finds a modal widget records one more failure and closes it, so nested
        // dialogs are unwound one per tick.
        if (m_clock.hasExpired(m_timeoutMs)) {
            if (modal) {
                ADD_FAILURE() << "a dialog was still open after " << m_timeoutMs << " ms: "
                              << modal->metaObject()->className() << " \"" << modal->windowTitle().toStdString()
                              << "\", steps taken " << m_next << " of " << m_steps.size();
                // done(Rejected) makes the blocked exec() return Rejected, so the waiting call
                // comes back. A modal widget that is not a QDialog can only be closed.
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->done(QDialog::Rejected);
                else
                    modal->close();
            }
            return;
        }
        // The index advances before act runs. If act opens a nested modal dialog, ticks inside
        // that nested loop already see the following step, which can then act on the new dialog.
        if (modal && m_next < int(m_steps.size()) && m_steps[size_t(m_next)].ready(modal)) {
            const Step &step = m_steps[size_t(m_next++)];
            step.act(modal);
        }
    }

    std::vector<Step> m_steps;
    int m_timeoutMs;
    // The index of the next step to try, and also the count returned by Taken.
    int m_next = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

// A recording prompt that also runs a check when a message comes.
class WatchingPrompt : public CapturingPrompt
{
public:
    // Runs the check first, while the caller's state is as it was when the message was raised. It
    // then records the message through CapturingPrompt and returns that result.
    int Show(const QString &text, unsigned style) override
    {
        if (onShow)
            onShow();
        return CapturingPrompt::Show(text, style);
    }
    // Left empty, the function is skipped and the prompt only records.
    std::function<void()> onShow;
};

} // namespace

// ---------------------------------------------------------------------------
// New Profile

class NewProfileDialog : public ::testing::Test
{
protected:
    // Points the machine setting InstallPath at a fresh temporary folder. The template folder is
    // only named here, not created, so a case can run without any template folder.
    void SetUp() override
    {
        config.WriteMachine(QStringLiteral("InstallPath"), m_install.path());
        templates = m_install.path() + QStringLiteral("/profiletemplate");
    }

    // The templates of a typical installation, with what does not count beside them.
    void AddTemplates()
    {
        // The mixed capitals make a case-insensitive order differ from a plain one. Ignoring case
        // gives alpha, Beta, zr4400, ZR4480, while code-point order would give Beta, ZR4480,
        // alpha, zr4400.
        for (const char *name : {"ZR4480.ra9", "alpha.ra9", "zr4400.ra9", "Beta.ra9",
                                 // not templates: another extension, the extension in
                                 // other letters, a folder
                                 "readme.txt", "old.ra9.bak", "UPPER.RA9"})
            WriteFile(templates + QLatin1Char('/') + QLatin1String(name), "<TarnProfile/>");
        // A folder whose name ends in .ra9 must still not be offered as a template.
        QDir().mkpath(templates + QStringLiteral("/folder.ra9"));
    }

    ScopedConfig config;
    // Collects every message the code under test shows. The tests expect it empty unless an error
    // is the point.
    CapturingPrompt prompt;
    QString templates;

private:
    // Removed with the fixture, so each test starts from an empty installation folder.
    QTemporaryDir m_install;
};

TEST_F(NewProfileDialog, ListsTheTemplatesByNameIgnoringCaseWithTheFirstSelected)
{
    AddTemplates();
    CNewProfileDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Profile"));
    auto *group = dialog.findChild<QGroupBox *>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("Please choose profile model."));
    auto *list = dialog.findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("zr4400"),
                                  QStringLiteral("ZR4480")}));
    // The first row is both current and selected from the start, which is why OK is enabled at
    // once.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_EQ(AccessibleName(list), QStringLiteral("Please choose profile model."));
    EXPECT_EQ(Button(&dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("&OK"));
    EXPECT_EQ(Button(&dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(AccessibleName(Button(&dialog, QDialogButtonBox::Ok)), QStringLiteral("OK"));
    EXPECT_TRUE(Button(&dialog, QDialogButtonBox::Ok)->isEnabled());
    // The chosen path is set only when the dialog is accepted, so an open dialog reports an empty
    // one.
    EXPECT_EQ(dialog.TemplatePath(), QString()) << "nothing chosen before OK";

    // With nothing selected there is nothing to take.
    list->clearSelection();
    EXPECT_FALSE(Button(&dialog, QDialogButtonBox::Ok)->isEnabled());
    list->setCurrentRow(1);
    EXPECT_TRUE(Button(&dialog, QDialogButtonBox::Ok)->isEnabled());
    EXPECT_TRUE(prompt.texts.isEmpty()) << Joined(prompt.texts);
}

TEST_F(NewProfileDialog, OkOrADoubleClickTakesTheChosenTemplateAndCancelNone)
{
    AddTemplates();
    struct Case
    {
        const char *name;
        std::function<void(CNewProfileDlg *)> choose;
        std::optional<QString> path;
    };
    // Looks the list up again inside each action, because every case runs a new dialog.
    const auto list = [](QWidget *dialog) { return dialog->findChild<QListWidget *>(); };
    // Each expected path is a suffix appended to the template folder. For example, "/zr4400.ra9"
    // is expected as templates + "/zr4400.ra9".
    const Case cases[] = {
        {"OK on the first", [](CNewProfileDlg *d) { Click(Button(d, QDialogButtonBox::Ok)); },
         QStringLiteral("/alpha.ra9")},
        {"two down, then OK",
         [&](CNewProfileDlg *d) {
             // Two Down presses from the first row move alpha to Beta to zr4400, in the order
             // shown above.
             QTest::keyClick(list(d), Qt::Key_Down);
             QTest::keyClick(list(d), Qt::Key_Down);
             Click(Button(d, QDialogButtonBox::Ok));
         },
         QStringLiteral("/zr4400.ra9")},
        {"double click on the last",
         [&](CNewProfileDlg *d) {
             QListWidget *l = list(d);
             // Row 3 is the last entry, ZR4480. Its centre, taken in viewport coordinates, is
             // where both clicks land.
             const QPoint at = l->visualItemRect(l->item(3)).center();
             // The single click selects the item first. The double click on the same point then
             // accepts the dialog without OK.
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
         },
         QStringLiteral("/ZR4480.ra9")},
        {"cancel", [](CNewProfileDlg *d) { Click(Button(d, QDialogButtonBox::Cancel)); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModalSteps steps({ModalSteps::On<CNewProfileDlg>(c.choose)});
        // Choose runs the dialog modally. The step acts from the timer while Choose waits inside
        // it.
        const std::optional<QString> chosen = CNewProfileDlg::Choose(nullptr);
        EXPECT_EQ(steps.Taken(), 1);
        // Asserting here ends the test, so that *chosen is never read when no path came back.
        ASSERT_EQ(chosen.has_value(), c.path.has_value());
        if (c.path) {
            EXPECT_EQ(*chosen, templates + *c.path);
        }
    }
    EXPECT_TRUE(prompt.texts.isEmpty()) << Joined(prompt.texts);
}

// The cases share one fixture and run in order. The first needs the template folder to be absent,
// and the second creates it with only non-template entries.
TEST_F(NewProfileDialog, WithoutTemplatesTellsSoAndShowsNothing)
{
    const struct
    {
        const char *name;
        std::function<void()> prepare;
    } cases[] = {
        {"no template folder", [] {}},
        {"only files that are no templates",
         [&] {
             WriteFile(templates + QStringLiteral("/readme.txt"), "x");
             WriteFile(templates + QStringLiteral("/UPPER.RA9"), "x");
             QDir().mkpath(templates + QStringLiteral("/folder.ra9"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case expects exactly its own message, so earlier messages are dropped.
        prompt.texts.clear();
        c.prepare();
        bool shown = false;
        // The step only notes that a dialog appeared. It rejects the dialog so a wrongly shown one
        // cannot hang the test.
        ModalSteps steps({ModalSteps::On<CNewProfileDlg>([&](CNewProfileDlg *d) {
            shown = true;
            d->reject();
        })});
        EXPECT_EQ(CNewProfileDlg::Choose(nullptr), std::nullopt);
        // Lets the step's timer tick a few times, so a modal dialog still active after the call
        // would be seen before shown is checked.
        QTest::qWait(50);
        EXPECT_FALSE(shown);
        // Exactly one message each time, and no dialog.
        EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("Error: Can not find template files!")});
    }
}

// ---------------------------------------------------------------------------
// Dealer Information

class DealerInfoDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dialog reads under the current language's settings, so the shared context is reset
        // and set to English. The keys written by Store then match.
        CAppContext::Instance().Reset();
        CAppContext::Instance().SetCurrentLanguage(QStringLiteral("English"));
    }
    // Resets again, so the language and any state set here do not leak into later tests.
    void TearDown() override { CAppContext::Instance().Reset(); }

    // Writes the three texts exactly as given, so a test controls the stored line breaks.
    void Store(const QString &left, const QString &middle, const QString &right)
    {
        config.WriteUser(QStringLiteral("Language/English/DealerInfoLeft"), left);
        config.WriteUser(QStringLiteral("Language/English/DealerInfoMiddle"), middle);
        config.WriteUser(QStringLiteral("Language/English/DealerInfoRight"), right);
    }
    // A stored value as it is in the store: one string (or a list).
    QVariant Stored(const char *value) const
    {
        return config.ReadUser(QStringLiteral("Language/English/") + QLatin1String(value));
    }
    QByteArray UserFileBytes() const
    {
        QFile file(config.UserFile());
        // When the file cannot be opened, a fixed placeholder is returned instead of empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // The fields are found by object name, which is how the tests tell the three apart.
    static CLimitedTextEdit *Field(QWidget *dialog, const char *name)
    {
        return dialog->findChild<CLimitedTextEdit *>(QLatin1String(name));
    }

    // Runs the dialog with one step on it; the step must have run.
    void RunDialog(std::function<void(CDealerInfoDialog *)> act)
    {
        ModalSteps steps({ModalSteps::On<CDealerInfoDialog>(std::move(act))});
        CDealerInfoDialog::ShowDealerInfoDialog(nullptr);
        EXPECT_EQ(steps.Taken(), 1) << "the dialog did not open";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog is still open";
    }

    ScopedConfig config;
    CapturingPrompt prompt;
};

TEST_F(DealerInfoDialog, ShowsTheStoredTextsAndOkWritesThemInTheProgramsForm)
{
    Store(QStringLiteral("Velmora Radios\r\nMain St. 1"), QString(), QStringLiteral("call 555"));
    RunDialog([&](CDealerInfoDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dealer Information"));
        CLimitedTextEdit *left = Field(dialog, "dealerInfoLeft");
        CLimitedTextEdit *middle = Field(dialog, "dealerInfoMiddle");
        CLimitedTextEdit *right = Field(dialog, "dealerInfoRight");
        ASSERT_TRUE(left && middle && right);
        // Each field is named by its caption, left to right.
        EXPECT_EQ(AccessibleName(left), QStringLiteral("Dealer Information"));
        EXPECT_EQ(AccessibleName(middle), QStringLiteral("Notes"));
        EXPECT_EQ(AccessibleName(right), QStringLiteral("Contact Information"));
        // Positions are mapped to dialog coordinates so the three x values compare in one frame.
        // This proves the left, middle, right order on screen.
        EXPECT_LT(left->mapTo(dialog, QPoint()).x(), middle->mapTo(dialog, QPoint()).x());
        EXPECT_LT(middle->mapTo(dialog, QPoint()).x(), right->mapTo(dialog, QPoint()).x());
        EXPECT_EQ(Button(dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("&OK"));
        EXPECT_EQ(Button(dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("&Cancel"));

        // The stored CR LF is a line break on screen.
        EXPECT_EQ(left->toPlainText(), QStringLiteral("Velmora Radios\nMain St. 1"));
        // The single stored CR LF becomes one line break, so the text has two blocks.
        EXPECT_EQ(left->blockCount(), 2);
        EXPECT_EQ(middle->toPlainText(), QString());
        EXPECT_EQ(right->toPlainText(), QStringLiteral("call 555"));

        // Return in the middle field adds a line break, which must come back as CR LF when stored.
        QTest::keyClicks(middle, QStringLiteral("Open"));
        QTest::keyClick(middle, Qt::Key_Return);
        QTest::keyClicks(middle, QStringLiteral("Mon-Fri"));
        // Selecting all and deleting empties the right field, to show that an empty text is still
        // written.
        right->selectAll();
        QTest::keyClick(right, Qt::Key_Delete);
        EXPECT_EQ(right->toPlainText(), QString());
        Click(Button(dialog, QDialogButtonBox::Ok));
    });
    EXPECT_TRUE(prompt.texts.isEmpty()) << Joined(prompt.texts);
    // One string each, line breaks as CR LF; the emptied text is there, empty.
    EXPECT_EQ(Stored("DealerInfoLeft").toStringList(), QStringList{QStringLiteral("Velmora Radios\r\nMain St. 1")});
    EXPECT_EQ(Stored("DealerInfoMiddle").toStringList(), QStringList{QStringLiteral("Open\r\nMon-Fri")});
    // The key exists after OK even though its text is empty, which is different from a key that
    // was never written.
    EXPECT_TRUE(Stored("DealerInfoRight").isValid());
    EXPECT_EQ(Stored("DealerInfoRight").toString(), QString());

    // Opened again, it shows what was written.
    RunDialog([&](CDealerInfoDialog *dialog) {
        EXPECT_EQ(Field(dialog, "dealerInfoMiddle")->toPlainText(), QStringLiteral("Open\nMon-Fri"));
        EXPECT_EQ(Field(dialog, "dealerInfoRight")->toPlainText(), QString());
        Click(Button(dialog, QDialogButtonBox::Cancel));
    });
}

TEST_F(DealerInfoDialog, CancelWritesNothing)
{
    Store(QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("R"));
    // Taken before the dialog opens, so any write during Cancel shows as a byte difference in the
    // user file.
    const QByteArray before = UserFileBytes();
    RunDialog([&](CDealerInfoDialog *dialog) {
        // The edits are made only in the widgets. Cancel must discard them without touching the
        // store.
        QTest::keyClicks(Field(dialog, "dealerInfoLeft"), QStringLiteral(" changed"));
        Field(dialog, "dealerInfoRight")->clear();
        Click(Button(dialog, QDialogButtonBox::Cancel));
    });
    EXPECT_EQ(UserFileBytes(), before);
    EXPECT_TRUE(prompt.texts.isEmpty()) << Joined(prompt.texts);
}

// A field holds at most 250 characters as stored, where a line break is the
// two characters CR LF: typing stops there and a paste brings in what fits.
TEST_F(DealerInfoDialog, FieldsTakeNoMoreThanTwoHundredFiftyStoredCharacters)
{
    // The lengths sit just around the 250 limit. A line break counts two, so 248 + Enter = 250
    // fits, but 249 + Enter = 251 does not.
    const QString x245(245, u'x'), x248(248, u'x'), x249(249, u'x'), x250(250, u'x');
    struct Case
    {
        const char *name;
        QString start;
        int selectFrom, selectTo; // -1: the cursor at the end, nothing selected
        std::function<void(QPlainTextEdit *)> edit;
        QString expected;
    };
    // Each case gets its edit as a callable. type and paste capture their text so the case table
    // can be built up front.
    const auto type = [](const QString &text) { return [text](QPlainTextEdit *f) { QTest::keyClicks(f, text); }; };
    const auto paste = [](const QString &text) {
        return [text](QPlainTextEdit *f) {
            // The paste goes through the system clipboard and the standard Paste shortcut, the
            // same way a user pastes.
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(f, QKeySequence::Paste);
        };
    };
    const auto enter = [](QPlainTextEdit *f) { QTest::keyClick(f, Qt::Key_Return); };
    // Worked numbers for the cases. "yz" after 249 characters keeps only y, since 250 is reached.
    // Ten digits pasted after 245 keep "01234". "ab\r\ncd" after 245 counts a, b to 247, CR LF to
    // 249, c to 250, and drops d. Twenty p pasted over the last 10 of 250 keep 10 of them.
    const Case cases[] = {
        {"typing past the end", QString(), -1, -1, type(QString(260, u'a')), QString(250, u'a')},
        {"a line break that would make 251", x249, -1, -1, enter, x249},
        {"a character after that still fits", x249, -1, -1, type(QStringLiteral("yz")), x249 + u'y'},
        {"a line break that makes 250", x248, -1, -1, enter, x248 + u'\n'},
        {"typing over a selection", x250, 0, 10, type(QStringLiteral("0123456789ab")),
         QStringLiteral("0123456789") + QString(240, u'x')},
        {"a paste cut to what fits", x245, -1, -1, paste(QStringLiteral("0123456789")), x245 + QStringLiteral("01234")},
        {"a pasted line break counts two", x245, -1, -1, paste(QStringLiteral("ab\r\ncd")),
         x245 + QStringLiteral("ab\nc")},
        {"a paste into a full field", x250, -1, -1, paste(QStringLiteral("more")), x250},
        {"a paste over a selection", x250, 240, 250, paste(QString(20, u'p')), QString(240, u'x') + QString(10, u'p')},
    };
    // Empty texts are still stored texts, so the dialog opens. With nothing stored it would refuse
    // and show a message.
    Store(QString(), QString(), QString());
    RunDialog([&](CDealerInfoDialog *dialog) {
        // Every field gets the same cases, so a limit set on only one field would fail for the
        // others.
        for (const char *name : {"dealerInfoLeft", "dealerInfoMiddle", "dealerInfoRight"}) {
            CLimitedTextEdit *field = Field(dialog, name);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->MaxLength(), 250);
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(name) + ": " + c.name);
                // Each case resets the text and cursor first, so the cases do not depend on one
                // another.
                field->setPlainText(c.start);
                QTextCursor cursor = field->textCursor();
                // A negative start means the cursor at the end with nothing selected. Otherwise
                // the anchor is placed at selectFrom and the selection extended to selectTo.
                if (c.selectFrom < 0) {
                    cursor.movePosition(QTextCursor::End);
                } else {
                    cursor.setPosition(c.selectFrom);
                    cursor.setPosition(c.selectTo, QTextCursor::KeepAnchor);
                }
                field->setTextCursor(cursor);
                c.edit(field);
                EXPECT_EQ(field->toPlainText(), c.expected);
                // Checks the stored length, counting each line break as two, not just the
                // on-screen length.
                EXPECT_LE(DealerTextLength(field->toPlainText()), 250);
            }
        }
        // Full fields are written and open again without a complaint.
        Field(dialog, "dealerInfoLeft")->setPlainText(x248);
        Field(dialog, "dealerInfoLeft")->moveCursor(QTextCursor::End);
        QTest::keyClick(Field(dialog, "dealerInfoLeft"), Qt::Key_Return);
        Click(Button(dialog, QDialogButtonBox::Ok));
    });
    EXPECT_EQ(Stored("DealerInfoLeft").toString(), x248 + QStringLiteral("\r\n"));
    // Reopening with the full text must raise no "too long" message.
    RunDialog([&](CDealerInfoDialog *dialog) { Click(Button(dialog, QDialogButtonBox::Cancel)); });
    EXPECT_TRUE(prompt.texts.isEmpty()) << Joined(prompt.texts);
}

TEST_F(DealerInfoDialog, TextsThatCannotBeShownKeepItClosedWithTheirMessage)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        QString message;
    };
    // Each case leaves one thing unusable: no current language, no stored texts, a stored text
    // over the limit, or one of the three keys absent. Each must give only its own message.
    const Case cases[] = {
        {"no language", [] { CAppContext::Instance().SetCurrentLanguage(QString()); },
         QStringLiteral("Error: There is an error when acquiring language type.")},
        {"nothing stored", [] {}, QStringLiteral("Failed to open registry!")},
        {"a text of 252 characters", [&] { Store(QStringLiteral("L"), QString(252, u'm'), QStringLiteral("R")); },
         QStringLiteral("The dealer information in the registry is too long to fit the dialog, please check it!")},
        {"a text missing",
         [&] {
             config.WriteUser(QStringLiteral("Language/English/DealerInfoLeft"), QStringLiteral("L"));
             config.WriteUser(QStringLiteral("Language/English/DealerInfoRight"), QStringLiteral("R"));
         },
         QStringLiteral("Error: Load dealer information failed.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting the user file makes every case start with nothing stored.
        QFile::remove(config.UserFile());
        // Restored before each case, because the first case clears the language.
        CAppContext::Instance().SetCurrentLanguage(QStringLiteral("English"));
        prompt.texts.clear();
        c.prepare();
        bool shown = false;
        // The step records any appearance of the dialog and rejects it, so a dialog that should
        // have stayed closed cannot hang the test.
        ModalSteps steps({ModalSteps::On<CDealerInfoDialog>([&](CDealerInfoDialog *d) {
            shown = true;
            d->reject();
        })});
        CDealerInfoDialog::ShowDealerInfoDialog(nullptr);
        QTest::qWait(50);
        EXPECT_FALSE(shown);
        EXPECT_EQ(prompt.texts, QStringList{c.message});
    }
}

TEST_F(DealerInfoDialog, AFailedWriteShowsItsMessageAndKeepsTheDialogOpen)
{
    const QString folder = QFileInfo(config.UserFile()).absolutePath();
    struct Case
    {
        const char *name;
        // Breaks the store; the answer puts it right again.
        std::function<std::function<void()>()> breakStore;
        QString message;
    };
    const Case cases[] = {
        {"the store cannot be opened",
         [&]() -> std::function<void()> {
             // A file where the store's folder belongs.
             const QString aside = folder + QStringLiteral(".aside");
             // The store's folder is moved aside and a plain file is placed at its path. This
             // leaves the store unable to open until the repair renames the folder back.
             EXPECT_TRUE(QDir().rename(folder, aside));
             WriteFile(folder, "in the way");
             return [=] {
                 QFile::remove(folder);
                 EXPECT_TRUE(QDir().rename(aside, folder));
             };
         },
         QStringLiteral("Failed to open registry!")},
        {"a value cannot be written",
         [&]() -> std::function<void()> {
             // The limit lives as long as the shared pointer. The repair resets it, and the shared
             // pointer lets the copyable std::function own it.
             auto full = std::make_shared<ScopedFileSizeLimit>(16);
             return [full]() mutable { full.reset(); };
         },
         QStringLiteral("Failed to write registry!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from "old" in all three fields, so the final check shows which OK did
        // the write.
        Store(QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old"));
        prompt.texts.clear();
        RunDialog([&](CDealerInfoDialog *dialog) {
            CLimitedTextEdit *left = Field(dialog, "dealerInfoLeft");
            left->selectAll();
            QTest::keyClicks(left, QStringLiteral("new"));
            // The store is broken only after typing, right before OK, so just the write meets the
            // failure.
            const std::function<void()> repair = c.breakStore();
            Click(Button(dialog, QDialogButtonBox::Ok));
            // Repairs first, so the checks and the second OK use a working store.
            repair();
            EXPECT_EQ(prompt.texts, QStringList{c.message});
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays for another try";
            EXPECT_EQ(left->toPlainText(), QStringLiteral("new")) << "with what was typed";
            EXPECT_EQ(Stored("DealerInfoLeft").toString(), QStringLiteral("old"));

            // The second OK, with the store working again, writes and closes the dialog. RunDialog
            // then checks that nothing is still open.
            Click(Button(dialog, QDialogButtonBox::Ok));
        });
        // Still one message, so the successful retry added none.
        EXPECT_EQ(prompt.texts.size(), 1) << Joined(prompt.texts);
        EXPECT_EQ(Stored("DealerInfoLeft").toString(), QStringLiteral("new"));
    }
}

// ---------------------------------------------------------------------------
// The password prompt

TEST(PasswordPrompt, TakesAtMostFourDigitsTypedOrPastedAndShowsNone)
{
    CAskPwdDlg dialog;
    // Shown without exec, so the widgets can be driven directly with no modal loop.
    dialog.show();
    auto *entry = dialog.findChild<QLineEdit *>();
    ASSERT_NE(entry, nullptr);
    auto *label = dialog.findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(dialog.windowTitle(), kAppName);
    EXPECT_EQ(label->text(), QStringLiteral("Please enter the password:"));
    EXPECT_EQ(AccessibleName(entry), QStringLiteral("Please enter the password:"));
    EXPECT_EQ(Button(&dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("&OK"));
    EXPECT_EQ(Button(&dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("&Cancel"));
    // No context menu, so the tests paste only through the keyboard shortcut.
    EXPECT_EQ(entry->contextMenuPolicy(), Qt::NoContextMenu);

    struct Case
    {
        const char *name;
        QString start;
        std::function<void()> edit;
        QString expected;
    };
    const auto paste = [&](const QString &text) {
        return [&, text] {
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(entry, QKeySequence::Paste);
        };
    };
    // Worked cases: "1a2-b 3." keeps 123. "123456" stops at 1234. Pasting "2a" after 1 keeps only
    // 1, since a paste with any non-digit is dropped whole. Pasting "987654" keeps the first four
    // digits, 9876.
    const Case cases[] = {
        {"letters and signs are refused", QString(), [&] { QTest::keyClicks(entry, QStringLiteral("1a2-b 3.")); },
         QStringLiteral("123")},
        {"a fifth digit is refused", QString(), [&] { QTest::keyClicks(entry, QStringLiteral("123456")); },
         QStringLiteral("1234")},
        {"a paste of digits", QStringLiteral("1"), paste(QStringLiteral("23")), QStringLiteral("123")},
        {"a paste with a letter is refused whole", QStringLiteral("1"), paste(QStringLiteral("2a")),
         QStringLiteral("1")},
        {"a paste of too many digits is cut", QString(), paste(QStringLiteral("987654")), QStringLiteral("9876")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        entry->setText(c.start);
        // end(false) moves the cursor to the end without selecting, so the edit appends to the
        // start text.
        entry->end(false);
        c.edit();
        EXPECT_EQ(dialog.Entry(), c.expected);
        // On screen: as many mask characters, never the digits.
        EXPECT_EQ(entry->displayText().size(), c.expected.size());
        EXPECT_FALSE(entry->displayText().contains(QRegularExpression(QStringLiteral("[0-9]"))));
    }
}

TEST(PasswordPrompt, AskGivesTheEntryOnOkAndNothingOnCancel)
{
    struct Case
    {
        QDialogButtonBox::StandardButton button;
        std::optional<QString> answer;
    };
    // The same digits are typed in both cases. Only the button decides whether Ask returns them or
    // nothing. "0042" also shows that leading zeros are kept as text.
    for (const Case &c : {Case{QDialogButtonBox::Ok, QStringLiteral("0042")}, Case{QDialogButtonBox::Cancel, std::nullopt}}) {
        SCOPED_TRACE(int(c.button));
        ModalSteps steps({ModalSteps::On<CAskPwdDlg>([&](CAskPwdDlg *d) {
            QTest::keyClicks(d->findChild<QLineEdit *>(), QStringLiteral("0042"));
            Click(Button(d, c.button));
        })});
        EXPECT_EQ(CAskPwdDlg::Ask(nullptr), c.answer);
        EXPECT_EQ(steps.Taken(), 1);
    }
}

// The password gate asks through the desktop prompt: the prompt dialog,
// the wrong-password message box, the prompt again.
TEST(PasswordPrompt, TheGateAsksThroughTheDesktopPromptUntilTheEntryIsRight)
{
    CRadioIdentity radio;
    // The radio's password is held as characters, so the entry "1234" is what the gate accepts.
    radio.password = {'1', '2', '3', '4'};
    CGuiPrompt prompt;
    QStringList seen;
    // Each password step records the prompt label it saw. seen then lists, in order, every text
    // the user was shown.
    const auto enter = [&](const QString &digits) {
        return ModalSteps::On<CAskPwdDlg>([&, digits](CAskPwdDlg *d) {
            seen << d->findChild<QLabel *>()->text();
            QTest::keyClicks(d->findChild<QLineEdit *>(), digits);
            Click(Button(d, QDialogButtonBox::Ok));
        });
    };
    {
        CRememberedPassword remembered;
        // Three steps in order: a wrong entry, the message box acknowledged with its OK, then the
        // right entry. The gate must not pass after the first entry.
        ModalSteps steps({enter(QStringLiteral("1111")), ModalSteps::On<QMessageBox>([&](QMessageBox *box) {
                              seen << box->text();
                              EXPECT_EQ(box->windowTitle(), kAppName);
                              box->button(QMessageBox::Ok)->click();
                          }),
                          enter(QStringLiteral("1234"))});
        // The gate returns true only after the right entry, having looped through the message and
        // the prompt again.
        EXPECT_TRUE(PassPasswordGate(radio, remembered, prompt));
        EXPECT_EQ(steps.Taken(), 3);
        EXPECT_EQ(seen, (QStringList{QStringLiteral("Please enter the password:"),
                                     QStringLiteral("The password is not correct. Please check it!"),
                                     QStringLiteral("Please enter the password:")}));
        // The remembered password holds the entry that passed, not the wrong one.
        EXPECT_EQ(remembered.Text(), QStringLiteral("1234"));
    }
    {
        CRememberedPassword remembered;
        // Cancelling the first prompt ends the gate at once with false. No message box comes,
        // since only one step was taken.
        ModalSteps steps({ModalSteps::On<CAskPwdDlg>([](CAskPwdDlg *d) { Click(Button(d, QDialogButtonBox::Cancel)); })});
        EXPECT_FALSE(PassPasswordGate(radio, remembered, prompt));
        EXPECT_EQ(steps.Taken(), 1);
        EXPECT_EQ(remembered.Text(), QString());
    }
}

// ---------------------------------------------------------------------------
// The progress dialog of a read or write

namespace {

// The status bar text announced while a transfer runs. An empty text follows when it ends.
const QString kTransferring = QStringLiteral("Transferring...");

// The progress dialog's parts.
struct Parts
{
    QLabel *text = nullptr;
    QProgressBar *bar = nullptr;
    QPushButton *ok = nullptr;
};

// Takes the first label and the first progress bar found, and the button box's OK. Each test
// asserts they are present before using them.
Parts PartsOf(QWidget *dialog)
{
    return {dialog->findChild<QLabel *>(), dialog->findChild<QProgressBar *>(),
            Button(dialog, QDialogButtonBox::Ok)};
}

} // namespace

class ReadWriteDialog : public SimulatedRadioTest
{
protected:
    void SetUp() override
    {
        SimulatedRadioTest::SetUp();
        // If the simulated radio's setup skipped or failed, nothing here is built. TearDown copes
        // with the null pointers that result.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A scope of its own, so that no other test meets this one's cable mutex.
        m_scope = UniqueTestScope();
        // The runner keeps a pointer to the cable status, so the status must be created first and
        // destroyed last.
        status = std::make_unique<CCableStatus>(m_scope);
        runner = std::make_unique<CTransferRunner>(status.get());
        CUsbCable cable;
        // The simulator provides exactly one cable. Its index is given to the runner and reused by
        // DirectRead.
        ASSERT_EQ(cable.CountCables(&m_index), 1);
        runner->SetCableIndex(m_index);
    }
    void TearDown() override
    {
        // The runner is stopped and released before the cable status it points to is destroyed.
        if (runner)
            runner->Stop();
        runner.reset();
        status.reset();
        SimulatedRadioTest::TearDown();
    }

    // The radio as a session reads it directly.
    VirtualCP DirectRead()
    {
        CRadioSession session(m_index);
        VirtualCP image;
        EXPECT_TRUE(session.ReadRadio(image));
        return image;
    }

    // Runs the dialog with the steps; what it announced for the status bar
    // and the values its bar took are kept.
    int Run(CReadWriteDialog &dialog, std::vector<ModalSteps::Step> steps, int timeoutMs = 60000)
    {
        // Connected before exec, so the first status text and every bar value are kept.
        QObject::connect(&dialog, &CReadWriteDialog::StatusText, [this](const QString &text) { statusTexts << text; });
        QObject::connect(PartsOf(&dialog).bar, &QProgressBar::valueChanged, [this](int value) { barValues << value; });
        const int count = int(steps.size());
        // A step that never became ready leaves Taken below the count, and the check after exec
        // reports it.
        ModalSteps modal(std::move(steps), timeoutMs);
        const int result = dialog.exec();
        EXPECT_EQ(modal.Taken(), count);
        return result;
    }

    // The step that waits for the transfer's success and clicks OK.
    static ModalSteps::Step OkWhenDone(const QString &title, const QString &text)
    {
        // Ready only once OK is enabled, which is the sign that the transfer has finished
        // successfully.
        return {[](QWidget *w) { return qobject_cast<CReadWriteDialog *>(w) && PartsOf(w).ok->isEnabled(); },
                [=](QWidget *w) {
                    const Parts parts = PartsOf(w);
                    EXPECT_EQ(w->windowTitle(), title);
                    EXPECT_EQ(parts.text->text(), text);
                    EXPECT_EQ(parts.bar->value(), 100);
                    // OK takes focus when enabled, so Enter alone acknowledges the transfer.
                    EXPECT_TRUE(parts.ok->hasFocus());
                    Click(parts.ok);
                }};
    }

    std::unique_ptr<CCableStatus> status;
    std::unique_ptr<CTransferRunner> runner;
    WatchingPrompt prompt;
    QStringList statusTexts;
    // Collects every value the bar took, in order, to show steady progress.
    QList<int> barValues;

    // Cases that must meet this fixture's cable mutex need the same scope.
    QString Scope() const { return m_scope; }

private:
    QString m_scope;
    // Stays -1 until CountCables has found the single cable during SetUp.
    int m_index = -1;
};

TEST_F(ReadWriteDialog, AReadThatSucceedsEnablesOkAndEndsAccepted)
{
    // A known byte, 77, is put into the radio's timeout timer. After the read it shows that the
    // image really came from the radio.
    sim.WriteMemory(RadioMemoryMap::kSettingsBlock + RadioMemoryMap::Settings::kTimeoutTimer, QByteArray(1, char(77)));
    // Read before the dialog runs, as the reference the dialog's image must equal.
    const VirtualCP radio = DirectRead();
    VirtualCP image;
    CReadWriteDialog dialog(*runner, TransferStep::Read, image);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Read"));
    const Parts parts = PartsOf(&dialog);
    ASSERT_TRUE(parts.text && parts.bar && parts.ok);
    EXPECT_EQ(parts.text->text(), QStringLiteral("Reading from the radio ..."));
    EXPECT_EQ(parts.ok->text(), QStringLiteral("&OK"));
    EXPECT_FALSE(parts.ok->isEnabled());
    EXPECT_EQ(parts.bar->minimum(), 0);
    EXPECT_EQ(parts.bar->maximum(), 100);
    EXPECT_EQ(AccessibleName(parts.bar), QStringLiteral("Reading from the radio ..."));
    // Without a close box, the title bar offers no way out while the transfer runs.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint) << "no close box";

    bool sawRunning = false;
    // The first step waits until the runner is working. It checks that OK is still off and that
    // only the start text has reached the status bar.
    const int result = Run(dialog, {{[&](QWidget *w) { return qobject_cast<CReadWriteDialog *>(w) && runner->IsRunning(); },
                                     [&](QWidget *w) {
                                         // On the way: OK still off, the status bar told.
                                         sawRunning = runner->IsRunning();
                                         EXPECT_FALSE(PartsOf(w).ok->isEnabled());
                                         EXPECT_EQ(statusTexts, QStringList{kTransferring});
                                     }},
                                    OkWhenDone(QStringLiteral("Read"), QStringLiteral("Read Successfully!"))});
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(sawRunning);
    EXPECT_EQ(image.Save(), radio.Save()) << "the radio was read into the caller's image";
    EXPECT_EQ(image.Get(VirtualCP::kTimeoutTimer), 77);
    // The status bar is given the transfer text at the start and an empty text at the end, and
    // nothing else.
    EXPECT_EQ(statusTexts, (QStringList{kTransferring, QString()}));
    ASSERT_FALSE(barValues.isEmpty());
    // Bar values never go down. There are more than three of them and they end at 100, so the bar
    // moved in steps rather than jumping once.
    EXPECT_TRUE(std::is_sorted(barValues.begin(), barValues.end()));
    EXPECT_GT(barValues.size(), 3) << "the bar moved step by step";
    EXPECT_EQ(barValues.back(), 100);
    EXPECT_TRUE(prompt.texts.isEmpty()) << Joined(prompt.texts);
    // The cable is no longer marked busy after the dialog closes.
    EXPECT_FALSE(status->IsBusy());
}

TEST_F(ReadWriteDialog, AWriteThatSucceedsEnablesOkAndEndsAccepted)
{
    // The write starts from the radio's own image with one byte changed, so only that byte's
    // arrival is checked.
    VirtualCP image = DirectRead();
    image.Set(VirtualCP::kTimeoutTimer, 33);
    CReadWriteDialog dialog(*runner, TransferStep::Write, image);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Write"));
    // The write keeps a backup, so the dialog opens on reading the radio for it.
    ASSERT_TRUE(runner->BackupBeforeWrite());
    EXPECT_EQ(PartsOf(&dialog).text->text(), QStringLiteral("Backing up the radio before the write..."));

    const int result = Run(dialog, {OkWhenDone(QStringLiteral("Write"), QStringLiteral("Write Successfully!"))});
    EXPECT_EQ(result, QDialog::Accepted);
    // Reads the byte straight from the simulator's memory, to prove that the write reached the
    // radio.
    EXPECT_EQ(sim.ReadMemory(RadioMemoryMap::kSettingsBlock + RadioMemoryMap::Settings::kTimeoutTimer, 1),
              QByteArray(1, char(33)));
    EXPECT_EQ(statusTexts, (QStringList{kTransferring, QString()}));
    // QList::value gives 0 for an index out of range, so an empty list fails the check instead of
    // crashing.
    EXPECT_EQ(barValues.value(barValues.size() - 1), 100);
    EXPECT_TRUE(prompt.texts.isEmpty()) << Joined(prompt.texts);
}

// A failure, a radio warning, or a cable that another copy keeps: the
// message once, while the dialog says the transfer failed, and the dialog
// closes itself.
TEST_F(ReadWriteDialog, AFailureOrWarningIsToldOnceAndTheDialogClosesItself)
{
    const VirtualCP source = DirectRead();
    struct Case
    {
        const char *name;
        TransferStep mode;
        std::function<void()> inject;
        QString message;
        QString textAtMessage; // the dialog's text line when the message comes
        bool nothingRead = false;
    };
    // Held outside the cases, so the mutex lock stays in place for the whole run of its case and
    // is released at the case's end.
    std::unique_ptr<CSystemMutex> otherCopy;
    const Case cases[] = {
        {"the cable pulled in the read", TransferStep::Read,
         [&] {
             SimFaults faults;
             // From six requests after the current count, the simulator stops answering, so the
             // read breaks partway through.
             faults.silentAfter = sim.RequestCount() + 6;
             sim.SetFaults(faults);
         },
         QStringLiteral("Error: Communication Error."), QStringLiteral("Read Failed!")},
        {"writes refused", TransferStep::Write,
         [&] {
             SimFaults faults;
             faults.refuseWrites = CSimTrigger::All();
             sim.SetFaults(faults);
         },
         QStringLiteral("Error: Communication Error."), QStringLiteral("Write Failed!")},
        {"a session start without data", TransferStep::Read,
         [&] {
             SimFaults faults;
             // Replaces the simulator's reply to the very next request with a fixed answer.
             faults.answers[sim.RequestCount() + 1] = Answer("FF 22 00 00");
             sim.SetFaults(faults);
         },
         QStringLiteral("Error: Operation Failed (0)."), QStringLiteral("Read Failed!")},
        {"a radio warning", TransferStep::Read, [&] { sim.WithRadio([](CSimRadio &r) { r.SetStatus(8); }); },
         QStringLiteral("Warning: Radio's memory is corrupted. Please perform factory reset to correct the error."),
         QStringLiteral("Reading from the radio ..."), true},
        {"the cable kept by another copy", TransferStep::Write,
         [&] {
             // A second mutex object with the cable mutex's name, in this fixture's scope, takes
             // the cable first. The short wait of 300 ms makes the runner give up quickly.
             otherCopy = std::make_unique<CSystemMutex>(Scope(), QLatin1String(CCableStatus::kCableMutexName));
             EXPECT_TRUE(otherCopy->TryLock());
             runner->SetCableWait(300);
         },
         QStringLiteral("Error: Communication Error."), QStringLiteral("Write Failed!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.texts.clear();
        statusTexts.clear();
        barValues.clear();
        // Everything recorded is cleared before each case, including the simulator's log. The
        // request count checks then cover only this case.
        sim.ClearLog();
        c.inject();

        // Every case starts from the same source image, so an earlier failed write cannot change
        // the next case's input.
        VirtualCP image = source;
        CReadWriteDialog dialog(*runner, c.mode, image);
        QStringList textsAtMessage;
        // At the moment the message appears, the dialog must still be visible with OK off. Its
        // text line then shows what the dialog said.
        prompt.onShow = [&] {
            textsAtMessage << PartsOf(&dialog).text->text();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_FALSE(PartsOf(&dialog).ok->isEnabled());
        };
        // No steps are given, so the dialog has to end by itself. Otherwise the timeout rejects it
        // and records a failure.
        EXPECT_EQ(Run(dialog, {}), QDialog::Rejected);
        // Cleared so the check, which holds a reference to this case's dialog, cannot run once
        // that dialog is gone.
        prompt.onShow = nullptr;

        // Told once; a write that got under way adds what it may have left
        // in the radio and the backup that puts it back.
        ASSERT_EQ(prompt.texts.size(), 1) << qPrintable(prompt.texts.join(QLatin1Char('|')));
        EXPECT_TRUE(prompt.texts.front().startsWith(c.message)) << qPrintable(prompt.texts.front());
        // Only the refused write adds the text about mixed settings and the backup. Reads and a
        // write that never took the cable do not.
        EXPECT_EQ(prompt.texts.front().contains(QStringLiteral("may now hold a mix of old and new settings")),
                  QLatin1String(c.name) == QLatin1String("writes refused"));
        EXPECT_EQ(textsAtMessage, QStringList{c.textAtMessage});
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(runner->IsRunning()) << "the dialog closes once the runner has let go of the image";
        EXPECT_EQ(statusTexts, (QStringList{kTransferring, QString()}));
        EXPECT_FALSE(status->IsBusy());
        if (c.nothingRead) {
            // For the radio warning, the transfer must stop before reading any memory.
            EXPECT_TRUE(Served(SimRequestKind::ReadMemory).isEmpty());
        }

        // Faults, radio status, mutex and cable wait are all restored, so the next case starts
        // from a working radio.
        sim.SetFaults({});
        sim.WithRadio([](CSimRadio &r) { r.SetStatus(0); });
        otherCopy.reset();
        runner->SetCableWait(CTransferRunner::kDefaultCableWaitMs);
    }
}

TEST_F(ReadWriteDialog, NothingClosesItWhileTheTransferRunsAndEscapeNeverDoes)
{
    // Pacing slows the read enough that the first step can try to close the dialog while it still
    // runs.
    sim.SetPacing(true); // a read that takes long enough to try
    VirtualCP image;
    CReadWriteDialog dialog(*runner, TransferStep::Read, image);
    bool tried = false;
    const int result = Run(
        dialog,
        {{[&](QWidget *w) { return qobject_cast<CReadWriteDialog *>(w) && runner->IsRunning(); },
          [&](QWidget *w) {
              tried = true;
              auto *d = qobject_cast<CReadWriteDialog *>(w);
              // While the runner works, Escape, the window manager's close and reject all leave
              // the dialog open, and the transfer goes on.
              QTest::keyClick(d, Qt::Key_Escape);
              EXPECT_TRUE(d->isVisible()) << "Escape";
              EXPECT_FALSE(d->close()) << "the window manager's close";
              EXPECT_TRUE(d->isVisible());
              d->reject();
              EXPECT_TRUE(d->isVisible()) << "reject";
              EXPECT_TRUE(runner->IsRunning());
          }},
         {[](QWidget *w) { return qobject_cast<CReadWriteDialog *>(w) && PartsOf(w).ok->isEnabled(); },
          [&](QWidget *w) {
              // Done: Escape still does nothing; closing the window now
              // acknowledges the transfer as OK does.
              QTest::keyClick(w, Qt::Key_Escape);
              EXPECT_TRUE(w->isVisible());
              // After success, close() is accepted and ends the dialog as OK does, which gives the
              // Accepted result checked below.
              EXPECT_TRUE(w->close());
          }}});
    EXPECT_TRUE(tried);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(prompt.texts.isEmpty()) << Joined(prompt.texts);
}
