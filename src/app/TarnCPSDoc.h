#pragma once
// The document of one profile window: the core profile document, the form
// switcher of its window, and what the desktop adds to the core's open and
// save: the title, the save dialog, the question before a changed profile
// closes, and the commit of the shown form before anything is saved.

#include "app/FormSwitcher.h"
#include "model/ProfileDocument.h"

#include <QObject>
#include <QString>
#include <functional>

class CUserPrompt;

class CTarnCPSDoc : public QObject
{
    Q_OBJECT
public:
    explicit CTarnCPSDoc(CUserPrompt &prompt, QObject *parent = nullptr);
    ~CTarnCPSDoc() override;

    CProfileDocument &Profile() { return m_profile; }
    CFormSwitcher &Switcher() { return m_switcher; }
    CUserPrompt &Prompt() const { return m_profile.Prompt(); }

    // The file name, or "Profile1", "Profile2", ... for a new profile.
    QString Title() const;
    QString PathName() const { return m_profile.Path(); }

    // A new profile from a template, or from the image just read from a
    // radio (modified at once).
    bool OnNewDocument(const QString &templatePath);
    bool OnNewDocumentFromImage(const VirtualCP &image);
    bool OnOpenDocument(const QString &path);

    // The shown form accepts its pending entry, then the file is written.
    bool OnSaveDocument(const QString &path);
    // Save (path given, or the document's own) and Save As (empty path, or
    // replace): commit, the frequency check (511), the save dialog when
    // there is no path, then OnSaveDocument. Nothing is deleted when the
    // save fails: the write is atomic, so whatever file was there stays.
    bool DoSave(const QString &path, bool replace = true);
    bool Save() { return DoSave(PathName(), true); }
    bool SaveAs() { return DoSave(QString(), true); }
    // The name Save As proposes: the document's path, or its title cut at
    // its first ":", "/" or "\" with ".ra9".
    QString ProposedSaveName() const;
    // Asks about unsaved changes: Yes saves (false when that fails), No
    // discards, Cancel keeps the window. True when the window may close.
    bool SaveModified();

    // The save dialog: given the proposed name, the chosen path (empty when
    // cancelled). The desktop's file dialog unless a test replaces it.
    using SaveDialog = std::function<QString(const QString &proposed)>;
    static void SetSaveDialog(SaveDialog dialog);

signals:
    void TitleChanged(const QString &title);
    // A file was written under a new path (for the recent-file list).
    void Saved(const QString &path);

private:
    CProfileDocument m_profile;
    CFormSwitcher m_switcher;
    int m_untitledNumber = 0;
};
