#include "views/ChannelsView.h"
#include "model/ProfileDocument.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "views/UpdateHint.h"
#include "ui_ChannelsView.h"

#include <QEvent>

namespace {

constexpr LayoutEntry kLayout[] = {
    {1061, LayoutEntry::Title, 0},
    {1041, 0, 0},
    {1068, 0, 0},
};

constexpr int kAddButton = 1041;

} // namespace

CChannelsView::CChannelsView(CProfileDocument &document, int position, QWidget *parent)
    : CBaseView(FormKind::Channels, document, position, kLayout, parent)
    , m_ui(std::make_unique<Ui::ChannelsView>())
{
    m_ui->setupUi(Page());
    connect(m_ui->addChannel, &QPushButton::clicked, this, &CChannelsView::OnAdd);
}

CChannelsView::~CChannelsView()
{
    // The tree's commands were the Edit menu's while this form was up.
    emit EditCommandsCleared();
}

void CChannelsView::LoadRes()
{
    m_ui->title->setText(LoadString(Msg::TitleChannelList));
    const QString add = LoadString(Msg::ButtonAddChannel);
    m_ui->addChannelLabel->setText(add);
    m_ui->addChannel->setIcon(QIcon(QStringLiteral(":/bitmaps/add.png")));
    m_ui->addChannel->setToolTip(add);
}

void CChannelsView::LoadData()
{
    ApplyVisibleSetting(QStringLiteral("Channels"));
    // Asked afresh on every change of the profile: a channel deleted or added
    // anywhere changes the answer.
    m_ui->addChannel->setEnabled(Document().CanAddChannel());
}

void CChannelsView::OnAdd()
{
    ShowHelpPage(kAddButton);
    emit NotifyViewsRequested(UpdateHint::Make(UpdateHint::Add, int(ProfileNode::Channels)));
}

bool CChannelsView::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = CBaseView::eventFilter(watched, event);
    // A click on the form's background (its texts included) has taken the
    // focus to the title; the Edit menu no longer acts on the tree.
    if (watched == Page() && event->type() == QEvent::MouseButtonPress)
        emit EditCommandsCleared();
    return handled;
}
