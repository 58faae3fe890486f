#pragma once
#include "views/BaseView.h"

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

// What the customised PL and DPL forms share: six rows of a caption and an
// entry field, each field the text of one PLcode attribute of `setting`.
// Typing goes through the numeric filter and marks the document modified; an
// entry is stored when the focus moves on to another control of the form, or
// when the document asks the form to commit. A value the rule script refuses
// (or a text that is no number) brings up the form's range message, and the
// field gets the focus back with its entry still in it, all of it selected,
// for the user to correct.
//
// A profile without customised codes (a model with fewer codes) has none of
// the attributes; their fields are then empty and cannot be edited.
class CCustomizedCodeView : public CBaseView
{
    Q_OBJECT
public:
    bool CommitData() override;
    void OnEditFocusRequest(int message, int argument) override;

protected:
    struct Row
    {
        int code;    // the code number the field values
        int caption; // string-table id of its label
        QLabel *label;
        QLineEdit *field;
    };

    CCustomizedCodeView(FormKind kind, CProfileDocument &document, int position, std::span<const LayoutEntry> table,
                        QWidget *parent);

    // Called by the form once its design is set up.
    void SetRows(QLabel *title, int titleCaption, std::vector<Row> rows, int textLength, int invalidMessage);

    void LoadRes() override;
    void LoadData() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The form's own rules: the stored value as text, what a keystroke
    // leaves of the field's text, and the value a field's text stands for.
    virtual QString TextOf(qint64 value) const = 0;
    virtual void Typed(QLineEdit *field) = 0;
    virtual std::optional<qint64> ValueOf(QLineEdit *field) const = 0;
    // After a stored value: what the field shows then (default: as typed).
    virtual void AfterStore(QLineEdit *field, qint64 value);

private:
    enum class Stored { Yes, No, NoAndTold };

    const Row *RowOf(const QObject *field) const;
    Stored StoreCode(const Row &row);
    // Stores a field the focus has left; a refusal gives it the focus back.
    void StoreOnLeaving(const Row &row);
    void Refuse(const Row &row, Stored outcome);
    // The stored value into the field (empty when the profile has none);
    // false when there is none.
    bool ShowStored(const Row &row);

    QLabel *m_title = nullptr;
    int m_titleCaption = 0;
    std::vector<Row> m_rows;
    int m_textLength = 0;
    int m_invalidMessage = 0;
    // The field being given the focus back: leaving another field for it
    // stores nothing, or two refused fields would take the focus in turns.
    QLineEdit *m_refocusing = nullptr;
};
