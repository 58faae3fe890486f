#pragma once
// The four most recently opened or saved profiles, newest first, kept at the
// user level ("Recent File List/File1" ... "File4").
#include <QStringList>

class CRecentFileList
{
public:
    static constexpr int kSize = 4;

    QStringList Files() const;
    // Puts the path first (once); the oldest falls off past four.
    void Add(const QString &path);
    void Remove(const QString &path);

private:
    void Store(const QStringList &files);
};
