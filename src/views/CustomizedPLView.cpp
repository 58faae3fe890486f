/*
 * The PL form's rules on top of the shared customised-code form: codes 124 to 129, shown and read
 * through the CustomCodes tone text with the application's decimal separator. Typing passes the
 * decimal filter with one separator allowed and is then cut to one decimal. The form keeps the
 * base's AfterStore, so a stored entry stays as typed.
 */
#include "views/CustomizedPLView.h"
#include "model/CustomCodes.h"
#include "settings/AppContext.h"
#include "settings/MessageIds.h"
#include "ui_CustomizedPLView.h"

namespace {

constexpr LayoutEntry kLayout[] = {
    {1077, LayoutEntry::Title, 0}, {1078, 0, 0}, {1084, 0, 0}, {1079, 0, 0}, {1085, 0, 0}, {1080, 0, 0},
    {1086, 0, 0}, {1081, 0, 0}, {1087, 0, 0}, {1082, 0, 0}, {1088, 0, 0}, {1083, 0, 0}, {1089, 0, 0},
};

// The entry filter's decimal class.
constexpr int kDecimalDigits = 2;

// Fetched on every use, so the text and the parse follow the separator the application context
// holds at that moment.
const QString &Separator()
{
    return CAppContext::Instance().DecimalSeparator();
}

} // namespace

CCustomizedPLView::CCustomizedPLView(CProfileDocument &document, int position, QWidget *parent)
    : CCustomizedCodeView(FormKind::CustomizedPL, document, position, kLayout, parent)
    , m_ui(std::make_unique<Ui::CustomizedPLView>())
{
    m_ui->setupUi(Page());
    SetRows(m_ui->title, Msg::TitleCustomPl,
            {{124, Msg::LabelPlCode124, m_ui->plCode124Label, m_ui->plCode124},
             {125, Msg::LabelPlCode125, m_ui->plCode125Label, m_ui->plCode125},
             {126, Msg::LabelPlCode126, m_ui->plCode126Label, m_ui->plCode126},
             {127, Msg::LabelPlCode127, m_ui->plCode127Label, m_ui->plCode127},
             {128, Msg::LabelPlCode128, m_ui->plCode128Label, m_ui->plCode128},
             {129, Msg::LabelPlCode129, m_ui->plCode129Label, m_ui->plCode129}},
            CustomCodes::kToneTextLength, Msg::CustomPlRange);
}

CCustomizedPLView::~CCustomizedPLView() = default;

void CCustomizedPLView::LoadData()
{
    CCustomizedCodeView::LoadData();
    ApplyVisibleSetting(QStringLiteral("CustomizedPL"));
}

QString CCustomizedPLView::TextOf(qint64 value) const
{
    return CustomCodes::ToneText(value, Separator());
}

void CCustomizedPLView::Typed(QLineEdit *field)
{
    FilterNumericInput(field, true, kDecimalDigits);
    // One decimal: a second one typed is cut off again.
    const QString cut = CustomCodes::CutToOneDecimal(field->text(), Separator());
    if (cut != field->text()) {
        // The caret keeps its place unless the cut text is shorter: a caret at 5 after a cut to 4
        // characters goes to 4.
        const int caret = std::min(field->cursorPosition(), int(cut.size()));
        // While the blocker lives the field emits no signals, so its handlers do not react to this
        // rewrite.
        const QSignalBlocker quiet(field);
        field->setText(cut);
        field->setCursorPosition(caret);
    }
}

std::optional<qint64> CCustomizedPLView::ValueOf(QLineEdit *field) const
{
    // The text is filtered once more before it is parsed.
    FilterNumericInput(field, true, kDecimalDigits);
    return CustomCodes::ToneFromText(field->text(), Separator());
}
