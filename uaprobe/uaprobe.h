#pragma once

/* The two browsing functions of the configurator's OPC UA library. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Connection settings; every text is zero-terminated in Windows-1252. Null pointers read as empty texts. */
typedef struct opcua_server_to_discover
{
    const char *server_address;
    int32_t user_pass_auth_flag; /* 0 anonymous, 1 user name and password, 2 certificate */
    const char *username;
    const char *password;
    const char *cert;     /* PEM */
    const char *priv_key; /* PEM, not encrypted */
    int32_t security_type;   /* 0 None, 1 Sign, 2 Sign and Encrypt */
    int32_t security_policy; /* 0 None, 1 Basic128Rsa15, 2 Basic256, 3 Basic256Sha256,
                                4 Aes128_Sha256_RsaOaep, 5 Aes256_Sha256_RsaPss */
} opcua_server_to_discover;

/* One variable found by a scan. The texts belong to the library and stay valid until the next
   opcua_client_begin. */
typedef struct opcua_structure
{
    uint16_t nameSpaceIndex;
    uint16_t identifierType; /* 0 numeric, 3 string, 4 GUID, 5 byte string */
    uint32_t numeric;
    char *stringname;
    uint32_t stringLength;
    uint32_t guide1;
    uint16_t guide2;
    uint16_t guide3;
    uint8_t guide4[8];
    char *byteString;
    uint32_t byteStringLength;
    char *displayName;
    uint32_t displayNameLength;
    int32_t dataType; /* 0 Boolean ... 14 ByteString; -1 for any other type */
    uint8_t accessLevel;
    uint8_t spare[3];
} opcua_structure;

#if UINTPTR_MAX == 0xFFFFFFFFu
#ifdef __cplusplus
static_assert(sizeof(opcua_server_to_discover) == 32, "the connection record is 32 bytes");
static_assert(sizeof(opcua_structure) == 56, "the browse record is 56 bytes");
#else
_Static_assert(sizeof(opcua_server_to_discover) == 32, "the connection record is 32 bytes");
_Static_assert(sizeof(opcua_structure) == 56, "the browse record is 56 bytes");
#endif
#endif

/* Connects, browses the server and keeps the variables found. Returns their count, or -1 when the
   scan failed (the reason is in uaprobe::lastErrorText()). Blocks until the scan is over. */
int32_t opcua_client_begin(opcua_server_to_discover server);

/* Copies the record of variable index (0 .. count - 1) into *out. Returns 0, or -1 for a bad index. */
int32_t opcua_return_variable(opcua_structure *out, int32_t index);

#ifdef __cplusplus
}

#include <string>

namespace uaprobe {
// Why the last opcua_client_begin failed, or what it left out; empty after a clean scan.
std::string lastErrorText();
// Where the client certificate lives when CFG4416_HOME is not set (the program's home folder).
void setDefaultHomeFolder(const std::string &folder);
// Ends the opcua_client_begin in progress (from another thread) within about 50 ms; it returns -1.
void cancelScan();
} // namespace uaprobe
#endif
