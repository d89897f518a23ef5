/*
 * Checks the server dialog's fields in a fixed order and returns the first empty required field's
 * message: the address always, then user name and password for authorization 1, or certificate and
 * private key for authorization 2.
 */
#include "serverfieldscheck.h"

#include "textutil.h"

namespace {

enum : int {
    kAddressEmpty = 1428,
    kUserEmpty = 1429,
    kPasswordEmpty = 1430,
    kCertificateEmpty = 1431,
    kPrivateKeyEmpty = 1432,
};


} // namespace

MessageText Controlla_Dati(const ServerFields &f)
{
    if (isBlank(f.address))
        return MessageText::of(kAddressEmpty);
    // For example, authorization 1 with both user name and password blank reports only the user
    // name.
    if (f.authorization == 1) {
        if (isBlank(f.userName))
            return MessageText::of(kUserEmpty);
        if (isBlank(f.password))
            return MessageText::of(kPasswordEmpty);
    }
    if (f.authorization == 2) {
        if (isBlank(f.certificate))
            return MessageText::of(kCertificateEmpty);
        if (isBlank(f.privateKey))
            return MessageText::of(kPrivateKeyEmpty);
    }
    return MessageText();
}
