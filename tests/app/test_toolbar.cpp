// The main window's toolbar: its buttons, texts and separators in order, and
// the picture each button shows, normal and disabled, cut from the drawn
// strips.

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "settings/AppContext.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QToolBar>
#include <gtest/gtest.h>
#include <string>

// The pictures live in the program's library; the application object makes
// them available at start, these tests do it themselves.
static void InitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// Pixmaps hold premultiplied pixels, so pictures are compared in that form.
constexpr QImage::Format kCompared = QImage::Format_ARGB32_Premultiplied;

// The strips as drawn in the source tree, so that a resource that is missing
// or names the wrong file shows.
QImage SourceStrip(const char *name)
{
    return QImage(QStringLiteral(TARN_SOURCE_DIR "/src/app/resources/") + QLatin1String(name))
        .convertToFormat(kCompared);
}

QImage IconImage(const QAction *action, QIcon::Mode mode)
{
    return action->icon().pixmap(QSize(17, 17), mode).toImage().convertToFormat(kCompared);
}

// Empty when the pictures are the same, else where and how they first differ.
std::string Difference(const QImage &shown, const QImage &drawn)
{
    if (shown.size() != drawn.size())
        return QStringLiteral("shown %1 x %2, drawn %3 x %4")
            .arg(shown.width()).arg(shown.height()).arg(drawn.width()).arg(drawn.height()).toStdString();
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (shown.pixel(x, y) != drawn.pixel(x, y))
                return QStringLiteral("at %1,%2 shown #%3, drawn #%4")
                    .arg(x).arg(y).arg(shown.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(drawn.pixel(x, y), 8, 16, QLatin1Char('0')).toStdString();
    return {};
}

} // namespace

class Toolbar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitResources();
        CAppContext::Instance().Reset();
    }
    void TearDown() override { CAppContext::Instance().Reset(); }

    ScopedConfig config;
};

TEST_F(Toolbar, ButtonsTextsAndSeparatorsComeInTheirOrder)
{
    CMainFrame frame;
    QStringList layout;
    for (const QAction *action : frame.ToolBar()->actions())
        layout << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(layout.join(QLatin1Char(' ')),
              QStringLiteral("New Open Save | Undo Redo | Add Delete | Cut Copy Paste | Read Write | Report About"));
}

TEST_F(Toolbar, EachButtonShowsItsOwnPictureNormalAndGreyed)
{
    const QImage normal = SourceStrip("toolbar.png");
    const QImage disabled = SourceStrip("toolbar_disabled.png");
    ASSERT_EQ(normal.size(), QSize(14 * 17, 17));
    ASSERT_EQ(disabled.size(), QSize(14 * 17, 17));

    CMainFrame frame;
    const int commands[] = {Cmd::FileNew,    Cmd::FileOpen,    Cmd::FileSave, Cmd::EditUndo,   Cmd::EditRedo,
                            Cmd::EditAdd,    Cmd::EditDelete,  Cmd::EditCut,  Cmd::EditCopy,   Cmd::EditPaste,
                            Cmd::DeviceRead, Cmd::DeviceWrite, Cmd::Report,   Cmd::AppAbout};
    int index = 0;
    for (int command : commands) {
        SCOPED_TRACE(command);
        const auto *button = frame.ToolBar()->findChild<QAction *>(QStringLiteral("toolbar%1").arg(command));
        ASSERT_NE(button, nullptr);
        const QRect cell(index * 17, 0, 17, 17);
        EXPECT_EQ(Difference(IconImage(button, QIcon::Normal), normal.copy(cell)), "");
        EXPECT_EQ(Difference(IconImage(button, QIcon::Active), normal.copy(cell)), "")
            << "the hot picture is the normal one";
        EXPECT_EQ(Difference(IconImage(button, QIcon::Disabled), disabled.copy(cell)), "");
        EXPECT_NE(Difference(normal.copy(cell), disabled.copy(cell)), "");
        ++index;
    }
    // Without a document only About is available: the others show greyed.
    EXPECT_TRUE(frame.ToolBar()->findChild<QAction *>(QStringLiteral("toolbar%1").arg(Cmd::AppAbout))->isEnabled());
    EXPECT_FALSE(frame.ToolBar()->findChild<QAction *>(QStringLiteral("toolbar%1").arg(Cmd::FileSave))->isEnabled());
}

TEST(ProgramPictures, TreeStripAndProgramIconAreCarried)
{
    InitResources();
    const QImage tree(QStringLiteral(":/bitmaps/tree.png"));
    EXPECT_EQ(tree.size(), QSize(11 * 25, 20));
    EXPECT_TRUE(tree.hasAlphaChannel());
    const QImage icon(QStringLiteral(":/bitmaps/tarncps.png"));
    EXPECT_EQ(icon.size(), QSize(256, 256));
    EXPECT_TRUE(icon.hasAlphaChannel());
}
