#include "filesave.h"

#include "stagedfile.h"

bool saveBytesAtomically(const QByteArray &bytes, const QString &path, QString *error)
{
    StagedFile file(path);
    return file.write(bytes, error) && file.commit(error);
}
