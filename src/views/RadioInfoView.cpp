/*
 * Fills the read-only radio information page. The constructor builds the design inside the base
 * view's page, LoadRes sets each caption from the string table, and LoadData reads the document's
 * factory_setting and limit elements into the fields. Versions and frequency ranges are formatted
 * by VersionText and FrequencyRangeText from the element and the attribute names they are given.
 */
#include "views/RadioInfoView.h"
#include "model/DataItem.h"
#include "model/FormTexts.h"
#include "model/ProfileDocument.h"
#include "settings/AppContext.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "ui_RadioInfoView.h"

namespace {

// The layout entries handed to the base view; only the first is marked as the title.
constexpr LayoutEntry kLayout[] = {
    {1013, LayoutEntry::Title, 0}, {1001, 0, 0}, {1066, 0, 0}, {1002, 0, 0}, {1011, 0, 0}, {1003, 0, 0},
    {1012, 0, 0}, {1004, 0, 0}, {1014, 0, 0}, {1005, 0, 0}, {1015, 0, 0}, {1008, 0, 0}, {1018, 0, 0},
    {1007, 0, 0}, {1017, 0, 0}, {1006, 0, 0}, {1016, 0, 0},
};

} // namespace

CRadioInfoView::CRadioInfoView(CProfileDocument &document, int position, QWidget *parent)
    : CBaseView(FormKind::RadioInfo, document, position, kLayout, parent)
    , m_ui(std::make_unique<Ui::RadioInfoView>())
{
    // The design's widgets are children of the base view's page, not of the view itself.
    m_ui->setupUi(Page());
}

CRadioInfoView::~CRadioInfoView() = default;

void CRadioInfoView::LoadRes()
{
    m_ui->title->setText(LoadString(Msg::TitleRadioInformation));
    m_ui->regionalCodeLabel->setText(LoadString(Msg::LabelRegionalCode));
    m_ui->serialNumberLabel->setText(LoadString(Msg::LabelSerialNumber));
    m_ui->firmwareVersionLabel->setText(LoadString(Msg::LabelFirmwareVersion));
    m_ui->codeplugVersionLabel->setText(LoadString(Msg::LabelCodeplugVersion));
    m_ui->frequencyRangeLabel->setText(LoadString(Msg::LabelFrequencyRangeMHz));
    m_ui->rxFrequencyRangeLabel->setText(LoadString(Msg::LabelRxFrequencyRangeMHz));
    m_ui->txFrequencyRangeLabel->setText(LoadString(Msg::LabelTxFrequencyRangeMHz));
    m_ui->maximumChannelLabel->setText(LoadString(Msg::LabelMaximumChannel));
}

void CRadioInfoView::LoadData()
{
    // The installation decides which frequency-range rows appear; a hidden
    // row is not read (its attributes may be absent).
    ApplyVisibleSetting(QStringLiteral("RadioProfile"));
    const CDataItem factory = Document().Element(QStringLiteral("factory_setting"));
    const CDataItem limit = Document().Element(QStringLiteral("limit"));
    // Only the last two characters of the model attribute are shown; a shorter value is shown
    // whole.
    m_ui->regionalCode->setText(factory.GetAttributeValue(QStringLiteral("model")).toString().right(2));
    m_ui->serialNumber->setText(factory.GetAttributeValue(QStringLiteral("serial")).toString());
    m_ui->firmwareVersion->setText(VersionText(factory, "firmware_phase", "firmware_version", "firmware_revision"));
    m_ui->codeplugVersion->setText(VersionText(factory, "codeplug_phase", "codeplug_version", "codeplug_dev_version"));
    // Each frequency row names its field and the low and high attributes of limit that make up its
    // range.
    const struct
    {
        QLineEdit *field;
        const char *low;
        const char *high;
    } ranges[] = {{m_ui->frequencyRange, "start_freq", "end_freq"},
                  {m_ui->rxFrequencyRange, "rx_start_freq", "rx_end_freq"},
                  {m_ui->txFrequencyRange, "tx_start_freq", "tx_end_freq"}};
    for (const auto &range : ranges)
        if (!range.field->isHidden())
            range.field->setText(FrequencyRangeText(limit, range.low, range.high));
    // A missing or non-numeric maxChannels attribute converts to 0 and shows "0".
    m_ui->maximumChannel->setText(QString::number(limit.GetAttributeValue(QStringLiteral("maxChannels")).toInt()));
}
