#pragma once
// What every editor form shares: the page its designed controls sit on, the
// layout table that says which control is what, hiding what the installation
// and the model do not offer and closing the gaps, keeping the content
// centred as the pane is resized, the title and heading bands, the help page
// of the focused control, the numeric filter of entry fields and the write of
// a changed value through the document.
//
// Controls carry their numeric identifier in the dynamic property "tarnId"
// (set in the forms' designs): the visible-setting and help-map documents of
// the installation refer to controls by these numbers.
//
// A form shows the profile by reading it afresh: LoadData runs at the start
// and whenever the document announces a change; forms keep no data items.

#include "views/FormLayout.h"
#include "views/FormView.h"

#include <QHash>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <span>
#include <vector>

class CDataItem;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
struct EditResult;
struct ProfileChange;
struct WriteOptions;

class CBaseView : public CFormView
{
    Q_OBJECT
public:
    // The property naming a control's identifier.
    static constexpr char kIdProperty[] = "tarnId";

    CBaseView(FormKind kind, CProfileDocument &document, int position, std::span<const LayoutEntry> table,
              QWidget *parent = nullptr);
    ~CBaseView() override;

    // The framework's initial update: the controls' rectangles recorded, the
    // fonts set, LoadRes and LoadData, then the layout. The form factory calls
    // it once the form's controls exist.
    void InitialUpdate();

    // The control with the identifier, or nullptr.
    QWidget *Control(int id) const;
    QRect GetCtrlRect(int id) const;
    // The page the controls sit on.
    QWidget *Page() const { return m_page; }
    // Shown controls without an accessible name (their label's caption,
    // given through the label's buddy, or one set directly): none, for a
    // screen reader to name every field.
    QStringList ControlsWithoutAccessibleName() const;
    // What a screen reader calls the control: its accessible name (a name
    // set on it, or the caption of the label whose buddy it is, or its own
    // text); for a list, only the caption of the label pointing at it (see
    // FieldAccessible.h), never its selected entry.
    static QString AccessibleName(QWidget *control);

    // Hides what the page of the visible-setting document does not offer
    // for the model type, then closes the gaps and sets the scrolling extent.
    void ApplyVisibleSetting(const QString &pageName);
    // Shows the control's help page in the help pane (when it is shown).
    void ShowHelpPage(int controlId);

    // The numeric input filter for an entry field (see FilterNumericText),
    // with the user-interface decimal separator.
    static void FilterNumericInput(QLineEdit *field, bool allowDecimal, int characterClass);

    // The two form messages: put the focus back into a rejected field, and
    // (from the tree, nodeType 5) let the user edit the item's name.
    enum FormMessage : int { RefocusRequest = 0x40A, RenameRequest = 0x40D };
    virtual void OnEditFocusRequest(int message, int argument);
    void OnRenameRequest(int nodeType) override;
    // Posts the re-focus request for a field the form has just rejected: the
    // field gets the focus back, then OnEditFocusRequest(RefocusRequest, its
    // identifier).
    void RequestRefocus(QWidget *field);

protected:
    // Captions and fixed lists.
    virtual void LoadRes() {}
    // The profile's values into the controls, their enabled and shown states.
    virtual void LoadData() {}
    // The document changed: re-read (LoadData) unless the form knows better.
    virtual void OnDocumentChanged(const ProfileChange &change);

    // Writes a value the user chose through the document's write protocol
    // and shows the outcome: true when it is stored (or was already); false
    // after the refusal's message, with every control put back to what the
    // profile holds. `outcome`, when given, receives the document's answer
    // (whether a message was shown, and which).
    bool WriteAttribute(const CDataItem &item, const QString &name, const QVariant &value,
                        EditResult *outcome = nullptr);
    // The same with the document's write options (a form that writes every
    // choice, or shows one message for every refusal).
    bool WriteAttribute(const CDataItem &item, const QString &name, const QVariant &value,
                        const WriteOptions &options);
    // The same write, but the controls keep what they show whatever the
    // answer: for a form that leaves a refused entry in its field for the
    // user to correct.
    EditResult StoreAttribute(const CDataItem &item, const QString &name, const QVariant &value,
                              const WriteOptions &options);
    EditResult StoreAttribute(const CDataItem &item, const QString &name, const QVariant &value);
    // Reads the profile into the controls again (LoadData) without their
    // change signals firing: nothing read back is taken for a user's change.
    void ReadBack();

    // A control's place in the form's design, which the layout starts from;
    // a form that rearranges itself for a model moves it there.
    QRect DesignedRect(int id) const { return m_initialRects.value(id); }
    void SetDesignedRect(int id, const QRect &rect) { m_initialRects.insert(id, rect); }

    // A form that keeps some controls beside others puts them there: called
    // with the form's items after the gaps are closed and before the content
    // is centred, so what it places is centred and scrolled with the rest.
    virtual void PlaceControls(std::vector<LayoutItem> &items) { Q_UNUSED(items); }

    // Lays the form out for the pane's width (only once initialised).
    void LayOut();
    // The layout after controls were hidden or shown by the form itself.
    void CollapseAndLayOut();
    // The name under which the help map knows this form.
    QString HelpFormName() const { return FormPageName(Kind()); }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void RecordRectangles();
    void ApplyRectangles(const std::vector<LayoutItem> &items);
    std::vector<LayoutItem> CurrentItems() const;

    std::vector<LayoutEntry> m_table;
    QScrollArea *m_scroll;
    QWidget *m_page;
    QHash<int, QPointer<QWidget>> m_controls;
    QHash<int, QRect> m_initialRects;
    QString m_shownHelpPage;
    bool m_initialised = false;
    bool m_reading = false;
};
