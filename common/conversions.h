#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The OPC UA settings, identifier kinds and data types as the windows and files show them. A text's
// position in its list is the code written into the device image, so the lists are fixed.

enum class Authorization : quint8 { Anonymous = 0, UserPassword = 1, Certificate = 2 };
enum class SecurityMode : quint8 { None = 0, Sign = 1, SignAndEncrypt = 2 };
enum class SecurityPolicy : quint8 {
    None = 0, Basic128Rsa15 = 1, Basic256 = 2, Basic256Sha256 = 3, Aes128Sha256RsaOaep = 4, Aes256Sha256RsaPss = 5
};
enum class NodeIdType : quint8 { Numeric = 0, String = 3, Guid = 4, ByteString = 5 };
enum class DataType : quint8 {
    Boolean = 0, Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double, String, DateTime, Guid,
    ByteString
};

QString Auth_To_Str(int code);
QString SecType_To_Str(int code);
QString SecPolicy_To_Str(int code);
QString NodeType_To_Str(int code);
QString DataType_To_Str(int code);

quint8 Str_To_Auth(const QString &text);
quint8 Str_To_SecType(const QString &text);
quint8 Str_To_SecPolicy(const QString &text);
quint8 Str_To_NodeType(const QString &text);
quint8 Str_To_DataType(const QString &text);

// What a value of a data type takes: in the device's data areas when positions are laid out (a Boolean a
// whole byte, a string or byte string 20), and in a request record of the variable bank (a string or byte
// string 0: its length is the request's own).
struct DataTypeSizes
{
    int layoutLength;
    int valueSize;
};
// The sizes of the data type the text names (letters a-z in any case); null for a text that names none.
const DataTypeSizes *dataTypeSizes(QStringView text);

// The texts of each list in code order, for drop-down lists (node types: the four that have a text).
QStringList authorizationTexts();
QStringList securityModeTexts();
QStringList securityPolicyTexts();
QStringList nodeTypeTexts();
QStringList dataTypeTexts();
