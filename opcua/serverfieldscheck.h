#pragma once

#include "messagetext.h"

#include <QString>

// The fields of the server dialog that its OK checks; authorization is the chosen item's index
// (0 anonymous, 1 user name and password, 2 certificate).
struct ServerFields
{
    QString address;
    int authorization = 0;
    QString userName;
    QString password;
    QString certificate;
    QString privateKey;
};

// The first failing rule's message, or a null message. Only the credentials the authorization uses
// are required; blanks alone count as empty.
MessageText Controlla_Dati(const ServerFields &fields);
