#pragma once

#include "siblingmembers.h"

#include <QDir>
#include <QFile>

// What the sibling tests share: their fixtures and the members by window class.

inline QString dataPath(const QString &name)
{
    return QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(name);
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline const SiblingMember &memberOf(const char *windowClass)
{
    const SiblingMember *m = siblingMember(QString::fromLatin1(windowClass));
    if (!m)
        qFatal("no member %s", windowClass);
    return *m;
}
