/*
 * Checks the shared text conversion helpers against fixed tables. The tables cover integer parsing
 * in 32 and 64 bits, names to enumeration codes and back, GUID text, IPv4 splitting, node
 * identifier text, the ANSI code page and locale-aware decimals. Each data function fills QTest
 * columns that its paired slot fetches by name, so names and types must match between the two.
 * Several rows pin a fallback value rather than an error, such as the default returned for bad
 * text or the code an unknown name maps to.
 */
#include "conversions.h"
#include "guid.h"
#include "integerreader.h"
#include "ipaddress.h"
#include "nodeidtext.h"
#include "ansicodec.h"
#include "decimalnumbers.h"

#include <QLocale>
#include <limits>

#include <QTest>

class tst_Conversions : public QObject
{
    Q_OBJECT

private slots:
    void integerReader_data();
    void integerReader();
    void integerReader64_data();
    void integerReader64();
    void textToCode_data();
    void textToCode();
    void codeToText_data();
    void codeToText();
    void guidRoundTrip();
    void guidShortText_data();
    void guidShortText();
    void splitIpAddress_data();
    void splitIpAddress();
    void nodeIdText_data();
    void nodeIdText();
    void ansi();
    void decimalNumbers_data();
    void decimalNumbers();
};

void tst_Conversions::integerReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // Rows expecting def mean the text was refused; def must stay equal to the -77 literal that
    // integerReader passes to readInteger.
    const int def = -77;
    QTest::newRow("decimal") << "26" << 26;
    QTest::newRow("leading-blank") << " 26" << 26;
    // Leading blanks are skipped but trailing ones are not, so "26 " is refused and yields the
    // default.
    QTest::newRow("trailing-blank") << "26 " << def;
    QTest::newRow("empty") << "" << def;
    // The hex prefixes $, 0x, 0X, x and X are all accepted, and hex digits are read in either
    // case, as "0X1a" shows.
    QTest::newRow("dollar-hex") << "$1A" << 26;
    QTest::newRow("0x-hex") << "0x1A" << 26;
    QTest::newRow("0X-hex") << "0X1a" << 26;
    QTest::newRow("x-hex") << "x1A" << 26;
    QTest::newRow("X-hex") << "X1A" << 26;
    QTest::newRow("plus") << "+5" << 5;
    QTest::newRow("minus") << "-5" << -5;
    // The sign comes before the prefix: "-$10" reads as -(0x10) = -16.
    QTest::newRow("minus-hex") << "-$10" << -16;
    QTest::newRow("int-max") << "2147483647" << 2147483647;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int before it is
    // negated.
    QTest::newRow("int-min") << "-2147483648" << int(-2147483647 - 1);
    QTest::newRow("over-int-max") << "2147483648" << def;
    // Eight hex digits are taken as a bit pattern: $FFFFFFFF gives -1, while decimal 2147483648 is
    // refused.
    QTest::newRow("eight-hex-digits-negative") << "$FFFFFFFF" << -1;
    // A ninth digit is refused even as a leading zero, so the hex limit is on digit count, not on
    // value.
    QTest::newRow("nine-hex-digits") << "$0FFFFFFFF" << def;
    QTest::newRow("prefix-only") << "$" << def;
    QTest::newRow("sign-only") << "-" << def;
    QTest::newRow("letters") << "12a" << def;
    QTest::newRow("decimal-point") << "1.5" << def;
    QTest::newRow("inner-blank") << "1 2" << def;
}

void tst_Conversions::integerReader()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    // Must equal def in integerReader_data.
    QCOMPARE(readInteger(text, -77), expected);
}

void tst_Conversions::integerReader64_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    const qint64 def = -77;
    // 4294967295 is beyond int but fits qint64, so the 64-bit reader takes it as positive.
    QTest::newRow("uint32-max") << "4294967295" << qint64(4294967295LL);
    QTest::newRow("int64-max") << "9223372036854775807" << std::numeric_limits<qint64>::max();
    QTest::newRow("int64-min") << "-9223372036854775808" << std::numeric_limits<qint64>::min();
    QTest::newRow("over-int64-max") << "9223372036854775808" << def;
    // Sixteen F digits are the bit pattern of -1; a seventeenth digit is refused even when it is a
    // leading zero.
    QTest::newRow("sixteen-hex-digits") << "$FFFFFFFFFFFFFFFF" << qint64(-1);
    QTest::newRow("seventeen-hex-digits") << "$0FFFFFFFFFFFFFFFF" << def;
    // Unlike the 32-bit reader, eight F digits give the positive 4294967295 here, not -1.
    QTest::newRow("eight-hex-digits-positive") << "0xFFFFFFFF" << qint64(4294967295LL);
    QTest::newRow("trailing-blank") << "5 " << def;
}

void tst_Conversions::integerReader64()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QCOMPARE(readInteger64(text, -77), expected);
}

void tst_Conversions::textToCode_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // Data type names match in any case: FLOAT, float and Float all give 9.
    QTest::newRow("datatype-FLOAT") << "data" << "FLOAT" << 9;
    QTest::newRow("datatype-float") << "data" << "float" << 9;
    QTest::newRow("datatype-Float") << "data" << "Float" << 9;
    // An unknown data type name gives code 1 instead of a failure value.
    QTest::newRow("datatype-unknown-gives-int8") << "data" << "Real" << 1;
    QTest::newRow("datatype-bytestring") << "data" << "bytestring" << 14;
    QTest::newRow("nodetype-guid") << "node" << "guid" << 4;
    // An unknown node type name gives 0.
    QTest::newRow("nodetype-unknown") << "node" << "Opaque" << 0;
    QTest::newRow("nodetype-string") << "node" << "STRING" << 3;
    // Authentication names are case sensitive: "anonymous" does not match Anonymous (0) and gives
    // 2.
    QTest::newRow("auth-case-sensitive") << "auth" << "anonymous" << 2;
    QTest::newRow("auth-anonymous") << "auth" << "Anonymous" << 0;
    QTest::newRow("auth-user") << "auth" << "Username and Password" << 1;
    QTest::newRow("mode-sign") << "mode" << "Sign" << 1;
    // Security mode names are case sensitive too: "sign" misses "Sign" (1) and gives 2.
    QTest::newRow("mode-unknown") << "mode" << "sign" << 2;
    // Policy names must have the blanks shown: "Basic 256 SHA 256" gives 3, while "Basic256Sha256"
    // gives 5.
    QTest::newRow("policy-256-sha") << "policy" << "Basic 256 SHA 256" << 3;
    QTest::newRow("policy-no-blanks") << "policy" << "Basic256Sha256" << 5;
    QTest::newRow("policy-none") << "policy" << "None" << 0;
}

void tst_Conversions::textToCode()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(int, code);
    // Any kind not matched falls to Str_To_SecPolicy, so a misspelt kind in a row would silently
    // test the policy parser.
    int actual = -1;
    if (kind == u"data")
        actual = Str_To_DataType(text);
    else if (kind == u"node")
        actual = Str_To_NodeType(text);
    else if (kind == u"auth")
        actual = Str_To_Auth(text);
    else if (kind == u"mode")
        actual = Str_To_SecType(text);
    else
        actual = Str_To_SecPolicy(text);
    QCOMPARE(actual, code);
}

void tst_Conversions::codeToText_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // The conversions run while the table is built, so failures here surface in the data function.
    // Node type codes 1 and 2 have no text and give an empty string.
    QTest::newRow("nodetype-2-empty") << NodeType_To_Str(2) << "";
    QTest::newRow("nodetype-1-empty") << NodeType_To_Str(1) << "";
    QTest::newRow("nodetype-5") << NodeType_To_Str(5) << "ByteString";
    QTest::newRow("datatype-14") << DataType_To_Str(14) << "ByteString";
    // Data type 15 has no name and gives empty text, unlike the fixed fallbacks below.
    QTest::newRow("datatype-15-empty") << DataType_To_Str(15) << "";
    // Authentication code 9 and mode -1 give fixed names rather than empty text.
    QTest::newRow("auth-other") << Auth_To_Str(9) << "Certificate";
    QTest::newRow("mode-other") << SecType_To_Str(-1) << "Sign and Encrypt";
    QTest::newRow("policy-4") << SecPolicy_To_Str(4) << "AES 128 SHA 256 RSA OAEP";
    // Policy code 6 gives a fixed name as well.
    QTest::newRow("policy-other") << SecPolicy_To_Str(6) << "AES 256 SHA 256 RSA PSS";
}

void tst_Conversions::codeToText()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void tst_Conversions::guidRoundTrip()
{
    TOPC_UA_Guid guid;
    guid.data1 = 0x12345678;
    guid.data2 = 0x9ABC;
    guid.data3 = 0xDEF0;
    // data4 prints as two hex pairs and then six, giving 0102 and 030405060708.
    guid.data4 = {1, 2, 3, 4, 5, 6, 7, 8};
    const QString text = guidToText(guid);
    // Hex is upper case and data1 to data3 print as whole fields padded to 8, 4 and 4 digits.
    QCOMPARE(text, QStringLiteral("12345678-9ABC-DEF0-0102-030405060708"));
    TOPC_UA_Guid back;
    QVERIFY(Str_To_Guid(text, back));
    QCOMPARE(back, guid);
    // Lower case reads the same; separators are not tested.
    QVERIFY(Str_To_Guid(QStringLiteral("12345678x9abcxdef0x0102x030405060708"), back));
    QCOMPARE(back, guid);
}

void tst_Conversions::guidShortText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("lastByte");
    // 34 characters, one short of the 35 the passing rows use, are refused.
    QTest::newRow("34-chars") << QStringLiteral("12345678-9ABC-DEF0-0102-0304050607") << false << 0;
    // With 35 characters the last byte comes from a single digit: "0" gives 0 and "F" gives 15.
    QTest::newRow("35-chars-one-digit") << QStringLiteral("12345678-9ABC-DEF0-0102-03040506070") << true << 0;
    QTest::newRow("35-chars-digit-f") << QStringLiteral("12345678-9ABC-DEF0-0102-0304050607F") << true << 15;
}

void tst_Conversions::guidShortText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, lastByte);
    TOPC_UA_Guid guid;
    // On refusal the GUID must equal a value-initialised one, so this nonzero marker shows that
    // Str_To_Guid overwrote it.
    guid.data1 = 99;
    QCOMPARE(Str_To_Guid(text, guid), ok);
    QCOMPARE(int(guid.data4[7]), lastByte);
    if (!ok)
        QCOMPARE(guid, TOPC_UA_Guid{});
}

void tst_Conversions::splitIpAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("plain") << "192.168.2.205" << true << QStringList{"192", "168", "2", "205"};
    // Blanks and tabs around each group are dropped.
    QTest::newRow("blanks") << "  192 . 168 .2 . 205 \t" << true << QStringList{"192", "168", "2", "205"};
    // Leading zeros are kept as written, not normalised.
    QTest::newRow("leading-zeros-kept") << "010.001.0.1" << true << QStringList{"010", "001", "0", "1"};
    // On failure out still holds what was split, and groups never reached stay empty.
    QTest::newRow("three-groups") << "192.168.2" << false << QStringList{"192", "168", "", ""};
    // Each group is range-checked after splitting, so 256 fails but still appears in out.
    QTest::newRow("group-256") << "192.168.2.256" << false << QStringList{"192", "168", "2", "256"};
    QTest::newRow("empty-group") << "192..2.205" << false << QStringList{"192", "", "2", "205"};
    // At most four parts are cut, so the rest after the third dot stays in the last group and
    // fails.
    QTest::newRow("five-groups") << "1.2.3.4.5" << false << QStringList{"1", "2", "3", "4.5"};
    // A minus sign is refused, but its group is still copied out.
    QTest::newRow("negative") << "1.2.3.-4" << false << QStringList{"1", "2", "3", "-4"};
}

void tst_Conversions::splitIpAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QStringList, parts);
    // Entries start empty, which is what the failing rows expect for groups that were not reached.
    std::array<QString, 4> out;
    QCOMPARE(Split_IP_Address(text, out), ok);
    QCOMPARE(QStringList(out.begin(), out.end()), parts);
}

void tst_Conversions::nodeIdText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    // Numeric identifiers print unsigned: 0xFFFFFFFF gives 4294967295, not -1.
    QTest::newRow("numeric-unsigned") << 0 << "4294967295";
    QTest::newRow("string") << 3 << QStringLiteral("Temp\u00B0C");
    QTest::newRow("guid") << 4 << "12345678-9ABC-DEF0-0102-030405060708";
    // A byte string identifier prints its bytes as text.
    QTest::newRow("bytestring-as-text") << 5 << "raw";
    // Identifier type 1 gives empty text.
    QTest::newRow("other-kind") << 1 << "";
}

void tst_Conversions::nodeIdText()
{
    QFETCH(int, type);
    QFETCH(QString, expected);
    NodeIdParts node;
    node.identifierType = quint16(type);
    node.numeric = 0xFFFFFFFFu;
    // The split literal stops C from being read as a further hex digit of \xB0; the expected text
    // shows that the byte comes back as U+00B0.
    node.stringname = "Temp\xB0" "C";
    node.byteString = "raw";
    // The GUID row expects the very text that Str_To_Guid read here.
    Str_To_Guid(QStringLiteral("12345678-9ABC-DEF0-0102-030405060708"), node.guid);
    // Qualified with :: because the slot of the same name hides the free function.
    QCOMPARE(::nodeIdText(node), expected);
}

void tst_Conversions::ansi()
{
    // Characters the code page holds map to the single bytes shown, while the CJK character has no
    // byte and becomes "?".
    const QString text = QStringLiteral("\u20AC \u00E9 \u0152 \u4E2D");
    QCOMPARE(toAnsi(text), QByteArray("\x80 \xE9 \x8C ?"));
    // The same bytes map back, so the round trip holds only for characters the code page has.
    QCOMPARE(fromAnsi(QByteArray("\x80 \xE9 \x8C")), QStringLiteral("\u20AC \u00E9 \u0152"));
}

void tst_Conversions::decimalNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // A comma in the text reads as the separator passed, so "2,5" gives 2.5.
    QTest::newRow("comma-to-dot") << "2,5" << "." << true << 2.5;
    QTest::newRow("dot-stays") << "2.5" << "." << true << 2.5;
    // Failing rows expect 1.0, not the 0 that out starts with.
    QTest::newRow("not-a-number") << "abc" << "." << false << 1.0;
    QTest::newRow("empty") << "" << "." << false << 1.0;
}

void tst_Conversions::decimalNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The number is read in the user's format; the test fixes it to one with a dot.
    QLocale::setDefault(QLocale::c());
    // Starting at 0 shows that Str_To_Float_Sep itself writes 1.0 when the text is not a number.
    double out = 0;
    QCOMPARE(Str_To_Float_Sep(text, separator.at(0), out), ok);
    QCOMPARE(out, value);
    // Follows the default locale, which is the C locale set above, hence a dot.
    QCOMPARE(Get_Decimal_Separator(), QChar(u'.'));
    QVERIFY(Has_No_Dot(QStringLiteral("12")));
    QVERIFY(!Has_No_Dot(QStringLiteral("1.2")));
}

QTEST_GUILESS_MAIN(tst_Conversions)
#include "tst_conversions.moc"
