// Every form under a dark desktop theme: the forms keep their white page and
// blue bands, and every text on them reads on what is behind it.

#include "support/FormFixture.h"
#include "views/FormColours.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace {

using namespace FormTest;

// Breeze Dark's colours, as a KDE desktop gives them to every program.
QPalette DarkPalette()
{
    // Starts from a default palette and sets the roles the forms read. The active, inactive and
    // disabled groups get the same colours, except that the disabled group's three text roles get
    // a dimmer grey.
    QPalette dark;
    const QColor window(0x31, 0x36, 0x3B), base(0x23, 0x26, 0x29), text(0xEF, 0xF0, 0xF1);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Button, window);
        // HighlightedText keeps the light text colour even in the disabled group, so only the
        // three roles below change.
        const QColor shown = group == QPalette::Disabled ? QColor(0x6E, 0x71, 0x73) : text;
        dark.setColor(group, QPalette::WindowText, shown);
        dark.setColor(group, QPalette::Text, shown);
        dark.setColor(group, QPalette::ButtonText, shown);
        dark.setColor(group, QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
        dark.setColor(group, QPalette::HighlightedText, text);
    }
    return dark;
}

// The colour most of a widget's area shows: what its text stands on.
QColor Background(const QImage &picture, const QRect &area)
{
    // Counts the pixels of each exact RGB value inside the area, so the value that covers the most
    // pixels is returned as the background.
    QHash<QRgb, int> counts;
    // Clipping to the grabbed image keeps pixel() inside it when a child reaches past the form's
    // edge.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    // An area wholly outside the picture leaves the counts empty, and the result is then opaque
    // black from QColor(0).
    QRgb most = 0;
    int best = -1;
    // The strict comparison keeps the first value met with the top count. QHash order is
    // unspecified, so a tie may resolve either way.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    return QColor(most);
}

// Maps an enabled widget to the Active group and a disabled one to the Disabled group; the
// Inactive group is never consulted.
QPalette::ColorGroup Group(const QWidget *widget)
{
    return widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
}

class FormColours : public FormFixture, public ::testing::WithParamInterface<FormKind>
{
protected:
    // The application palette is saved and the dark one installed before the base fixture's SetUp.
    // That way the windows the fixture builds already inherit it. TearDown runs in reverse order
    // and restores the saved palette last, so later suites see the original.
    void SetUp() override
    {
        m_palette = QApplication::palette();
        QApplication::setPalette(DarkPalette());
        FormFixture::SetUp();
    }
    void TearDown() override
    {
        FormFixture::TearDown();
        QApplication::setPalette(m_palette);
    }

private:
    QPalette m_palette;
};

// What body text needs to read (WCAG's level AA).
constexpr double kReadable = 4.5;

// Each parameter opens the display template, shows one form and grabs it once. Labels and non-push
// buttons are judged against the pixels of that one picture.
TEST_P(FormColours, EveryTextReadsOnItsBackgroundUnderADarkTheme)
{
    Open(kDisplay);
    Show(GetParam());
    Settle();
    const QImage picture = form->grab().toImage();
    int checked = 0;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(form) || widget->width() < 2 || widget->height() < 2)
            continue;
        // mapTo gives the widget's top-left in form coordinates, the same coordinates as the image
        // grabbed from the form.
        const QRect area(widget->mapTo(form, QPoint(0, 0)), widget->size());
        const QString name = widget->objectName();
        if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty()) {
            // The widget's foreground role, read in its group, is the colour its text is drawn in.
            const QColor text = label->palette().color(Group(label), label->foregroundRole());
            const double contrast = ContrastRatio(text, Background(picture, area));
            EXPECT_GE(contrast, kReadable) << "label " << name.toStdString() << " \"" << label->text().toStdString()
                                           << "\": " << text.name().toStdString() << " on "
                                           << Background(picture, area).name().toStdString();
            ++checked;
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty()) {
            const QColor text = button->palette().color(Group(button), button->foregroundRole());
            // A push button's text sits on its own Button-role bevel. A check box or radio
            // button's text is judged against the grabbed pixels behind it.
            const QColor behind = qobject_cast<QPushButton *>(button) ? button->palette().color(QPalette::Button)
                                                                        : Background(picture, area);
            EXPECT_GE(ContrastRatio(text, behind), kReadable) << "button " << name.toStdString();
            ++checked;
        } else if (qobject_cast<QComboBox *>(widget) || qobject_cast<QLineEdit *>(widget)
                   || qobject_cast<QAbstractItemView *>(widget)) {
            // Input fields and item views are judged only on their palette pairs, Text on Base and
            // ButtonText on Button, not on grabbed pixels.
            const QPalette palette = widget->palette();
            const QPalette::ColorGroup group = Group(widget);
            EXPECT_GE(ContrastRatio(palette.color(group, QPalette::Text), palette.color(group, QPalette::Base)),
                      kReadable)
                << "field " << name.toStdString();
            EXPECT_GE(
                ContrastRatio(palette.color(group, QPalette::ButtonText), palette.color(group, QPalette::Button)),
                kReadable)
                << "field " << name.toStdString();
            ++checked;
        }
    }
    // At least two checked texts are required, so a form that drew nothing cannot pass.
    EXPECT_GE(checked, 2) << "the form shows texts";

    // The page stays white.
    EXPECT_EQ(picture.pixelColor(1, picture.height() / 2), QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(Forms, FormColours,
                         ::testing::Values(FormKind::RadioInfo, FormKind::GeneralSettings, FormKind::AudioSettings,
                                           FormKind::Buttons, FormKind::RFFrequency, FormKind::Channels,
                                           FormKind::Channel, FormKind::ScanList, FormKind::CustomizedPL,
                                           FormKind::CustomizedDPL),
                         [](const ::testing::TestParamInfo<FormKind> &info) {
                             // The test name of each case is the form's page name.
                             return FormPageName(info.param).toStdString();
                         });

} // namespace
