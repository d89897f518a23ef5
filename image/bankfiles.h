#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Where a configuration's images are written.
struct BankFilePaths
{
    QString bank1;
    QString bank2;
};

BankFilePaths bankFilePaths(const QString &configurationFolder);

// The two images are one unit: the updater must never get images of two different builds, even when
// a write is killed halfway. Both are first written whole under pending names beside their places,
// then renamed into them, bank 1 first. Whatever an interrupted write left is settled before the next
// one: a pending bank 2 means the pair was complete, so it is finished; a pending bank 1 alone is
// discarded.
class BankPairWrite
{
public:
    explicit BankPairWrite(const QString &configurationFolder);
    ~BankPairWrite();
    BankPairWrite(const BankPairWrite &) = delete;
    BankPairWrite &operator=(const BankPairWrite &) = delete;

    // The names the images wait under before they replace the pair.
    static BankFilePaths pendingPaths(const QString &configurationFolder);
    // Finishes or discards the pair an interrupted write left in the configuration's bin folder.
    // False with a message naming the file when that cannot be done.
    static bool settleLeftover(const QString &configurationFolder, QString *error);

    // Settles any leftover, then writes both images under their pending names (the bin folder is
    // created when missing). Nothing of the pair changes yet. False with a message naming the file.
    bool stage(QByteArrayView bank1, QByteArrayView bank2, QString *error);
    // Makes the staged images the pair. False with a message naming the file.
    bool commit(QString *error);
    // Removes what was staged; the pair stays as it was. Done on destruction when not committed.
    void discard();

private:
    QString m_folder;
    bool m_staged = false;
};

// Writes both images into the configuration's bin folder as one unit (see BankPairWrite). On failure
// returns false with a message naming the file; the previous pair is then as it was.
bool Save_Bank_Files(const QString &configurationFolder, QByteArrayView bank1, QByteArrayView bank2,
                     QString *error);
