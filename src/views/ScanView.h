#pragma once
#include "views/BaseView.h"

#include <memory>
#include <optional>
#include <vector>

class QTreeWidget;

namespace Ui {
class ScanView;
}

// Which channels the radio scans: the enabled channels in two lists,
// "Available Channels" and "Scan List Members", and the buttons (or a double
// click) that move the selected ones across. A move rewrites in_scanlist of
// every channel in use at once, so the profile and the lists agree after it.
class CScanView : public CBaseView
{
    Q_OBJECT
public:
    CScanView(CProfileDocument &document, int position, QWidget *parent = nullptr);
    ~CScanView() override;

protected:
    void LoadRes() override;
    void LoadData() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One channel in use, in position order.
    struct Entry
    {
        QString name;
        bool member = false;
        bool disabled = false;
    };

    void ReadEntries();
    void Fill();
    void UpdateButtons();
    // The selected rows of `from` change sides.
    void Move(QTreeWidget *from, bool toMembers);
    // Every channel's membership as the working entries say; false at the
    // first write the document did not store (`told`: it has said why).
    bool WriteMemberships(bool &told);
    // Selects the row of that name, or the first row for none.
    static void SelectRow(QTreeWidget *list, const std::optional<QString> &name);
    // A selection made in one list clears the other's.
    void ClearOther(QTreeWidget *list);

    std::unique_ptr<Ui::ScanView> m_ui;
    std::vector<Entry> m_committed;
    std::vector<Entry> m_working;
    bool m_clearing = false;
};
