/*
 * Keeps the recent paths in numbered user-level settings: Files reads the slots in order, while
 * Add and Remove rebuild that list and hand it to Store, which rewrites every slot.
 */
#include "app/RecentFileList.h"
#include "settings/ConfigStore.h"

#include <QFileInfo>

namespace {

QString Key(int number)
{
    return QStringLiteral("Recent File List/File%1").arg(number);
}

} // namespace

QStringList CRecentFileList::Files() const
{
    QStringList files;
    for (int i = 1; i <= kSize; ++i) {
        const QString path = ConfigStore::ReadString(ConfigStore::Level::User, Key(i));
        // Empty slots and repeated paths are skipped, so a gap does not end the list.
        if (!path.isEmpty() && !files.contains(path))
            files << path;
    }
    return files;
}

void CRecentFileList::Add(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = Files();
    files.removeAll(absolute);
    files.prepend(absolute);
    Store(files.mid(0, kSize));
}

void CRecentFileList::Remove(const QString &path)
{
    QStringList files = Files();
    files.removeAll(path);
    files.removeAll(QFileInfo(path).absoluteFilePath());
    Store(files);
}

void CRecentFileList::Store(const QStringList &files)
{
    // value() yields an empty string past the list's end, clearing slots a shorter list no longer
    // fills.
    for (int i = 1; i <= kSize; ++i)
        ConfigStore::WriteString(Key(i), files.value(i - 1));
}
