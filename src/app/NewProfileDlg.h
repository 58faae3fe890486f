#pragma once
#include <QDialog>
#include <QString>

#include <optional>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// The New Profile dialog: the installation's profile templates by model
// name, sorted without regard to case, the first selected. OK or a double
// click on a name keeps the template's full path and closes with OK. With no
// template at all it tells the user so and closes as cancelled without
// showing itself.
class CNewProfileDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CNewProfileDlg(QWidget *parent = nullptr);

    // The chosen template's path; empty until OK.
    QString TemplatePath() const { return m_path; }

    // Runs the dialog: the chosen template's path on OK, nothing otherwise.
    static std::optional<QString> Choose(QWidget *parent);

    int exec() override;
    void accept() override;

private:
    QListWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_path;
};
