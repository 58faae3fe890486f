/*
 * Gives each form kind its page name and its title text, and sets up the base form of the
 * right-hand pane. The base form keeps the kind, the profile document and the position it was made
 * for, and names itself after the page.
 */
#include "views/FormView.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"

QString FormPageName(FormKind kind)
{
    // In the order of FormKind's values, so a kind's value indexes its name directly.
    static const char *const kNames[] = {"RadioInfo", "GeneralSettings", "AudioSettings", "Buttons",      "RFFrequency",
                                         "Channels",  "Channel",         "ScanList",      "CustomizedPL", "CustomizedDPL"};
    const int index = static_cast<int>(kind);
    // A value outside the table gives an empty name instead of reading past the array.
    return index >= 0 && index < int(std::size(kNames)) ? QString::fromLatin1(kNames[index]) : QString();
}

QString FormTitle(FormKind kind)
{
    switch (kind) {
    case FormKind::RadioInfo: return LoadString(Msg::TitleRadioInformation);
    case FormKind::GeneralSettings: return LoadString(Msg::TitleGeneralSettings);
    case FormKind::AudioSettings: return LoadString(Msg::TitleAudioSettings);
    case FormKind::Buttons: return LoadString(Msg::TitleButtons);
    case FormKind::RFFrequency: return LoadString(Msg::TitleRfFrequency);
    case FormKind::Channels: return LoadString(Msg::TitleChannelList);
    case FormKind::Channel: return LoadString(Msg::TitleChannelList);
    case FormKind::ScanList: return LoadString(Msg::TitleScanList);
    case FormKind::CustomizedPL: return LoadString(Msg::TitleCustomPl);
    case FormKind::CustomizedDPL: return LoadString(Msg::TitleCustomDpl);
    }
    // Reached only for a value that no case names.
    return QString();
}

CFormView::CFormView(FormKind kind, CProfileDocument &document, int position, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_document(document)
    , m_position(position)
{
    setObjectName(FormPageName(kind));
}

void CFormView::OnUpdate(QObject *, quint32)
{
}

void CFormView::OnRenameRequest(int)
{
}
