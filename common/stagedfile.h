#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class QSaveFile;

// A file written whole under a temporary name beside its place, and made the file only by commit().
// Until then the previous file stays as it was; a staged file that is never committed is removed.
// Lets a job prepare every file it writes and replace them all only once each could be written.
class StagedFile
{
public:
    explicit StagedFile(const QString &path);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Writes bytes to the disk (unbuffered and synced, so a full disk fails here with the system's
    // reason). On failure returns false with a message that names the file.
    bool write(QByteArrayView bytes, QString *error);
    // Replaces the file with what was written, durably. False with a message when it cannot.
    bool commit(QString *error);
    // Drops what was written; the file stays as it was.
    void cancel();

    const QString &path() const { return m_path; }

private:
    bool fail(const QString &reason, QString *error);

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
};

// Makes a rename inside folder survive a power cut.
void syncFolder(const QString &folder);
