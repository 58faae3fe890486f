/*
 * Builds the New Profile dialog, a list of the installation's template names inside a captioned
 * group with OK and Cancel buttons. The first name is selected when the list has any, and OK is
 * enabled only while a name is selected. On accept, the selected name is turned into a template
 * path, which TemplatePath then returns. exec refuses to show an empty list, and Choose runs the
 * dialog and returns the path only on OK.
 */
#include "app/NewProfileDlg.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CNewProfileDlg::CNewProfileDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(LoadString(Msg::TitleNewProfile));

    auto *group = new QGroupBox(LoadString(Msg::ChooseProfileModel), this);
    m_list = new QListWidget(group);
    m_list->setObjectName(QStringLiteral("templateList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A group box is no label: the list takes its caption as its name.
    m_list->setAccessibleName(group->title());
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_list);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(LoadString(Msg::DialogOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(LoadString(Msg::DialogCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    m_list->addItems(ProfileTemplateNames());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // OK needs a template to take.
    m_ok->setEnabled(m_list->currentItem() != nullptr);
    // Turns OK off whenever the selection becomes empty, and back on when a name is selected.
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // Makes the double-clicked name the current one, so that accept finds it selected.
        m_list->setCurrentItem(item);
        accept();
    });
}

int CNewProfileDlg::exec()
{
    // Checked before the dialog shows, so that no empty dialog stands behind
    // the message.
    if (m_list->count() == 0) {
        AppPrompt().Tell(Msg::TemplateFilesMissing, MB_ICONERROR);
        // The result is set to Rejected as well, so result() agrees with the value returned
        // without the dialog having run.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void CNewProfileDlg::accept()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // With no name selected, accept does nothing and the dialog stays open.
    if (selected.isEmpty())
        return;
    m_path = ProfileTemplatePath(selected.front()->text());
    QDialog::accept();
}

std::optional<QString> CNewProfileDlg::Choose(QWidget *parent)
{
    CNewProfileDlg dialog(parent);
    // A cancel, or an empty template list, gives no path.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.TemplatePath();
}
