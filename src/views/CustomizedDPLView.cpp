/*
 * The DPL form's rules on top of the shared customised-code form: codes 214 to 219, shown and read
 * through the CustomCodes DPL text and typed through the octal filter. The base loads, stores and
 * refuses, calling back into TextOf, Typed, ValueOf and AfterStore. After a store the field is
 * rewritten in the stored text.
 */
#include "views/CustomizedDPLView.h"
#include "model/CustomCodes.h"
#include "settings/MessageIds.h"
#include "ui_CustomizedDPLView.h"

namespace {

// The layout table handed to the base: the title first, then twelve plain entries of the full
// column, one label and one field for each of the six rows.
constexpr LayoutEntry kLayout[] = {
    {1090, LayoutEntry::Title, 0}, {1091, 0, 0}, {1092, 0, 0}, {1093, 0, 0}, {1094, 0, 0}, {1095, 0, 0},
    {1096, 0, 0}, {1097, 0, 0}, {1098, 0, 0}, {1099, 0, 0}, {1100, 0, 0}, {1101, 0, 0}, {1102, 0, 0},
};

// The entry filter's octal class.
constexpr int kOctalDigits = 1;

} // namespace

CCustomizedDPLView::CCustomizedDPLView(CProfileDocument &document, int position, QWidget *parent)
    : CCustomizedCodeView(FormKind::CustomizedDPL, document, position, kLayout, parent)
    , m_ui(std::make_unique<Ui::CustomizedDPLView>())
{
    // The design must exist before SetRows, because its rows hold the widgets setupUi creates.
    m_ui->setupUi(Page());
    SetRows(m_ui->title, Msg::TitleCustomDpl,
            {{214, Msg::LabelDplCode214, m_ui->dplCode214Label, m_ui->dplCode214},
             {215, Msg::LabelDplCode215, m_ui->dplCode215Label, m_ui->dplCode215},
             {216, Msg::LabelDplCode216, m_ui->dplCode216Label, m_ui->dplCode216},
             {217, Msg::LabelDplCode217, m_ui->dplCode217Label, m_ui->dplCode217},
             {218, Msg::LabelDplCode218, m_ui->dplCode218Label, m_ui->dplCode218},
             {219, Msg::LabelDplCode219, m_ui->dplCode219Label, m_ui->dplCode219}},
            CustomCodes::kDplTextLength, Msg::CustomDplRange);
}

CCustomizedDPLView::~CCustomizedDPLView() = default;

void CCustomizedDPLView::LoadData()
{
    CCustomizedCodeView::LoadData();
    ApplyVisibleSetting(QStringLiteral("CustomizedDPL"));
}

QString CCustomizedDPLView::TextOf(qint64 value) const
{
    return CustomCodes::DplText(value);
}

void CCustomizedDPLView::Typed(QLineEdit *field)
{
    // Class 1 keeps only the digits 0 to 7, and false lets no separator stand.
    FilterNumericInput(field, false, kOctalDigits);
}

std::optional<qint64> CCustomizedDPLView::ValueOf(QLineEdit *field) const
{
    return CustomCodes::DplFromText(field->text());
}

void CCustomizedDPLView::AfterStore(QLineEdit *field, qint64 value)
{
    // "7" is shown as the radio's code reads: "007".
    field->setText(CustomCodes::DplText(value));
}
