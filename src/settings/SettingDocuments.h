#pragma once
// The five setting documents of the installation's "lib" folder and the
// lookups on them. They are loaded once at start-up and stay unchanged until
// exit, except that the function names of ButtonList.stv are put into the
// current language once, when the buttons form first needs them; every
// lookup is read-only.

#include "settings/XmlDocument.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// One function that the programmable buttons can take (an entry of a
// ButtonList.stv group).
struct ButtonFeature
{
    QString name;
    int code = 0;           // the function code the radio stores
    QString dependency;     // "none", or a boolean attribute of the profile's limit element
    bool dependencySense = false; // offered when that attribute is true (set) or false (clear)
};

// What VisibleSetting.stv says of the controls of one form page for a model
// with or without a display: a control the page does not list is never
// shown, a listed one marked isVisible "0" (or "false") is hidden, and every
// other listed one is left to the form.
struct PageVisibility
{
    QSet<int> listed;
    QSet<int> hidden;

    bool Allows(int id) const { return listed.contains(id) && !hidden.contains(id); }
};

class CSettingDocuments
{
public:
    // Reads InstallPath/lib/<fileName> (or InstallPath/Report/<fileName> when
    // fromLib is false) with LoadTextFile and parses it. Shows message 315 and
    // returns null when the file cannot be read or parsed.
    static XmlDocPtr LoadSettingDoc(const QString &fileName, bool fromLib = true);

    // Loads the five documents in start-up order; stops at the first that fails.
    bool LoadAll();

    xmlDoc *VisibleSetting() const { return m_visibleSetting.get(); }
    xmlDoc *ButtonList() const { return m_buttonList.get(); }
    xmlDoc *Region() const { return m_region.get(); }
    xmlDoc *HelpPanMap() const { return m_helpPanMap.get(); }
    xmlDoc *UpDownGradeSetting() const { return m_upDownGrade.get(); }

    // The region whose elements the region-specific lookups select; the name
    // read from Region.stv at start-up.
    void SetRegionName(const QString &name) { m_regionName = name; }

    // Region.stv. A missing single element raises error 131.
    QString GetRegionName() const;
    QString GetProductVersion() const;
    QStringList GetSupportList() const;
    bool IsSupportedRegionCode(const QString &code) const;
    int GetCPVersion() const; // 1 when CPVersion is absent
    bool LoadModelRegions(QHash<int, QString> &regionCodes) const;
    QStringList GetSupportLanguages() const;
    QString GetLanguageDisplayName(const QString &language) const; // " " when none

    // VisibleSetting.stv: the control entries of a page for the region.
    std::vector<xmlNode *> GetVisibleSettingNodes(const QString &pageName) const;
    // The page's controls as the entries of the region say, for a model with
    // a display (the <Display> group applies) or without (<NonDisplay>).
    PageVisibility GetPageVisibility(const QString &pageName, bool displayModel) const;
    // HelpPanMap.stv: sets pageName when the form has a map for the control.
    void GetHelpPageName(const QString &formName, const QString &controlId, QString &pageName) const;

    // ButtonList.stv. Replaces the English function names in the document's
    // text by the current language's strings and parses it again; done once
    // for the loaded document, whatever the later calls. A text that does not
    // parse after the replacement leaves the English document in place.
    void LocaliseButtonList();
    // The entries of a group ("COMMON", "DISPLAY", "NONDISPLAY", "PREBUTTON")
    // of the region, in document order. A Value or DependType is read as a
    // leading decimal integer (0 without digits).
    std::vector<ButtonFeature> GetButtonFeatures(const QString &group) const;
    // The file name (in "lib") of the radio picture of the region's IMAGE
    // group for a model with or without a display; empty when there is none.
    QString GetButtonPicture(bool display) const;

private:
    // Attribute `attribute` of every element child of the selected list element,
    // comments skipped.
    QStringList ListAttribute(const char *listElement, const char *attribute) const;
    xmlNode *RequireSingle(xmlDoc *doc, const QString &expression, const char *operation) const;

    XmlDocPtr m_visibleSetting;
    XmlDocPtr m_buttonList;
    XmlDocPtr m_region;
    XmlDocPtr m_helpPanMap;
    XmlDocPtr m_upDownGrade;
    QString m_regionName;
    bool m_buttonListLocalised = false;
};
