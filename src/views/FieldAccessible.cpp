#include "views/FieldAccessible.h"

#include <QAccessible>
#include <QComboBox>

#include <mutex>

namespace {

// Qt's own interface of the list with one change: the name is the caption of
// the label pointing at the list (the selected entry when none does).
class CFormListAccessible : public QAccessibleInterface
{
public:
    explicit CFormListAccessible(QAccessibleInterface *qt)
        : m_qt(qt)
        , m_qtId(QAccessible::uniqueId(qt))
    {
    }
    ~CFormListAccessible() override
    {
        // Qt's interface was cached for the list under its own number; it
        // goes with this one.
        if (QAccessible::accessibleInterface(m_qtId) == m_qt)
            QAccessible::deleteAccessibleInterface(m_qtId);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            for (const auto &[label, relation] : m_qt->relations(QAccessible::Label)) {
                Q_UNUSED(relation);
                if (const QString caption = label->text(QAccessible::Name).trimmed(); !caption.isEmpty())
                    return caption;
            }
        }
        return m_qt->text(t);
    }

    bool isValid() const override { return m_qt->isValid(); }
    QObject *object() const override { return m_qt->object(); }
    QWindow *window() const override { return m_qt->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override
    {
        return m_qt->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return m_qt->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_qt->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_qt->parent(); }
    QAccessibleInterface *child(int index) const override { return m_qt->child(index); }
    int childCount() const override { return m_qt->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return m_qt->indexOfChild(child); }
    void setText(QAccessible::Text t, const QString &text) override { m_qt->setText(t, text); }
    QRect rect() const override { return m_qt->rect(); }
    QAccessible::Role role() const override { return m_qt->role(); }
    QAccessible::State state() const override { return m_qt->state(); }
    QColor foregroundColor() const override { return m_qt->foregroundColor(); }
    QColor backgroundColor() const override { return m_qt->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override { return m_qt->interface_cast(type); }

private:
    QAccessibleInterface *m_qt;
    QAccessible::Id m_qtId;
};

// Set while Qt's own interface of a list is being made, so that this
// factory stands aside for it.
thread_local bool g_askingQt = false;
// The property that marks a form's control.
const char *g_idProperty = nullptr;

QAccessibleInterface *FormListFactory(const QString &, QObject *object)
{
    if (g_askingQt || !qobject_cast<QComboBox *>(object) || !object->property(g_idProperty).isValid())
        return nullptr;
    g_askingQt = true;
    QAccessibleInterface *qt = QAccessible::queryAccessibleInterface(object);
    g_askingQt = false;
    return qt ? new CFormListAccessible(qt) : nullptr;
}

} // namespace

void InstallFormListAccessibility(const char *idProperty)
{
    static std::once_flag installed;
    std::call_once(installed, [idProperty] {
        g_idProperty = idProperty;
        QAccessible::installFactory(FormListFactory);
    });
}
