/*
 * Keeps what the user puts into a plain-text field within a measured length. Room works out how
 * much is free once the selection is replaced. Each way text comes in is checked against it: a
 * key's character is checked before the base class inserts it, and an input method's commit string
 * or a pasted or dropped text is cut to the longest start that Fitting allows. Line breaks are
 * turned into "\n" before measuring.
 */
#include "app/LimitedTextEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

namespace {

// Plain text as the document holds it: one kind of line break, "\n".
QString WithNewlines(QString text)
{
    // Replacing "\r\n" before a lone "\r" turns a Windows line break into one "\n" rather than
    // two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

CLimitedTextEdit::CLimitedTextEdit(qsizetype maxLength, Measure measure, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_maxLength(maxLength)
    , m_measure(std::move(measure))
{
}

qsizetype CLimitedTextEdit::Length() const
{
    return m_measure(toPlainText());
}

qsizetype CLimitedTextEdit::Room() const
{
    // selectedText reports line breaks as paragraph separators, so they are converted before
    // measuring. Example: limit 10, text measuring 8, 3 selected: room is 10 - (8 - 3) = 5.
    const qsizetype selected = m_measure(WithNewlines(textCursor().selectedText()));
    return m_maxLength - (Length() - selected);
}

QString CLimitedTextEdit::Fitting(const QString &text) const
{
    const QString plain = WithNewlines(text);
    const qsizetype room = Room();
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < plain.size()) {
        // A surrogate pair is measured and kept as one character, so a cut never splits it. Each
        // piece is measured on its own: with a break costing 2 and a room of 3, "ab\nc" stops
        // after "ab".
        const qsizetype units = plain[i].isHighSurrogate() && i + 1 < plain.size() && plain[i + 1].isLowSurrogate() ? 2 : 1;
        const qsizetype cost = m_measure(plain.mid(i, units));
        if (used + cost > room)
            break;
        used += cost;
        i += units;
    }
    return plain.left(i);
}

void CLimitedTextEdit::keyPressEvent(QKeyEvent *event)
{
    // What the key would put in: a line break for Return and Enter, its
    // character for a printable key that is not a Ctrl shortcut (those the
    // base class does not insert either).
    QString typed;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shortcut = modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!shortcut)
            typed = QStringLiteral("\n");
    } else if (!shortcut && !event->text().isEmpty()) {
        const QString text = event->text();
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); }))
            typed = text;
    }
    // Keys that insert nothing, and keys whose text holds non-printing characters such as
    // Backspace, reach the base class unchecked.
    if (!typed.isEmpty() && m_measure(typed) > Room()) {
        event->accept();
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CLimitedTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString fitting = Fitting(event->commitString());
    if (fitting.size() == event->commitString().size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fitting, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    event->accept();
}

void CLimitedTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    const QString fitting = Fitting(source->text());
    if (fitting.isEmpty()) {
        QApplication::beep();
        return;
    }
    QMimeData cut;
    cut.setText(fitting);
    QPlainTextEdit::insertFromMimeData(&cut);
}
