/*
 * Holds the five XML setting documents of the installation and answers lookups on them through
 * XPath expressions with the dfns prefix. LoadAll fills the document members; the lookups then
 * read them. Region-specific lookups build their expressions from m_regionName, which
 * SetRegionName must have set. Names pasted into an expression are first tested with
 * Xml::IsPlainName, and values pasted into one are quoted with Xml::Literal. LocaliseButtonList is
 * the one call that replaces a loaded document, and it does so only once per load.
 */
#include "settings/SettingDocuments.h"
#include "settings/ConfigStore.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"
#include "settings/TarnCPSException.h"
#include "settings/TextFile.h"

namespace {

// The leading decimal digits as a number, 0 when there are none.
int LeadingInteger(const QString &text)
{
    // Accepts one sign, then digits. " 12ab" gives 12 and "-7x" gives -7. "abc" gives 0 because
    // toInt of an empty text fails. "+" alone, or digits beyond the int range, also give 0.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    return trimmed.left(end).toInt();
}

} // namespace

XmlDocPtr CSettingDocuments::LoadSettingDoc(const QString &fileName, bool fromLib)
{
    // With fromLib false, the file is read from the Report folder instead of lib.
    const QString path = QStringLiteral("%1/%2/%3")
                             .arg(GetInstallPath(), fromLib ? QStringLiteral("lib") : QStringLiteral("Report"), fileName);
    try {
        QString text;
        if (!LoadTextFile(path, text)) {
            AppPrompt().Tell(Msg::ReinstallCps);
            return nullptr;
        }
        XmlParseError error;
        // The parse error details are not used; a null document is all that is checked.
        XmlDocPtr doc = Xml::ParseText(text, &error);
        if (!doc) {
            AppPrompt().Tell(Msg::ReinstallCps);
            return nullptr;
        }
        return doc;
    } catch (CTarnCPSException &e) {
        e.AddCatchTrace("CSettingDocuments::LoadSettingDoc", __LINE__);
        throw;
    }
}

bool CSettingDocuments::LoadAll()
{
    struct Slot
    {
        const char *file;
        XmlDocPtr *doc;
    };
    // Each file is paired with the member it fills, so one loop loads all five in this order.
    const Slot documents[] = {
        {"VisibleSetting.stv", &m_visibleSetting}, {"ButtonList.stv", &m_buttonList},
        {"Region.stv", &m_region},                 {"HelpPanMap.stv", &m_helpPanMap},
        {"UpDownGradeSetting.stv", &m_upDownGrade},
    };
    // Cleared so that a freshly loaded ButtonList.stv is localised again on its next use.
    m_buttonListLocalised = false;
    for (const Slot &slot : documents) {
        *slot.doc = LoadSettingDoc(QString::fromLatin1(slot.file));
        // Documents before the failing one stay loaded, the failing slot is null, and later slots
        // keep whatever they held before.
        if (!*slot.doc)
            return false;
    }
    return true;
}

xmlNode *CSettingDocuments::RequireSingle(xmlDoc *doc, const QString &expression, const char *operation) const
{
    // A missing match is not returned as null: it throws, so getters built on this never yield an
    // empty result for an absent element.
    xmlNode *node = Xml::SelectSingle(doc, expression);
    if (!node)
        throw CTarnCPSException::FromComponent(131, QStringLiteral("no element matches"), expression,
                                               QStringLiteral("libxml2"), operation, __LINE__);
    return node;
}

QString CSettingDocuments::GetRegionName() const
{
    return Xml::Attribute(RequireSingle(Region(), QStringLiteral("//dfns:Region"), "CSettingDocuments::GetRegionName"),
                          "name");
}

QString CSettingDocuments::GetProductVersion() const
{
    return Xml::Attribute(
        RequireSingle(Region(), QStringLiteral("//dfns:ProductVersion"), "CSettingDocuments::GetProductVersion"),
        "value");
}

QStringList CSettingDocuments::ListAttribute(const char *listElement, const char *attribute) const
{
    QStringList values;
    for (xmlNode *node : Xml::Select(Region(), QStringLiteral("//dfns:%1/dfns:*").arg(QLatin1String(listElement)))) {
        // Comment nodes match the wildcard too and would add empty values.
        if (Xml::NodeName(node) == QLatin1String("#comment"))
            continue;
        values << Xml::Attribute(node, attribute);
    }
    return values;
}

QStringList CSettingDocuments::GetSupportList() const
{
    return ListAttribute("Support", "num");
}

bool CSettingDocuments::IsSupportedRegionCode(const QString &code) const
{
    // The code must equal a num attribute exactly, letter case included.
    return GetSupportList().contains(code, Qt::CaseSensitive);
}

int CSettingDocuments::GetCPVersion() const
{
    xmlNode *node = Xml::SelectSingle(Region(), QStringLiteral("//dfns:CPVersion"));
    // An absent CPVersion gives 1, but a present one without leading digits gives 0.
    if (!node)
        return 1;
    return LeadingInteger(Xml::Content(node));
}

bool CSettingDocuments::LoadModelRegions(QHash<int, QString> &regionCodes) const
{
    if (!Region())
        return false;
    for (xmlNode *node : Xml::Select(Region(), QStringLiteral("//dfns:ModelRegions/dfns:*"))) {
        if (Xml::NodeName(node) == QLatin1String("#comment"))
            continue;
        // A repeated code replaces the earlier name, so the last entry wins. A code without digits
        // is stored under key 0.
        regionCodes.insert(LeadingInteger(Xml::Attribute(node, "code")), Xml::Attribute(node, "name"));
    }
    return true;
}

QStringList CSettingDocuments::GetSupportLanguages() const
{
    return ListAttribute("SupportLanguages", "name");
}

QString CSettingDocuments::GetLanguageDisplayName(const QString &language) const
{
    // The language is quoted with Xml::Literal, so a name containing quotation marks cannot end
    // the expression early.
    xmlNode *node = Xml::SelectSingle(
        Region(), QStringLiteral("//dfns:SupportLanguages/dfns:language[@name=%1]").arg(Xml::Literal(language)));
    const QString name = Xml::Attribute(node, "displayName");
    return name.isEmpty() ? QStringLiteral(" ") : name;
}

std::vector<xmlNode *> CSettingDocuments::GetVisibleSettingNodes(const QString &pageName) const
{
    // Both names go into the expression unquoted, so anything other than a plain name yields no
    // entries.
    if (!Xml::IsPlainName(m_regionName) || !Xml::IsPlainName(pageName))
        return {};
    return Xml::Select(VisibleSetting(), QStringLiteral("//dfns:%1/dfns:%2/dfns:*").arg(m_regionName, pageName));
}

PageVisibility CSettingDocuments::GetPageVisibility(const QString &pageName, bool displayModel) const
{
    const QLatin1String modelType = displayModel ? QLatin1String("Display") : QLatin1String("NonDisplay");
    PageVisibility visibility;
    for (xmlNode *node : GetVisibleSettingNodes(pageName)) {
        std::vector<xmlNode *> entries;
        const QString name = Xml::NodeName(node);
        // A Display or NonDisplay group adds its Control children only when it matches the model
        // type; any other node is itself one control entry.
        if (name == QLatin1String("Display") || name == QLatin1String("NonDisplay")) {
            if (name != modelType)
                continue;
            for (xmlNode *child = node->children; child; child = child->next)
                if (child->type == XML_ELEMENT_NODE && Xml::NodeName(child) == QLatin1String("Control"))
                    entries.push_back(child);
        } else {
            entries.push_back(node);
        }
        for (xmlNode *entry : entries) {
            bool ok = false;
            // The ID is trimmed and read as unsigned. "12a" or "-3" fail and the entry is skipped
            // entirely, so it counts as not listed.
            const int id = int(Xml::Attribute(entry, "ID").trimmed().toUInt(&ok));
            if (!ok)
                continue;
            visibility.listed.insert(id);
            if (!Xml::HasAttribute(entry, "isVisible"))
                continue; // listed, and left to the form
            const QString visible = Xml::Attribute(entry, "isVisible").trimmed();
            // "False" and "0" hide the control; "no" or "2" leave it to the form.
            if (visible == QLatin1String("0") || visible.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                visibility.hidden.insert(id);
        }
    }
    return visibility;
}

void CSettingDocuments::GetHelpPageName(const QString &formName, const QString &controlId, QString &pageName) const
{
    // pageName stays unchanged when the form name is not plain or no map matches.
    if (!Xml::IsPlainName(formName))
        return;
    xmlNode *node = Xml::SelectSingle(
        HelpPanMap(), QStringLiteral("//dfns:%1/dfns:map[@id=%2]").arg(formName, Xml::Literal(controlId)));
    if (node)
        pageName = Xml::Attribute(node, "pageName");
}

void CSettingDocuments::LocaliseButtonList()
{
    if (m_buttonListLocalised || !m_buttonList)
        return;
    // The flag is set before the work, so a replacement that fails to parse is not tried again.
    m_buttonListLocalised = true;
    // One name after another, in this order, over the whole text.
    static constexpr struct
    {
        const char *english;
        int id;
    } kNames[] = {
        {"Monitor", Msg::FunctionMonitor},
        {"Scan/Nuisance Channel Delete", Msg::FunctionScanNuisanceDelete},
        {"Call Tone", Msg::LabelCallTone},
        {"Tx Power Selection", Msg::FunctionTxPowerSelection},
        {"Scramble", Msg::LabelScramble},
        {"Repeater/Talkaround", Msg::FunctionRepeaterTalkaround},
        {"No Operation", Msg::FunctionNoOperation},
        {"Backlight", Msg::FunctionBacklight},
        {"Preset 1", Msg::FunctionPreset1},
        {"Preset 2", Msg::FunctionPreset2},
    };
    QString text = Xml::ToText(m_buttonList.get());
    // Because each replacement works on the text left by the previous ones, a translation that
    // contains a later English name is itself rewritten.
    for (const auto &name : kNames) {
        // The names stand in attribute values: a translation with "&", "<"
        // or a quotation mark must not break the document open.
        const QString translated = LoadString(name.id).toHtmlEscaped();
        // An empty translation leaves the English name in place.
        if (!translated.isEmpty())
            text.replace(QLatin1String(name.english), translated);
    }
    // A failed parse keeps the English document.
    if (XmlDocPtr localised = Xml::ParseText(text))
        m_buttonList = std::move(localised);
}

std::vector<ButtonFeature> CSettingDocuments::GetButtonFeatures(const QString &group) const
{
    std::vector<ButtonFeature> features;
    if (!m_buttonList || !Xml::IsPlainName(m_regionName) || !Xml::IsPlainName(group))
        return features;
    for (xmlNode *node : Xml::Select(ButtonList(), QStringLiteral("//dfns:%1/dfns:%2/dfns:*").arg(m_regionName, group)))
        features.push_back({Xml::Attribute(node, "Name"), LeadingInteger(Xml::Attribute(node, "Value")),
                            Xml::Attribute(node, "DependName"), LeadingInteger(Xml::Attribute(node, "DependType")) != 0});
    return features;
}

QString CSettingDocuments::GetButtonPicture(bool display) const
{
    if (!m_buttonList || !Xml::IsPlainName(m_regionName))
        return {};
    // Only the first element under the region's IMAGE group is read.
    xmlNode *node = Xml::SelectSingle(ButtonList(), QStringLiteral("//dfns:%1/dfns:IMAGE/dfns:*").arg(m_regionName));
    return node ? Xml::Attribute(node, display ? "Display" : "NonDisplay") : QString();
}
