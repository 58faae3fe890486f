#pragma once
// The application's document commands: New (from a template or from the image
// just read from a radio), Open, the recent-file list, and the profile windows
// they make in the main window's area.

#include "app/RecentFileList.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class CDocumentWindow;
class CTarnCPSDoc;
class QMdiArea;
class VirtualCP;

class CDocumentManager : public QObject
{
    Q_OBJECT
public:
    CDocumentManager(QMdiArea &area, std::function<bool()> helpPaneFlag, QObject *parent = nullptr);

    // File New: the New Profile dialog, then a new profile from the template.
    void OnFileNew();
    // File Open: the open dialog, then OpenDocumentFile.
    void OnFileOpen();
    // Opens a profile file in a new window (or shows the window that has it
    // open already); nothing when it is refused (the user has been told).
    CDocumentWindow *OpenDocumentFile(const QString &path);
    CDocumentWindow *NewDocumentFromTemplate(const QString &templatePath);
    CDocumentWindow *NewDocumentFromImage(const VirtualCP &image);
    // An entry of the recent-file list; a file that cannot be read is told
    // about and leaves the list.
    void OpenRecentFile(const QString &path);

    CRecentFileList &Recent() { return m_recent; }
    CDocumentWindow *ActiveWindow() const;
    CTarnCPSDoc *ActiveDocument() const;
    QList<CDocumentWindow *> Windows() const;
    // Asks every changed profile whether to save it; false when the user
    // cancelled one (nothing is closed then).
    bool QueryCloseAll();

    // The dialogs, replaceable in tests: the open dialog gives a path (empty
    // when cancelled).
    using OpenDialog = std::function<QString(const QString &folder)>;
    static void SetOpenDialog(OpenDialog dialog);

signals:
    void WindowsChanged();
    void RecentFilesChanged();

private:
    CDocumentWindow *AddWindow(std::unique_ptr<CTarnCPSDoc> document);
    void Remember(const QString &path);

    QMdiArea &m_area;
    std::function<bool()> m_helpPaneFlag;
    CRecentFileList m_recent;
};
