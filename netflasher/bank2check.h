#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One server record of a variable bank, as the updater reads it back.
struct Bank2Server
{
    QString address;
    quint32 reads = 0;
    quint32 writes = 0;
};

// What the updater reads back from a variable bank before it would load it.
struct Bank2Facts
{
    quint32 base = 0; // the load address the bank's own addresses assume
    quint32 ntpPoll = 0;
    QString ntpAddress;
    QList<Bank2Server> servers;
};

// Decodes a variable bank meant to be loaded at loadAddress: the header, the server records and the
// request records must chain into each other, and every text address must follow the previous one,
// up to the last byte of the file. False with the first inconsistency found.
bool checkBank2(const QByteArray &image, quint32 loadAddress, Bank2Facts &facts, QString *error);
