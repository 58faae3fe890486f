#pragma once
#include "views/BaseView.h"

#include <memory>

namespace Ui {
class RadioInfoView;
}

// The read-only identity of the radio the profile belongs to: regional code,
// serial number, firmware and codeplug versions, frequency ranges, channels.
class CRadioInfoView : public CBaseView
{
    Q_OBJECT
public:
    CRadioInfoView(CProfileDocument &document, int position, QWidget *parent = nullptr);
    ~CRadioInfoView() override;

protected:
    void LoadRes() override;
    void LoadData() override;

private:
    std::unique_ptr<Ui::RadioInfoView> m_ui;
};
