/*
 * Declares the DPL form, which overrides the base's text, filter, parse and after-store hooks and
 * holds its generated design.
 */
#pragma once
#include "views/CustomizedCodeView.h"

#include <memory>

namespace Ui {
class CustomizedDPLView;
}

// The six customised DPL codes (codes 214-219), typed as three octal digits.
class CCustomizedDPLView : public CCustomizedCodeView
{
    Q_OBJECT
public:
    CCustomizedDPLView(CProfileDocument &document, int position, QWidget *parent = nullptr);
    // Defined in the source file, where the design's type is complete enough for the unique_ptr to
    // delete it.
    ~CCustomizedDPLView() override;

protected:
    void LoadData() override;
    QString TextOf(qint64 value) const override;
    void Typed(QLineEdit *field) override;
    std::optional<qint64> ValueOf(QLineEdit *field) const override;
    void AfterStore(QLineEdit *field, qint64 value) override;

private:
    std::unique_ptr<Ui::CustomizedDPLView> m_ui;
};
