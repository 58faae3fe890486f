// Every form of every installed template, in English and in German, shown as
// the profile window shows it: no label, check box, radio button, push button
// or header may be given less width than its text needs (measured with the
// widget's own font), nor a wrapped note less height than its lines need;
// and the help page of every control lies in the language's own help.
// The forms are the ones the navigation tree offers for the template, each
// channel among them.

#include "settings/ConfigStore.h"
#include "support/FormFixture.h"
#include "views/TarnCPSTreeView.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidgetItemIterator>

namespace {

struct ClippingCase
{
    QString templateName;
    const char *language;
};

std::vector<ClippingCase> Cases()
{
    // The templates are read from the staged installation, which exists
    // before the tests are listed.
    QStringList names;
    const QDir folder(StagedInstallation() + QStringLiteral("/profiletemplate"));
    for (const QString &file : folder.entryList({QStringLiteral("*.ra9")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    std::vector<ClippingCase> cases;
    for (const QString &name : names)
        for (const char *language : {"English", "German"})
            cases.push_back({name, language});
    return cases;
}

void PrintTo(const ClippingCase &c, std::ostream *out)
{
    *out << c.templateName.toStdString() << " in " << c.language;
}

std::string CaseName(const ::testing::TestParamInfo<ClippingCase> &info)
{
    // "ZR4480 UHF 16CH Display (ZUD51610)" -> "ZUD51610_German"
    const QString model = info.param.templateName.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
    return (model + QLatin1Char('_') + QLatin1String(info.param.language)).toStdString();
}

// A label's text as it is drawn: with a buddy, "&" marks the mnemonic.
QString ShownText(const QLabel *label)
{
    QString text = label->text();
    if (label->buddy()) {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    }
    return text;
}

QString ButtonText(const QAbstractButton *button)
{
    QString text = button->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// One widget whose text does not fit.
struct Clipped
{
    QString widget;
    QString text;
    int needed;
    int given;
};

QString NameOf(const QWidget *widget)
{
    QString name = widget->objectName();
    if (const QVariant id = widget->property(CBaseView::kIdProperty); id.isValid())
        name += QStringLiteral(" #%1").arg(id.toInt());
    return QStringLiteral("%1 %2").arg(QLatin1String(widget->metaObject()->className()), name);
}

void CheckLabel(const QLabel *label, std::vector<Clipped> &clipped)
{
    const QString text = ShownText(label);
    if (text.trimmed().isEmpty() || label->textFormat() == Qt::RichText)
        return;
    const int room = label->contentsRect().width() - 2 * label->margin();
    if (label->wordWrap()) {
        // A note wraps: it needs the height of its lines, and no word may be
        // wider than the line.
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (const int needed = label->fontMetrics().horizontalAdvance(word); needed > room)
                clipped.push_back({NameOf(label), word, needed, room});
        const int height = label->heightForWidth(label->width());
        if (height > label->height())
            clipped.push_back({NameOf(label) + QStringLiteral(" (height)"), text, height, label->height()});
        return;
    }
    if (const int needed = label->fontMetrics().horizontalAdvance(text); needed > room)
        clipped.push_back({NameOf(label), text, needed, room});
}

void CheckButton(const QAbstractButton *button, std::vector<Clipped> &clipped)
{
    const QString text = ButtonText(button);
    if (text.isEmpty())
        return;
    const QStyle *style = button->style();
    int room = button->contentsRect().width();
    if (qobject_cast<const QCheckBox *>(button))
        room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button)
                + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    else if (qobject_cast<const QRadioButton *>(button))
        room -= style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button)
                + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    else if (qobject_cast<const QPushButton *>(button))
        room -= style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    if (const int needed = button->fontMetrics().horizontalAdvance(text); needed > room)
        clipped.push_back({NameOf(button), text, needed, room});
}

void CheckHeader(const QHeaderView *header, std::vector<Clipped> &clipped)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return;
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // The header's font is the one its sections are drawn in.
        QFont font = header->font();
        if (const QVariant given = model->headerData(section, header->orientation(), Qt::FontRole); given.isValid())
            font = given.value<QFont>();
        const int needed = QFontMetrics(font).horizontalAdvance(text) + margin;
        const int given = header->orientation() == Qt::Horizontal ? header->sectionSize(section) : header->width();
        if (needed > given)
            clipped.push_back({NameOf(header->parentWidget()) + QStringLiteral(" heading %1").arg(section), text,
                               needed, given});
    }
}

std::vector<Clipped> ClippedIn(QWidget *form)
{
    std::vector<Clipped> clipped;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(form))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget))
            CheckLabel(label, clipped);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            CheckButton(button, clipped);
        else if (auto *header = qobject_cast<QHeaderView *>(widget))
            CheckHeader(header, clipped);
    }
    return clipped;
}

// The forms the tree offers for the opened profile: one per node, each
// channel's among them (the node's item value: type low, position high).
std::vector<quint32> TreeNodes(CProfileDocument &doc)
{
    std::vector<quint32> nodes;
    CTarnCPSTreeView tree(doc);
    tree.Build();
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        nodes.push_back((*it)->data(0, Qt::UserRole).toUInt());
    return nodes;
}

class FormClipping : public FormFixture, public ::testing::WithParamInterface<ClippingCase>
{
};

TEST_P(FormClipping, EveryTextFitsTheSpaceItIsGiven)
{
    const ClippingCase &c = GetParam();
    ASSERT_TRUE(UseLanguage(QLatin1String(c.language)));
    const QByteArray templateName = c.templateName.toUtf8();
    Open(templateName.constData());

    const std::vector<quint32> nodes = TreeNodes(doc);
    Shown(); // what building the tree reports is the tree tests' business
    ASSERT_GE(nodes.size(), 10u) << "every part of the profile and a channel";

    int forms = 0;
    for (const quint32 node : nodes) {
        const auto kind = static_cast<FormKind>(node & 0xFFFF);
        const int position = int(node >> 16);
        Show(kind, position);
        if (!form)
            continue; // a form without the editor pane has nothing laid out
        ++forms;
        FormTest::Settle();
        for (const Clipped &each : ClippedIn(form))
            ADD_FAILURE() << qPrintable(FormPageName(kind)) << ' ' << position << " in " << c.language << ": "
                          << qPrintable(each.widget) << " \"" << qPrintable(each.text) << "\" needs " << each.needed
                          << " pixels, has " << each.given;
        EXPECT_TRUE(Shown().isEmpty()) << qPrintable(FormPageName(kind));
    }
    EXPECT_GE(forms, 10);
}

INSTANTIATE_TEST_SUITE_P(Templates, FormClipping, ::testing::ValuesIn(Cases()), CaseName);

class HelpPages : public FormFixture, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(HelpPages, EveryControlsHelpPageIsAPageOfTheLanguagesHelpWithItsSection)
{
    const QString language = QLatin1String(GetParam());
    ASSERT_TRUE(UseLanguage(language));
    const QString folder = QDir(GetHelpFilePath()).canonicalPath();
    ASSERT_EQ(folder, QDir(StagedInstallation() + QStringLiteral("/help/") + language).canonicalPath());

    QSet<QString> pages;
    for (const char *model : {FormTest::kDisplay, FormTest::kRotary}) {
        Open(model);
        const std::vector<quint32> nodes = TreeNodes(doc);
        Shown();
        QSet<int> kinds;
        for (const quint32 node : nodes) {
            if (kinds.contains(int(node & 0xFFFF)))
                continue; // every channel's form asks for the same pages
            kinds.insert(int(node & 0xFFFF));
            Show(static_cast<FormKind>(node & 0xFFFF), int(node >> 16));
            ASSERT_TRUE(form);
            QObject::connect(form, &CFormView::HelpPageRequested, [&](const QString &page) { pages << page; });
            for (const QWidget *control : form->Page()->findChildren<QWidget *>())
                if (const QVariant id = control->property(CBaseView::kIdProperty); id.isValid())
                    form->ShowHelpPage(id.toInt());
        }
    }
    pages.remove(QString());
    EXPECT_GE(pages.size(), 20) << "the pages of the controls of ten forms";
    for (const QString &page : std::as_const(pages)) {
        const QUrl address(page);
        const QFileInfo file(address.toLocalFile());
        EXPECT_EQ(file.canonicalPath(), folder) << qPrintable(page);
        QFile html(file.filePath());
        ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << qPrintable(page);
        const QString text = QString::fromUtf8(html.readAll());
        if (address.hasFragment()) {
            EXPECT_TRUE(text.contains(QStringLiteral("id=\"%1\"").arg(address.fragment()))) << qPrintable(page);
        }
        if (language == QLatin1String("German")) {
            EXPECT_TRUE(text.contains(QLatin1String("lang=\"de\""))) << qPrintable(page) << " is German";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpPages, ::testing::Values("English", "German"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
