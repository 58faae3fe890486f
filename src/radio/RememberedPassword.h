#pragma once
// The radio password the program remembers between transfers.

#include "codeplug/VirtualCP.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>

// The radio password the user last entered correctly, or the one the last
// write put into a radio; empty at start and kept for the life of the
// program. The write worker sets it from its own thread, hence the lock.
class CRememberedPassword
{
public:
    static constexpr int kMaxLength = 4;

    QString Text() const
    {
        QMutexLocker lock(&m_mutex);
        return m_text;
    }
    // Keeps at most the first four characters.
    void Set(const QString &text)
    {
        QMutexLocker lock(&m_mutex);
        m_text = text.left(kMaxLength);
    }
    // After a successful write: the image's password, up to its first zero
    // byte.
    void RememberWritten(const VirtualCP &image)
    {
        Set(QString::fromLatin1(image.GetString(VirtualCP::kPassword)));
    }

private:
    mutable QMutex m_mutex;
    QString m_text;
};
