#pragma once
#include <QPlainTextEdit>

#include <functional>

// A multi-line entry field with a most length that typing, pasting,
// dropping and input methods cannot pass: a key whose character does not
// fit is refused (with a beep), a paste or drop brings in as much of its
// text as fits. The length is measured by a function of the text, so that a
// field can count a line break as the two characters it is stored as.
// Text set by the program is taken as it is.
class CLimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    using Measure = std::function<qsizetype(const QString &text)>;

    CLimitedTextEdit(qsizetype maxLength, Measure measure, QWidget *parent = nullptr);

    qsizetype MaxLength() const { return m_maxLength; }
    // The measured length of the whole text.
    qsizetype Length() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // The length still free once the selection (which an insertion replaces)
    // has gone.
    qsizetype Room() const;
    // The longest start of `text` that fits into the room.
    QString Fitting(const QString &text) const;

    qsizetype m_maxLength;
    Measure m_measure;
};
