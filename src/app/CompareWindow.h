#pragma once
// File > Compare With...: what differs between the active profile and a
// profile file or the radio on the cable, grouped by the navigation tree's
// node (the node, then one line per field: "Receive Frequency (MHz):
// 151.500000 → 151.625000"). Choosing a node or a line tells the main window,
// which selects that node in the profile window and so shows its form.

#include "model/ProfileDiff.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTreeWidget;

class CCompareWindow : public QDialog
{
    Q_OBJECT
public:
    // `profile` is the active profile's title, `other` the name of what it
    // is compared with.
    CCompareWindow(const QString &profile, const QString &other, const std::vector<ProfileDifference> &differences,
                   QWidget *parent = nullptr);

    QTreeWidget *List() const { return m_list; }
    // "No differences." or "%d differences".
    QString Summary() const;

signals:
    // A node or one of its lines was chosen.
    void NodeChosen(ProfileNode node, int position);

private:
    QTreeWidget *m_list = nullptr;
    QLabel *m_summary = nullptr;
};
