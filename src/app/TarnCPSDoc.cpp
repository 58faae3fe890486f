/*
 * Wraps a CProfileDocument with what a profile window needs: its title, saving through a dialog
 * after the shown form is committed and the frequencies are checked, and the question before a
 * changed profile closes. TitleChanged is emitted when the core's modified flag changes, when a
 * new profile gets its number, when a file is opened and after a save under a new path. The save
 * dialog is reached through one replaceable static function, so tests can answer it without a
 * window. New profiles are numbered from one counter shared by every document in the process.
 */
#include "app/TarnCPSDoc.h"
#include "app/WaitCursor.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

// Never decremented, so after Profile2 closes the next new profile is still Profile3; it is raised
// only after a successful NewFrom call, so a failed template uses up no number.
int g_untitledCount = 0;

QString ShowSaveDialog(const QString &proposed)
{
    // "ZR4400 & ZR4480 Distributor CPS Files (*.ra9)" and "All Files (*.*)"
    const QString filter = QStringLiteral("%1 %2 (*.ra9);;%3 (*)")
                               .arg(kAppName, LoadString(Msg::FilterFiles), LoadString(Msg::FilterAllFiles));
    QFileDialog dialog(QApplication::activeWindow(), QString(), proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ra9"));
    // Turns the overwrite question back on, so choosing an existing file asks first.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

// Created on first use and holds the dialog in force; SetSaveDialog writes through this reference.
CTarnCPSDoc::SaveDialog &SaveDialogHook()
{
    static CTarnCPSDoc::SaveDialog dialog = ShowSaveDialog;
    return dialog;
}

} // namespace

void CTarnCPSDoc::SetSaveDialog(SaveDialog dialog)
{
    // An empty function restores the desktop dialog rather than leaving a hook that would throw
    // when DoSave calls it.
    SaveDialogHook() = dialog ? std::move(dialog) : SaveDialog(ShowSaveDialog);
}

CTarnCPSDoc::CTarnCPSDoc(CUserPrompt &prompt, QObject *parent)
    : QObject(parent)
    , m_profile(prompt)
    , m_switcher(*this)
{
    connect(&m_profile, &CProfileDocument::ModifiedChanged, this, [this] { emit TitleChanged(Title()); });
}

CTarnCPSDoc::~CTarnCPSDoc() = default;

QString CTarnCPSDoc::Title() const
{
    if (!PathName().isEmpty())
        return QFileInfo(PathName()).fileName();
    // The document type's name ("Profile") with the number of the new profile.
    const QString name = LoadString(Msg::ProfileDocumentType).section(QLatin1Char('\n'), 1, 1);
    // For a document neither opened nor made by an OnNew call the number is still 0, giving e.g.
    // "Profile0".
    return name + QString::number(m_untitledNumber);
}

bool CTarnCPSDoc::OnNewDocument(const QString &templatePath)
{
    if (!m_profile.NewFromTemplate(templatePath))
        return false;
    m_untitledNumber = ++g_untitledCount;
    emit TitleChanged(Title());
    return true;
}

bool CTarnCPSDoc::OnNewDocumentFromImage(const VirtualCP &image)
{
    if (!m_profile.NewFromImage(image))
        return false;
    m_untitledNumber = ++g_untitledCount;
    emit TitleChanged(Title());
    return true;
}

bool CTarnCPSDoc::OnOpenDocument(const QString &path)
{
    if (!m_profile.Open(path))
        return false;
    emit TitleChanged(Title());
    return true;
}

bool CTarnCPSDoc::OnSaveDocument(const QString &path)
{
    // A form that refuses its pending entry stops the save before the file is touched.
    if (!m_switcher.CommitActiveForm())
        return false;
    // The cursor is restored when the function returns, whether the write succeeded or not.
    const WaitCursor wait;
    return m_profile.ApplySaveRulesAndWrite(path);
}

QString CTarnCPSDoc::ProposedSaveName() const
{
    if (!PathName().isEmpty())
        return PathName();
    // Example: title "Profile3" gives "Profile3.ra9"; a title "a:b" gives "a.ra9".
    static const QRegularExpression cut(QStringLiteral("[:/\\\\]"));
    QString name = Title();
    const qsizetype at = name.indexOf(cut);
    if (at >= 0)
        name.truncate(at);
    return name + QStringLiteral(".ra9");
}

bool CTarnCPSDoc::DoSave(const QString &path, bool replace)
{
    if (!m_switcher.CommitActiveForm())
        return false;
    // Checked before the dialog, so an out-of-range profile never shows it.
    if (!m_profile.AreFrequenciesWithinLimits()) {
        Prompt().Tell(Msg::FrequencyOutOfRange);
        return false;
    }
    QString target = path;
    if (target.isEmpty()) {
        // With replace false the dialog proposes the current path unchanged, which is empty for a
        // new profile.
        target = SaveDialogHook()(replace ? ProposedSaveName() : PathName());
        if (target.isEmpty())
            return false;
    }
    // A failed save leaves whatever was at the path as it was: the file is
    // written beside it and renamed over it only when complete.
    if (!OnSaveDocument(target))
        return false;
    // Only a save under a new name updates the title and the recent-file list.
    if (replace) {
        emit TitleChanged(Title());
        emit Saved(target);
    }
    return true;
}

bool CTarnCPSDoc::SaveModified()
{
    if (!m_profile.IsModified())
        return true;
    // Cancel, and any answer other than Yes or No, returns false so the window stays open.
    switch (Prompt().Ask(FormatText(LoadString(Msg::SaveChangesTo), {Title()}), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDNO:
        return true;
    case IDYES:
        // For a new profile Save opens the dialog; cancelling it returns false, so the window
        // stays open.
        return m_switcher.CommitActiveForm() && Save();
    default:
        return false;
    }
}
