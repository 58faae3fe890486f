#pragma once
#include "views/BaseView.h"

#include <memory>

namespace Ui {
class ChannelsView;
}

// The channels overview, shown when the tree selects Channels itself: one
// button that asks the navigation tree for a new channel, available while
// the rule script allows another one.
class CChannelsView : public CBaseView
{
    Q_OBJECT
public:
    CChannelsView(CProfileDocument &document, int position, QWidget *parent = nullptr);
    ~CChannelsView() override;

protected:
    void LoadRes() override;
    void LoadData() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnAdd();

    std::unique_ptr<Ui::ChannelsView> m_ui;
};
