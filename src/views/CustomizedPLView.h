#pragma once
#include "views/CustomizedCodeView.h"

#include <memory>

namespace Ui {
class CustomizedPLView;
}

// The six customised CTCSS tones (codes 124-129), typed in hertz with one
// decimal and the user interface's decimal separator.
class CCustomizedPLView : public CCustomizedCodeView
{
    Q_OBJECT
public:
    CCustomizedPLView(CProfileDocument &document, int position, QWidget *parent = nullptr);
    ~CCustomizedPLView() override;

protected:
    void LoadData() override;
    QString TextOf(qint64 value) const override;
    void Typed(QLineEdit *field) override;
    std::optional<qint64> ValueOf(QLineEdit *field) const override;

private:
    std::unique_ptr<Ui::CustomizedPLView> m_ui;
};
