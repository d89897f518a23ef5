// Binary encoding of the built-in types and of the service messages: byte tables with a comment
// per field, round trips, and malformed inputs that must fail cleanly.
#include <QtTest>

#include "binaryreader.h"
#include "binarywriter.h"
#include "services.h"
#include "uatcp.h"
#include "windows1252.h"

using namespace uaprobe;

namespace {
// Builds a byte string from integer literals, so one table can mix hex values and character
// literals such as 'a'. Each value is cast to char, so 0x80 to 0xFF keep their bit pattern, and
// push_back keeps embedded zero bytes that a C string literal would cut off.
std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// Renders bytes as space-separated hex, so a failing QCOMPARE shows which byte differs instead of
// printing raw binary. The explicit size carries embedded zeros into the QByteArray.
QByteArray hex(const std::string &s)
{
    return QByteArray(s.data(), static_cast<int>(s.size())).toHex(' ');
}
} // namespace

// QTest data columns and QFETCH can only carry registered metatypes, so std::string has to be
// declared here before the _data slots can use it as a column type.
Q_DECLARE_METATYPE(std::string)

class TestEncoding : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs each private slot as one test. A slot ending in _data fills a table, and the slot
    // of the same base name then runs once per row, reading the row with QFETCH.
    void primitives();
    void nodeIdForms_data();
    void nodeIdForms();
    void expandedNodeIdFlags();
    void localizedTextAndQualifiedName();
    void dataValueWithVariant();
    void variantArraysAreSkipped();
    void helloMessage();
    void acknowledgeAndError();
    void readRequestLayout();
    void browseResponseDecoding();
    void endpointRoundTrip();
    void malformedInput_data();
    void malformedInput();
    void writerBound();
    void windows1252_data();
    void windows1252();
    void windows1252EveryByteRoundTrips();
};

// Checks the writer against a hand-built little-endian table, then reads that same table back. The
// reader is therefore tested on its own, not only against what the writer produced.
void TestEncoding::primitives()
{
    BinaryWriter w;
    w.writeBoolean(true);         // 01
    w.writeUInt16(0x1234);        // 34 12
    w.writeUInt32(0x12345678);    // 78 56 34 12
    w.writeInt32(-2);             // FE FF FF FF
    w.writeInt64(0x0102030405060708LL); // 08 07 06 05 04 03 02 01
    w.writeDouble(1.0);           // 00 00 00 00 00 00 F0 3F
    w.writeString("abc");         // length 3, then the bytes
    w.writeNullString();          // length -1
    w.writeString("");            // length 0
    const std::string expected = bytes({0x01,                                           // Boolean
                                        0x34, 0x12,                                     // UInt16
                                        0x78, 0x56, 0x34, 0x12,                         // UInt32
                                        0xFE, 0xFF, 0xFF, 0xFF,                         // Int32
                                        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // Int64
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, // Double
                                        0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c',          // String
                                        0xFF, 0xFF, 0xFF, 0xFF,                         // null String
                                        0x00, 0x00, 0x00, 0x00});                       // empty String
    // Comparing the hex forms rather than the raw strings keeps a mismatch readable in the test
    // log.
    QCOMPARE(hex(w.bytes()), hex(expected));

    BinaryReader r(expected);
    bool b = false;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    double d = 0;
    // s2 and s3 start out non-empty, so the later empty() checks prove that reading a null or
    // empty String really clears the target rather than leaving it untouched.
    std::string s1, s2 = "x", s3 = "y";
    // The individual read results are ignored and only status() is checked at the end, so a
    // failure anywhere in this sequence must still show in status() afterwards.
    r.readBoolean(b);
    r.readUInt16(u16);
    r.readUInt32(u32);
    r.readInt32(i32);
    r.readInt64(i64);
    r.readDouble(d);
    r.readString(s1);
    r.readString(s2);
    r.readString(s3);
    QCOMPARE(r.status(), Status::Good);
    // atEnd catches a read that consumed fewer bytes than were written, which the value checks
    // alone would miss.
    QVERIFY(r.atEnd());
    QVERIFY(b);
    QCOMPARE(u16, uint16_t(0x1234));
    QCOMPARE(u32, 0x12345678u);
    QCOMPARE(i32, -2);
    QCOMPARE(i64, 0x0102030405060708LL);
    QCOMPARE(d, 1.0);
    QCOMPARE(s1, std::string("abc"));
    // The null String (length -1) and the empty String (length 0) both read back as an empty
    // std::string, so the reader does not keep the difference between them.
    QVERIFY(s2.empty());
    QVERIFY(s3.empty());
}

// kind is cast straight to NodeId::Type in nodeIdForms, so these integers must match that enum's
// values. The GUID row depends on 4 being NodeId::Type::Guid, because only then is the Guid filled
// in. Each row fixes which form the writer picks. Namespace 0 with id 85 fits the two-byte form.
// Namespace 1 with id 300 (0x012C, written 2C 01) fits the four-byte form. Id 70000 (0x11170,
// written 70 11 01 00) needs the full numeric form even though namespace 2 fits in a byte.
void TestEncoding::nodeIdForms_data()
{
    QTest::addColumn<int>("ns");
    QTest::addColumn<int>("kind");
    QTest::addColumn<uint>("numeric");
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("encoded");

    // Two-byte form: encoding 00, id byte.
    QTest::newRow("two-byte") << 0 << 0 << 85u << std::string() << bytes({0x00, 0x55});
    // Four-byte form: encoding 01, namespace byte, id UInt16.
    QTest::newRow("four-byte") << 1 << 0 << 300u << std::string() << bytes({0x01, 0x01, 0x2C, 0x01});
    // Numeric form: encoding 02, namespace UInt16, id UInt32.
    QTest::newRow("numeric") << 2 << 0 << 70000u << std::string()
                             << bytes({0x02, 0x02, 0x00, 0x70, 0x11, 0x01, 0x00});
    // Namespace 300 does not fit the single namespace byte of the four-byte form, so even id 1
    // falls back to the full numeric form with namespace written 2C 01.
    QTest::newRow("numeric-high-namespace") << 300 << 0 << 1u << std::string()
                                            << bytes({0x02, 0x2C, 0x01, 0x01, 0x00, 0x00, 0x00});
    // String form: encoding 03, namespace UInt16, String.
    QTest::newRow("string") << 1 << 3 << 0u << std::string("Ab")
                            << bytes({0x03, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 'A', 'b'});
    // Byte-string form: encoding 05, namespace UInt16, ByteString.
    QTest::newRow("bytestring") << 4 << 5 << 0u << std::string("\x00\x01", 2)
                                << bytes({0x05, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01});
    // GUID form: encoding 04, namespace UInt16, Data1 UInt32, Data2 and Data3 UInt16, Data4 as it stands.
    QTest::newRow("guid") << 1 << 4 << 0u << std::string()
                          << bytes({0x04, 0x01, 0x00, 0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 0x01, 0x02,
                                    0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
}

// Builds a NodeId from one row, checks the writer's bytes against the table, then decodes the
// table and requires equality. The text field carries both the String and the ByteString payloads;
// the bytestring row puts bytes 00 01 there.
void TestEncoding::nodeIdForms()
{
    QFETCH(int, ns);
    QFETCH(int, kind);
    QFETCH(uint, numeric);
    QFETCH(std::string, text);
    QFETCH(std::string, encoded);

    NodeId id;
    id.namespaceIndex = static_cast<uint16_t>(ns);
    id.type = static_cast<NodeId::Type>(kind);
    id.numeric = numeric;
    id.text = text;
    // A Guid cannot travel through the data table, so it is set here. Data1 0x12345678 must come
    // out as 78 56 34 12, Data2 0x9ABC as BC 9A and Data3 0xDEF0 as F0 DE, while Data4 keeps its
    // byte order.
    if (id.type == NodeId::Type::Guid)
        id.guid = Guid{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

    BinaryWriter w;
    w.writeNodeId(id);
    QCOMPARE(hex(w.bytes()), hex(encoded));

    BinaryReader r(encoded);
    NodeId back;
    QCOMPARE(r.readNodeId(back), Status::Good);
    QVERIFY(r.atEnd());
    // This equality also covers fields that the row's form does not use, so the reader must leave
    // them at the same defaults as the NodeId built above.
    QVERIFY(back == id);
}

// The two high bits of the encoding byte extend an ExpandedNodeId, while the low bits keep the
// NodeId form; 0x01 is the four-byte form here. The namespace URI is read before the server index,
// matching the order of the bytes in the table.
void TestEncoding::expandedNodeIdFlags()
{
    // 0x80 adds a namespace URI after the id, 0x40 a server index.
    const std::string encoded = bytes({0xC0 | 0x01, 0x02, 0x0A, 0x00, // four-byte id ns=2;i=10 with both flags
                                       0x01, 0x00, 0x00, 0x00, 'u',   // namespace URI "u"
                                       0x03, 0x00, 0x00, 0x00});      // server index 3
    BinaryReader r(encoded);
    ExpandedNodeId id;
    QCOMPARE(r.readExpandedNodeId(id), Status::Good);
    QVERIFY(r.atEnd());
    QVERIFY(id.nodeId == NodeId::numericId(10, 2));
    QCOMPARE(id.namespaceUri, std::string("u"));
    QCOMPARE(id.serverIndex, 3u);

    // Re-encoding must reproduce 0xC1, so the writer has to set both flags again from the decoded
    // URI and server index.
    BinaryWriter w;
    w.writeExpandedNodeId(id);
    QCOMPARE(hex(w.bytes()), hex(encoded));

    // The same flags on a plain NodeId are invalid.
    BinaryReader plain(encoded);
    NodeId n;
    QCOMPARE(plain.readNodeId(n), Status::BadDecodingError);
}

void TestEncoding::localizedTextAndQualifiedName()
{
    // In a LocalizedText mask, bit 0x01 announces a locale and bit 0x02 a text, and only the
    // announced Strings follow. Mask 0x00 therefore has nothing after it. A QualifiedName is a
    // UInt16 namespace followed by a String.
    const std::string encoded = bytes({0x03,                          // mask: locale and text
                                       0x02, 0x00, 0x00, 0x00, 'e', 'n', // locale
                                       0x01, 0x00, 0x00, 0x00, 'T',   // text
                                       0x02,                          // mask: text only
                                       0x01, 0x00, 0x00, 0x00, 'U',   // text
                                       0x00,                          // mask: nothing
                                       0x05, 0x00,                    // qualified name: namespace 5
                                       0x01, 0x00, 0x00, 0x00, 'Q'}); // name
    BinaryReader r(encoded);
    LocalizedText a, b, c;
    QualifiedName q;
    r.readLocalizedText(a);
    r.readLocalizedText(b);
    r.readLocalizedText(c);
    r.readQualifiedName(q);
    QCOMPARE(r.status(), Status::Good);
    QVERIFY(r.atEnd());
    QCOMPARE(a.locale, std::string("en"));
    QCOMPARE(a.text, std::string("T"));
    QCOMPARE(b.text, std::string("U"));
    QVERIFY(c.text.empty() && c.locale.empty());
    QCOMPARE(q.namespaceIndex, uint16_t(5));
    QCOMPARE(q.name, std::string("Q"));

    // For the bytes to match, the writer must derive each mask from which fields are non-empty:
    // 0x02 for b, whose locale is empty, and 0x00 for c.
    BinaryWriter w;
    w.writeLocalizedText(a);
    w.writeLocalizedText(b);
    w.writeLocalizedText(c);
    w.writeQualifiedName(q);
    QCOMPARE(hex(w.bytes()), hex(encoded));
}

void TestEncoding::dataValueWithVariant()
{
    // The variant type byte 0x11 selects a NodeId scalar, written in two-byte form. The status
    // bytes read as the little-endian UInt32 0x80340000, which the test expects to equal
    // Status::BadNodeIdUnknown. The second and third values use mask 0x01, so only a variant
    // follows them.
    const std::string encoded = bytes({0x0F,                   // mask: value, status, source and server time
                                       0x11,                   // variant: NodeId scalar
                                       0x00, 0x0B,             // i=11 (Double)
                                       0x00, 0x00, 0x34, 0x80, // status BadNodeIdUnknown
                                       1, 2, 3, 4, 5, 6, 7, 8, // source timestamp
                                       1, 2, 3, 4, 5, 6, 7, 8, // server timestamp
                                       0x01,                   // mask: value only
                                       0x03, 0x07,             // variant: Byte 7
                                       0x01,                   // mask: value only
                                       0x15, 0x02,             // variant: LocalizedText, text only
                                       0x02, 0x00, 0x00, 0x00, 'h', 'i'});
    BinaryReader r(encoded);
    DataValue a, b, c;
    r.readDataValue(a);
    r.readDataValue(b);
    r.readDataValue(c);
    QCOMPARE(r.status(), Status::Good);
    QVERIFY(r.atEnd());
    QVERIFY(a.hasValue);
    QCOMPARE(a.value.type, BuiltinType::NodeId);
    QVERIFY(a.value.nodeId == NodeId::numericId(11));
    QCOMPARE(a.status, Status::BadNodeIdUnknown);
    // A Byte variant lands in unsignedValue widened to uint64_t, so small unsigned types share
    // that one field.
    QCOMPARE(b.value.unsignedValue, uint64_t(7));
    QCOMPARE(c.value.localizedText.text, std::string("hi"));
}

void TestEncoding::variantArraysAreSkipped()
{
    // 0xC6 sets the array flag 0x80 and the dimensions flag 0x40 on type 6, Int32. The reader must
    // consume the element count, the elements, and then the dimension list. 0x98 sets the array
    // flag on type 0x18, whose elements are whole variants, each decoded in turn.
    const std::string encoded = bytes({0xC6,                   // variant: Int32 array with dimensions
                                       0x02, 0x00, 0x00, 0x00, // two elements
                                       1, 0, 0, 0, 2, 0, 0, 0, // the elements
                                       0x01, 0x00, 0x00, 0x00, // one dimension
                                       0x02, 0x00, 0x00, 0x00, // of length 2
                                       0x98,                   // variant: array of variants
                                       0x01, 0x00, 0x00, 0x00, // one element
                                       0x0C, 0x01, 0x00, 0x00, 0x00, 'z', // a String variant "z"
                                       0x00});                 // empty variant
    BinaryReader r(encoded);
    Variant a, b, c;
    r.readVariant(a);
    r.readVariant(b);
    r.readVariant(c);
    QCOMPARE(r.status(), Status::Good);
    QVERIFY(r.atEnd());
    // Only isArray and type are checked, never the element values. Reaching the third variant with
    // atEnd true shows that both arrays were stepped over by exactly their encoded length.
    QVERIFY(a.isArray);
    QCOMPARE(a.type, BuiltinType::Int32);
    QVERIFY(b.isArray);
    // Type 0 with no flags is the empty variant, and no body bytes follow it.
    QCOMPARE(c.type, uint8_t(0));
}

void TestEncoding::helloMessage()
{
    TcpLimits limits;
    limits.receiveBufferSize = 65536;
    limits.sendBufferSize = 65536;
    limits.maxMessageSize = 0x01000000;
    limits.maxChunkCount = 0;
    const std::string hel = UaTcpConnection::encodeHello(limits, "opc.tcp://h:1");
    // A max message size of 0x01000000 appears as 00 00 00 01 in little-endian order. The chunk
    // count of 0 is written as given.
    const std::string expected = bytes({'H', 'E', 'L', 'F',                 // message type, final chunk
                                        0x2D, 0x00, 0x00, 0x00,             // message size 45
                                        0x00, 0x00, 0x00, 0x00,             // protocol version
                                        0x00, 0x00, 0x01, 0x00,             // receive buffer 65536
                                        0x00, 0x00, 0x01, 0x00,             // send buffer 65536
                                        0x00, 0x00, 0x00, 0x01,             // max message size 16 MiB
                                        0x00, 0x00, 0x00, 0x00,             // max chunk count
                                        0x0D, 0x00, 0x00, 0x00})            // endpoint URL length 13
                                 + "opc.tcp://h:1";
    QCOMPARE(hex(hel), hex(expected));
}

void TestEncoding::acknowledgeAndError()
{
    TcpLimits l;
    // decodeAcknowledge receives only the body, starting at the protocol version, without the
    // 8-byte chunk header. It fills the limits passed by reference.
    QCOMPARE(UaTcpConnection::decodeAcknowledge(bytes({0, 0, 0, 0,          // protocol version
                                                       0x00, 0x20, 0, 0,    // receive buffer 8192
                                                       0x00, 0x40, 0, 0,    // send buffer 16384
                                                       0x00, 0x00, 0x10, 0, // max message size 1 MiB
                                                       0x05, 0, 0, 0}),     // max chunk count 5
                                                l),
             Status::Good);
    QCOMPARE(l.receiveBufferSize, 8192u);
    QCOMPARE(l.sendBufferSize, 16384u);
    QCOMPARE(l.maxMessageSize, 1048576u);
    QCOMPARE(l.maxChunkCount, 5u);
    // A truncated Acknowledge is refused.
    QCOMPARE(UaTcpConnection::decodeAcknowledge(bytes({0, 0, 0, 0, 0, 0x20}), l), Status::BadDecodingError);

    StatusCode code = 0;
    std::string reason;
    // An Error body is a UInt32 status code followed by a String reason. Both are returned through
    // the reference arguments.
    QCOMPARE(UaTcpConnection::decodeError(bytes({0x00, 0x00, 0x13, 0x80, // BadSecurityChecksFailed
                                                 0x02, 0x00, 0x00, 0x00, 'n', 'o'}),
                                          code, reason),
             Status::Good);
    QCOMPARE(code, Status::BadSecurityChecksFailed);
    QCOMPARE(reason, std::string("no"));
}

void TestEncoding::readRequestLayout()
{
    RequestHeader h;
    h.authenticationToken = NodeId::numericId(7, 1);
    h.timestamp = 0x0102030405060708LL;
    h.requestHandle = 9;
    h.timeoutHint = 1000;
    BinaryWriter w;
    // The request header fields not set above, return diagnostics and the audit entry id, come out
    // as 0 and as a null String. Max age 0 and "neither" for the timestamps are supplied by
    // encodeReadRequest itself, since the call does not pass them.
    encodeReadRequest(w, h, {{NodeId::stringId("X", 2), AttributeId::DataType}});
    // Type id 631 (0x0277) with namespace 0 fits the four-byte form as 01 00 77 02. The empty
    // additional header is three bytes: a two-byte null NodeId plus an encoding byte 00. The
    // data-encoding QualifiedName is namespace 0 with a null name.
    const std::string expected = bytes({0x01, 0x00, 0x77, 0x02,                         // type id i=631 ReadRequest
                                        0x01, 0x01, 0x07, 0x00,                         // authentication token ns=1;i=7
                                        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // timestamp
                                        0x09, 0x00, 0x00, 0x00,                         // request handle
                                        0x00, 0x00, 0x00, 0x00,                         // return diagnostics
                                        0xFF, 0xFF, 0xFF, 0xFF,                         // audit entry id: null
                                        0xE8, 0x03, 0x00, 0x00,                         // timeout hint 1000 ms
                                        0x00, 0x00, 0x00,                               // additional header: none
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // max age 0
                                        0x03, 0x00, 0x00, 0x00,                         // timestamps: neither
                                        0x01, 0x00, 0x00, 0x00,                         // one node
                                        0x03, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 'X',  // node ns=2;s=X
                                        0x0E, 0x00, 0x00, 0x00,                         // attribute DataType
                                        0xFF, 0xFF, 0xFF, 0xFF,                         // index range: null
                                        0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});           // data encoding: null name
    QCOMPARE(hex(w.bytes()), hex(expected));
}

void TestEncoding::browseResponseDecoding()
{
    // The response header is laid out as timestamp, request handle, service result, a diagnostic
    // mask of 0 (so no diagnostic body), a null string table and an empty additional header. The
    // results follow it. Each reference mixes NodeId forms: two-byte for the reference type and
    // the type definition, four-byte for the target node.
    const std::string encoded = bytes({
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // response header: timestamp
        0x05, 0x00, 0x00, 0x00,                         // request handle
        0x00, 0x00, 0x00, 0x00,                         // service result Good
        0x00,                                           // diagnostics: none
        0xFF, 0xFF, 0xFF, 0xFF,                         // string table: null
        0x00, 0x00, 0x00,                               // additional header: none
        0x01, 0x00, 0x00, 0x00,                         // one result
        0x00, 0x00, 0x00, 0x00,                         //   status Good
        0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB,             //   continuation point
        0x01, 0x00, 0x00, 0x00,                         //   one reference
        0x00, 0x2F,                                     //     reference type i=47 HasComponent
        0x01,                                           //     forward
        0x01, 0x02, 0x0A, 0x00,                         //     node ns=2;i=10
        0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 'N',        //     browse name 2:N
        0x02, 0x01, 0x00, 0x00, 0x00, 'D',              //     display name D
        0x02, 0x00, 0x00, 0x00,                         //     node class Variable
        0x00, 0x3F,                                     //     type definition i=63
        0xFF, 0xFF, 0xFF, 0xFF,                         // diagnostic infos: null
    });
    BinaryReader r(encoded);
    BrowseResponse response;
    QCOMPARE(decodeBrowseResponse(r, response), Status::Good);
    QVERIFY(r.atEnd());
    QCOMPARE(response.header.requestHandle, 5u);
    QCOMPARE(response.results.size(), size_t(1));
    const BrowseResult &res = response.results[0];
    // The continuation point is a ByteString and comes back as its raw bytes, here AA BB.
    QCOMPARE(res.continuationPoint, bytes({0xAA, 0xBB}));
    QCOMPARE(res.references.size(), size_t(1));
    QVERIFY(res.references[0].nodeId.nodeId == NodeId::numericId(10, 2));
    QCOMPARE(res.references[0].displayName.text, std::string("D"));
    QCOMPARE(res.references[0].nodeClass, NodeClass::Variable);
}

// There is no hand-made table here. The decoder must reproduce the fields from what the encoder
// wrote, and must stop exactly where the writer stopped.
void TestEncoding::endpointRoundTrip()
{
    EndpointDescription e;
    e.endpointUrl = "opc.tcp://plant:4840";
    e.server.applicationUri = "urn:plant";
    e.server.applicationName.text = "Plant";
    e.server.applicationType = 0;
    e.server.discoveryUrls = {"opc.tcp://plant:4840"};
    // The certificate contains a zero byte, so the ByteString path has to keep embedded zeros
    // through both directions.
    e.serverCertificate = bytes({0x30, 0x82, 0x00});
    e.securityMode = MessageSecurityMode::SignAndEncrypt;
    e.securityPolicyUri = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
    // Aggregate order gives policyId first, tokenType second and securityPolicyUri last, as the
    // checks at the end confirm. The second token has a non-empty last field, so a decoder that
    // mixed up the three trailing Strings would fail.
    e.userIdentityTokens = {{"anon", UserTokenType::Anonymous, "", "", ""},
                            {"user", UserTokenType::UserName, "", "", "http://x"}};
    e.transportProfileUri = "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary";
    e.securityLevel = 3;
    BinaryWriter w;
    encodeEndpointDescription(w, e);
    BinaryReader r(w.bytes());
    EndpointDescription back;
    QCOMPARE(decodeEndpointDescription(r, back), Status::Good);
    QVERIFY(r.atEnd());
    // position equal to the written size shows the decoder consumed exactly the bytes the encoder
    // wrote.
    QCOMPARE(r.position(), w.size());
    QCOMPARE(back.endpointUrl, e.endpointUrl);
    QCOMPARE(back.server.applicationUri, e.server.applicationUri);
    QCOMPARE(back.server.discoveryUrls, e.server.discoveryUrls);
    QCOMPARE(back.serverCertificate, e.serverCertificate);
    QCOMPARE(back.securityMode, e.securityMode);
    QCOMPARE(back.userIdentityTokens.size(), size_t(2));
    QCOMPARE(back.userIdentityTokens[1].policyId, std::string("user"));
    QCOMPARE(back.userIdentityTokens[1].tokenType, UserTokenType::UserName);
    QCOMPARE(back.userIdentityTokens[1].securityPolicyUri, std::string("http://x"));
    QCOMPARE(back.securityLevel, uint8_t(3));
}

void TestEncoding::malformedInput_data()
{
    // what selects the decoder that malformedInput runs. status holds the expected StatusCode as a
    // uint and is cast back before the comparison.
    QTest::addColumn<int>("what"); // 0 NodeId, 1 Variant, 2 DataValue, 3 String, 4 BrowseResponse, 5 DiagnosticInfo
    QTest::addColumn<std::string>("input");
    QTest::addColumn<uint>("status");

    QTest::newRow("empty-nodeid") << 0 << std::string() << Status::BadDecodingError;
    // Encoding byte 0x06 lies outside the forms used above, 0x00 to 0x05.
    QTest::newRow("unknown-nodeid-encoding") << 0 << bytes({0x06, 0, 0}) << Status::BadDecodingError;
    // The numeric form needs seven bytes but only four are given.
    QTest::newRow("truncated-numeric-nodeid") << 0 << bytes({0x02, 0x01, 0x00, 0x01}) << Status::BadDecodingError;
    // The String claims 16 bytes while one is left, so the length must be checked against the
    // remaining input before any copy.
    QTest::newRow("string-nodeid-length-past-end") << 0 << bytes({0x03, 0, 0, 0x10, 0, 0, 0, 'a'})
                                                   << Status::BadDecodingError;
    // -2 is rejected because -1, meaning null, is the only negative length accepted.
    QTest::newRow("string-length-minus-two") << 3 << bytes({0xFE, 0xFF, 0xFF, 0xFF}) << Status::BadDecodingError;
    // 0x7FFFFFFF is far longer than the input, so it must fail cleanly rather than allocate that
    // much.
    QTest::newRow("string-length-huge") << 3 << bytes({0xFF, 0xFF, 0xFF, 0x7F}) << Status::BadDecodingError;
    QTest::newRow("variant-type-26") << 1 << bytes({0x1A}) << Status::BadDecodingError;
    // 0x46 sets the dimensions flag 0x40 on Int32 without the array flag 0x80, a combination the
    // reader must refuse.
    QTest::newRow("variant-dimensions-without-array") << 1 << bytes({0x46, 0, 0, 0, 0}) << Status::BadDecodingError;
    // 0x0FFFFFFF Int32 elements cannot fit in the remaining bytes, so the count must be rejected
    // before any elements are read.
    QTest::newRow("variant-array-length-huge") << 1 << bytes({0x86, 0xFF, 0xFF, 0xFF, 0x0F})
                                               << Status::BadDecodingError;
    // F0 FF FF FF reads as -16, a negative array length.
    QTest::newRow("variant-array-length-negative") << 1 << bytes({0x86, 0xF0, 0xFF, 0xFF, 0xFF})
                                                   << Status::BadDecodingError;
    QTest::newRow("empty-variant-with-array-flag") << 1 << bytes({0x80}) << Status::BadDecodingError;
    // 0x18 is the variant-in-variant type, so each byte opens one more nesting level. The expected
    // status is BadEncodingLimitsExceeded rather than BadDecodingError, so the depth limit must
    // trip before the 40 bytes run out.
    std::string nested(40, static_cast<char>(0x18)); // variant inside variant inside ...
    QTest::newRow("variant-nesting-bomb") << 1 << nested << Status::BadEncodingLimitsExceeded;
    std::string nestedDv;
    for (int i = 0; i < 40; ++i)
        nestedDv += bytes({0x01, 0x17}); // data value holding a variant holding a data value ...
    QTest::newRow("datavalue-nesting-bomb") << 2 << nestedDv << Status::BadEncodingLimitsExceeded;
    // Mask 0x04 announces a source timestamp, which needs eight bytes, but only three follow.
    QTest::newRow("datavalue-truncated-timestamp") << 2 << bytes({0x04, 1, 2, 3}) << Status::BadDecodingError;
    // 0x16 is an ExtensionObject variant. Its type id is the two-byte NodeId 00 01, followed by an
    // encoding byte the reader must refuse.
    QTest::newRow("extension-object-bad-encoding") << 1 << bytes({0x16, 0x00, 0x01, 0x03})
                                                   << Status::BadDecodingError;
    // Each 0x40 mask byte asks for an inner diagnostic info, so 100 of them nest 100 levels deep
    // and must hit the depth limit.
    QTest::newRow("diagnostic-nesting-bomb") << 5 << std::string(100, static_cast<char>(0x40))
                                             << Status::BadEncodingLimitsExceeded;
    QTest::newRow("browse-response-truncated") << 4 << bytes({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0})
                                               << Status::BadDecodingError;
    // The response header is complete here: 28 bytes up to the result count 0x7FFFFFFF. That count
    // exceeds what the remaining input could hold, so it must be refused.
    QTest::newRow("browse-results-count-huge")
        << 4
        << bytes({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                  0x7F})
        << Status::BadDecodingError;
}

// Runs the chosen decoder and ignores its return value, judging only by the reader's status
// afterwards.
void TestEncoding::malformedInput()
{
    QFETCH(int, what);
    QFETCH(std::string, input);
    QFETCH(uint, status);
    BinaryReader r(input);
    switch (what) {
    case 0: {
        NodeId n;
        r.readNodeId(n);
        break;
    }
    case 1: {
        Variant v;
        r.readVariant(v);
        break;
    }
    case 2: {
        DataValue d;
        r.readDataValue(d);
        break;
    }
    case 3: {
        std::string s;
        r.readString(s);
        break;
    }
    case 4: {
        BrowseResponse b;
        decodeBrowseResponse(r, b);
        break;
    }
    case 5: r.skipDiagnosticInfo(); break;
    }
    QCOMPARE(r.status(), static_cast<StatusCode>(status));
    // Even on failure the reader's position must never pass the end of the input.
    QVERIFY(r.position() <= input.size());
    // remaining() is 0 once the reader has failed, so any later read on it also finds nothing.
    QCOMPARE(r.remaining(), size_t(0)); // a failed reader offers nothing more
}

void TestEncoding::writerBound()
{
    // The constructor argument caps the output at 6 bytes. The UInt32 uses 4 of them, and the
    // String needs 4 + 9 = 13, which exceeds the cap.
    BinaryWriter w(6);
    w.writeUInt32(1);
    QCOMPARE(w.status(), Status::Good);
    w.writeString("long text");
    QCOMPARE(w.status(), Status::BadEncodingLimitsExceeded);
    // The refused String must not leave partial bytes past the cap.
    QVERIFY(w.size() <= 6);
    // One byte would still fit in the 2 bytes left, but the earlier failure keeps the writer in
    // BadEncodingLimitsExceeded.
    w.writeUInt8(1); // the failure sticks
    QCOMPARE(w.status(), Status::BadEncodingLimitsExceeded);
}

void TestEncoding::windows1252_data()
{
    // exact is false when a character has no byte in the code page or the input is not valid
    // UTF-8. Each such character becomes '?'. For example, é (UTF-8 C3 A9) maps to E9, and the
    // euro sign and Œ map to 80 and 8C.
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exact");
    QTest::newRow("ascii") << QByteArray("Tank 1") << QByteArray("Tank 1") << true;
    QTest::newRow("latin-1") << QByteArray("Temp\xc3\xa9rature") << QByteArray("Temp\xe9rature") << true;
    QTest::newRow("euro-and-oe") << QByteArray("\xe2\x82\xac\xc5\x92") << QByteArray("\x80\x8c") << true;
    // The five bytes the code page leaves unassigned stand for the C1 controls of the same value.
    QTest::newRow("unassigned-0x81") << QByteArray("\xc2\x81") << QByteArray("\x81") << true;
    // Greek Delta has no byte in the code page, so it becomes '?' and the result is not exact.
    QTest::newRow("greek") << QByteArray("\xce\x94") << QByteArray("?") << false;
    // 0xFF can never appear in valid UTF-8, so it is replaced with '?' and 'a' is kept.
    QTest::newRow("not-utf8") << QByteArray("a\xff") << QByteArray("a?") << false;
}

void TestEncoding::windows1252()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exact);
    std::string out;
    QCOMPARE(utf8ToWindows1252(utf8.toStdString(), out), exact);
    QCOMPARE(QByteArray::fromStdString(out), bytes);
    // The reverse conversion is only checked for exact rows, since '?' cannot bring back the
    // original character.
    if (exact)
        QCOMPARE(QByteArray::fromStdString(windows1252ToUtf8(out)), utf8);
}

// Every byte from 1 to 255, including the unassigned ones, must survive the trip to UTF-8 and back
// unchanged, and the return value must report an exact conversion.
void TestEncoding::windows1252EveryByteRoundTrips()
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    std::string back;
    QVERIFY(utf8ToWindows1252(windows1252ToUtf8(all), back));
    QCOMPARE(back, all);
}

// QTEST_GUILESS_MAIN supplies main() without creating a GUI application. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
