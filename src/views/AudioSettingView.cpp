/*
 * Shows and edits the audio attributes of the profile's "setting" element. The constructor builds
 * the generated form on the base page, pairs each combo box and check box with its attribute name,
 * and connects user actions to Store. LoadRes fills the captions and the combo entries. LoadData
 * shows the stored values, then hides rows whose feature the profile does not offer and any the
 * page's visibility setting leaves out. Store writes through the base form, which reloads every
 * control when the write is refused.
 */
#include "views/AudioSettingView.h"
#include "model/AudioSettings.h"
#include "model/DataItem.h"
#include "model/ProfileDocument.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "ui_AudioSettingView.h"

namespace {

// The first entry is the title: the base form gives it the title band and hands the form's focus
// to it. The other entries keep their designed places.
constexpr LayoutEntry kLayout[] = {
    {1019, LayoutEntry::Title, 0}, {1020, 0, 0}, {1025, 0, 0}, {1021, 0, 0}, {1026, 0, 0},
    {1022, 0, 0}, {1027, 0, 0}, {1023, 0, 0}, {1028, 0, 0}, {1029, 0, 0},
    {1030, 0, 0}, {1024, 0, 0}, {1017, 0, 0}, {1014, 0, 0}, {1018, 0, 0},
};

} // namespace

CAudioSettingView::CAudioSettingView(CProfileDocument &document, int position, QWidget *parent)
    : CBaseView(FormKind::AudioSettings, document, position, kLayout, parent)
    , m_ui(std::make_unique<Ui::AudioSettingView>())
{
    // Must run before the two tables below, since they hold pointers to the widgets that setupUi
    // creates.
    m_ui->setupUi(Page());
    m_lists = {
        {m_ui->microphoneGain, "microphoneGain", false},
        {m_ui->accessoryMicrophoneGain, "accessoryMicrophoneGain", false},
        {m_ui->voxLevel, "vox_level", false},
        {m_ui->ivoxLevel, "ivol_level", false},
        {m_ui->announcementLanguage, "voice_language", true},
    };
    m_checks = {
        {m_ui->rogerBeepTone, "rogerBeepTone"},
        {m_ui->keypadBeep, "keypadBeep"},
    };
    // Only what the user chooses is written: activated and clicked, not the
    // changes LoadData makes.
    for (const ListField &field : m_lists)
        connect(field.list, &QComboBox::activated, this, [this, field](int choice) {
            // Other lists store the entry's position, so picking the third microphone gain entry
            // stores 2. The language list stores the value that AnnouncementLanguageValue gives
            // for that position.
            Store(field.attribute, field.language ? AnnouncementLanguageValue(choice) : choice);
        });
    for (const CheckField &field : m_checks)
        connect(field.box, &QCheckBox::clicked, this,
                [this, field](bool checked) { Store(field.attribute, checked ? 1 : 0); });
}

CAudioSettingView::~CAudioSettingView() = default;

void CAudioSettingView::LoadRes()
{
    m_ui->title->setText(LoadString(Msg::TitleAudioSettings));
    m_ui->microphoneGainLabel->setText(LoadString(Msg::LabelMicrophoneGain));
    m_ui->accessoryMicrophoneGainLabel->setText(LoadString(Msg::LabelAccessoryMicGain));
    m_ui->voxLevelLabel->setText(LoadString(Msg::LabelVoxLevel));
    m_ui->ivoxLevelLabel->setText(LoadString(Msg::LabelIvoxLevel));
    m_ui->announcementLanguageLabel->setText(LoadString(Msg::LabelAnnouncementLanguage));
    m_ui->rogerBeepToneLabel->setText(LoadString(Msg::LabelRogerBeepTone));
    m_ui->keypadBeepLabel->setText(LoadString(Msg::LabelKeypadBeep));

    for (const ListField &field : m_lists) {
        field.list->clear();
        // Clearing first keeps a second LoadRes from adding each entry twice.
        field.list->addItems(AudioSettingChoices(QLatin1String(field.attribute)));
    }
}

void CAudioSettingView::LoadData()
{
    // ReadBack blocks the controls' signals around LoadData, so these setters cause no Store.
    ShowValues();

    const CDataItem &root = Document().Root();
    const struct
    {
        AudioFeature feature;
        QWidget *label;
        QWidget *field;
    } rows[] = {
        {AudioFeature::Vox, m_ui->voxLevelLabel, m_ui->voxLevel},
        {AudioFeature::Ivox, m_ui->ivoxLevelLabel, m_ui->ivoxLevel},
        {AudioFeature::ChannelAnnouncement, m_ui->announcementLanguageLabel, m_ui->announcementLanguage},
        {AudioFeature::RogerBeep, m_ui->rogerBeepToneLabel, m_ui->rogerBeepTone},
        {AudioFeature::KeypadBeep, m_ui->keypadBeepLabel, m_ui->keypadBeep},
    };
    for (const auto &row : rows) {
        // Rows hidden here are closed up by the layout that ApplyVisibleSetting runs afterwards.
        const bool offered = IsAudioFeatureOffered(root, row.feature);
        row.label->setVisible(offered);
        row.field->setVisible(offered);
    }
    // The installation may leave out more (the announcement language on
    // models with a display).
    ApplyVisibleSetting(QStringLiteral("AudioSettings"));
}

void CAudioSettingView::ShowValues()
{
    const CDataItem setting = Document().Element(QStringLiteral("setting"));
    for (const ListField &field : m_lists) {
        const QString attribute = QLatin1String(field.attribute);
        // A missing attribute reads as 0 through toInt, and AudioSettingChoice turns the stored
        // value into a list position.
        field.list->setCurrentIndex(AudioSettingChoice(attribute, setting.GetAttributeValue(attribute).toInt()));
    }
    for (const CheckField &field : m_checks)
        field.box->setChecked(setting.GetAttributeValue(QLatin1String(field.attribute)).toBool());
}

void CAudioSettingView::Store(const char *attribute, int value)
{
    // Every choice goes to the rule script, the one already stored too, and
    // whatever keeps it out is "Invalid Value."; a refused choice is put
    // back by the read-back of the base form.
    WriteOptions options;
    options.evenIfUnchanged = true;
    options.refusalMessage = Msg::InvalidValue;
    WriteAttribute(Document().Element(QStringLiteral("setting")), QLatin1String(attribute), value, options);
}
