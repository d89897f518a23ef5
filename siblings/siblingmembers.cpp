/*
 * Builds the fixed table of sibling members that the editor and the file check work from. Each
 * member function declares its columns in the file's attribute order through the text, check, list
 * and byteList helpers. It then wraps them in one or two groups and sets each group's key, enable
 * column and page data. Rules are added through a Rules object bound to each group, in checking
 * order. buildMembers collects sixteen members in window creation order and gives every group its
 * row-number header. siblingMembers builds that list once and hands out references that stay valid
 * for the whole run, while isBlankCell decides which cells count toward a blank row.
 */
#include "siblingmembers.h"

#include "nmeasentences.h"
#include "textutil.h"

#include <limits>

namespace {

// Check-box texts, used both as the text a missing attribute reads as and as the erased text.
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
// The byte-list entry that isBlankCell treats as blank; it is also the first item the editor puts
// in byte lists.
const QString kNone = QStringLiteral("None");

// Inclusive at both ends: numbers(0, 7) gives eight items, "0" to "7", and a first above last
// gives an empty list.
QStringList numbers(int first, int last)
{
    QStringList items;
    for (int n = first; n <= last; ++n)
        items << QString::number(n);
    return items;
}

// Turns literal lists into QStringLists, reading each text as UTF-8.
QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList items;
    for (const char *t : texts)
        items << QString::fromUtf8(t);
    return items;
}

// Columns. Header and hint are text indexes of the member's block.
SiblingColumn text(const char *attribute, int header, int hint, const char *missing = "", int width = 70)
{
    // Every column helper starts here, so a column's erased text keeps SiblingColumn's default
    // unless set afterwards, as check and dmx do.
    SiblingColumn c;
    c.attribute = QString::fromLatin1(attribute);
    c.header = header;
    c.hint = hint;
    c.missing = QString::fromLatin1(missing);
    c.width = width;
    return c;
}

SiblingColumn check(const char *attribute, int header, int hint, const QString &missing,
                    const QString &erased)
{
    // Check boxes are 60 wide and take their missing and erased texts as QString, since those come
    // from kYes and kNo.
    SiblingColumn c = text(attribute, header, hint, "", 60);
    c.editor = EditorKind::CheckBox;
    c.missing = missing;
    c.erased = erased;
    return c;
}

SiblingColumn list(const char *attribute, int header, int hint, const QStringList &items,
                   const char *missing = "", int width = 90)
{
    // A list's items are its allowed texts, and chosen() builds its rule from them.
    SiblingColumn c = text(attribute, header, hint, missing, width);
    c.editor = EditorKind::List;
    c.items = items;
    return c;
}

SiblingColumn byteList(const char *attribute, int header, int hint, int width = 50)
{
    // No items here: the editor fills byte-list cells with "None" followed by the positions up to
    // MAX_Byte.
    SiblingColumn c = text(attribute, header, hint, "", width);
    c.editor = EditorKind::ByteList;
    return c;
}

// Eight (or four) byte-position columns: Byte1..Byte8, Address_B1..Address_B4, with consecutive headers
// and hints (hint -1 repeats none).
QList<SiblingColumn> byteColumns(const char *prefix, int count, int firstHeader, int firstHint)
{
    QList<SiblingColumn> columns;
    for (int k = 1; k <= count; ++k) {
        // Prefix "Byte" with count 8 gives Byte1 to Byte8, with headers firstHeader to firstHeader
        // + 7 and hints firstHint to firstHint + 7. "Address_B" with count 4 gives Address_B1 to
        // Address_B4.
        const QByteArray name = QByteArray(prefix) + QByteArray::number(k);
        SiblingColumn c = byteList(name.constData(), firstHeader + k - 1, firstHint + k - 1);
        c.attribute = QString::fromLatin1(name);
        columns << c;
    }
    return columns;
}

// Rules, built against a group's columns.
class Rules
{
public:
    // Keeps a reference to the group, so a Rules object must not outlive the SiblingGroup it
    // fills. Each rule lands in group.rules in call order, which is also the order of checking.
    explicit Rules(SiblingGroup &group) : m_group(group) {}

    int col(const char *attribute) const
    {
        const int c = m_group.columnOf(QString::fromLatin1(attribute));
        // An attribute missing from the group stops debug builds here; otherwise -1 is returned.
        Q_ASSERT_X(c >= 0, "siblingmembers", attribute);
        return c;
    }

    SiblingRule &add(RuleKind kind, const char *attribute, int text)
    {
        SiblingRule r;
        r.kind = kind;
        // A null attribute gives column -1, for rules tied to no cell, such as the row limit.
        r.column = attribute ? col(attribute) : -1;
        r.text = text;
        m_group.rules.append(r);
        // The reference points into group.rules and holds only until the next rule is appended,
        // which may move the list's items. Callers finish with it before adding another rule.
        return m_group.rules.last();
    }

    SiblingRule &range(const char *attribute, qint64 min, qint64 max, int text)
    {
        // min and max are qint64, so limits such as kNoLimit and 536870911 fit.
        SiblingRule &r = add(RuleKind::Range, attribute, text);
        r.min = min;
        r.max = max;
        return r;
    }

    SiblingRule &values(const char *attribute, std::initializer_list<int> allowed, int text)
    {
        SiblingRule &r = add(RuleKind::Values, attribute, text);
        // Allowed integers become their decimal texts: {1, 2, 4} gives "1", "2", "4".
        for (int v : allowed)
            r.choices << QString::number(v);
        return r;
    }

    SiblingRule &choice(const char *attribute, const QStringList &allowed, int text)
    {
        SiblingRule &r = add(RuleKind::Choice, attribute, text);
        r.choices = allowed;
        return r;
    }

    // The column's own list.
    SiblingRule &chosen(const char *attribute, int text)
    {
        // Meant for list columns: the choices are the column's own items, so the rule follows any
        // change to that list.
        return choice(attribute, m_group.columns[col(attribute)].items, text);
    }

    SiblingRule &span(const char *start, const char *length, qint64 max, int text)
    {
        // The rule sits on the start column and keeps the length column in lengthColumn, with max
        // as the bound both are checked against.
        SiblingRule &r = add(RuleKind::SpanWithin, start, text);
        r.lengthColumn = col(length);
        r.max = max;
        return r;
    }

    SiblingRule &total(const char *attribute, qint64 max, int text)
    {
        SiblingRule &r = add(RuleKind::TotalWithin, attribute, text);
        r.max = max;
        return r;
    }

    // Checked before every other rule, on every listed row.
    SiblingRule &maxRows(int text)
    {
        SiblingRule &r = add(RuleKind::MaxRows, nullptr, text);
        // The limit is the grid's row count, set when the group was built, so the group must exist
        // before its Rules.
        r.max = m_group.rows;
        // evenWhenDisabled lets the rule run on rows whose enable cell is not "Y" too.
        r.evenWhenDisabled = true;
        return r;
    }

    SiblingRule &notEmpty(const char *attribute, int text)
    {
        SiblingRule &r = add(RuleKind::NotEmpty, attribute, text);
        r.evenWhenDisabled = true;
        return r;
    }

    RuleWhen is(const char *attribute, const QStringList &values) const
    {
        // The last field is the byte number, which only byteWithin sets.
        return {WhenKind::Equals, col(attribute), values, 0};
    }
    RuleWhen isNot(const char *attribute, const QStringList &values) const
    {
        return {WhenKind::NotEquals, col(attribute), values, 0};
    }
    RuleWhen isYes(const char *attribute) const { return is(attribute, {kYes}); }
    RuleWhen isNotYes(const char *attribute) const { return isNot(attribute, {kYes}); }
    RuleWhen byteWithin(const char *sizeAttribute, int k) const
    {
        // With a size cell of 3, the conditions for bytes 1 to 3 hold and bytes 4 onward are
        // skipped.
        return {WhenKind::ByteWithinSize, col(sizeAttribute), {}, k};
    }

    // Byte k of count must be a position of the array (or empty/"None" when allowNone) while
    // k <= the size column; texts are firstText for byte 1 and laterTexts on from byte 2.
    void bytePositions(const char *prefix, int count, const char *sizeAttribute, int arraySize, int firstText,
                       int laterTexts, bool allowNone, int tailText)
    {
        for (int k = 1; k <= count; ++k) {
            const QByteArray name = QByteArray(prefix) + QByteArray::number(k);
            // Texts run on from the two given: with firstText 1949 and laterTexts 1951, Byte1 uses
            // 1949, Byte2 1951, Byte3 1952 and Byte8 1957. For kArray the range is 0 to 1499.
            SiblingRule &r =
                range(name.constData(), 0, arraySize - 1, k == 1 ? firstText : laterTexts + k - 2);
            r.when << byteWithin(sizeAttribute, k);
            r.allowNone = allowNone;
            // appendMax is set only when a tail text is given, so a negative tailText leaves it
            // off.
            r.appendMax = tailText >= 0;
            r.tailText = tailText;
        }
    }

private:
    SiblingGroup &m_group;
};

SiblingGroup group(const char *element, const char *rowElement, int rows, const char *gridName,
                   const QList<SiblingColumn> &columns)
{
    // The row count is both the grid's size and the limit that maxRows later reads.
    SiblingGroup g;
    // Single-group members pass an empty element.
    g.element = QString::fromLatin1(element);
    g.rowElement = QString::fromLatin1(rowElement);
    g.rows = rows;
    g.gridName = QString::fromLatin1(gridName);
    g.columns = columns;
    return g;
}

void setKey(SiblingGroup &g, const char *attribute, KeyTest test)
{
    g.keyTest = test;
    // With no key attribute the key column is -1, and every row of such a grid is listed.
    g.keyColumn = attribute ? g.columnOf(QString::fromLatin1(attribute)) : -1;
}

void setPage(SiblingGroup &g, const char *pageName, int caption, int location)
{
    g.pageName = QString::fromLatin1(pageName);
    g.pageCaption = caption;
    g.location = location;
}

SiblingMember member(const char *windowClass, int block, const char *fileName, const char *root,
                     const char *version, QSize clientSize)
{
    SiblingMember m;
    m.windowClass = QString::fromLatin1(windowClass);
    // Text indexes follow from the block: block 1900 gives caption 1900, subtitle 1901 and first
    // button caption 1902, so the six buttons take 1902 to 1907.
    m.caption = block;
    m.subtitle = block + 1;
    m.firstButton = block + 2;
    m.fileName = QString::fromLatin1(fileName);
    m.root = QString::fromLatin1(root);
    m.version = QString::fromLatin1(version);
    m.clientSize = clientSize;
    return m;
}

// Every grid's row-number header sits after the six button captions.
void setNumberHeaders(SiblingMember &m)
{
    // Runs after all groups exist, so both pages of a two-group member share one header text.
    for (SiblingGroup &g : m.groups)
        g.numberHeader = m.textBlock() + 8;
}

const QStringList kCanTypes = strings({"2.0A (11 bits)", "2.0B (29 bits)"});
const QStringList kNByte = strings({"1", "2", "4"});
// Equal to the editor's default MAX_Byte; byte positions run from 0 to kArray - 1.
constexpr int kArray = 1500;     // MAX_Byte
constexpr int kTpMessage = 1785; // bytes of a J1939 / NMEA 2000 transport protocol message
constexpr int kFastPacket = 223; // bytes of an NMEA 2000 fast packet
constexpr int kFrame = 8;        // data bytes of a CAN frame
// Used as the upper end of ranges that only need a lower bound.
constexpr qint64 kNoLimit = std::numeric_limits<int>::max();

// Each member below: its columns in the order of the file's attributes, each with the text a missing
// attribute reads as; then its rules in the order they are checked on a row (the row limit first, an
// empty key next where rows can be disabled, then the cells from left to right, rules across rows last).

// ---- CAN -------------------------------------------------------------------------------------

SiblingMember receiveCan()
{
    SiblingMember m =
        member("TFReceiveCAN", 1900, "CAN_Rec_Frames.xml", "Receive_Frames", "1.000", {1010, 337});
    m.firstButtonHint = 1923;
    m.errorRow = 1944;
    m.deleteQuestion = 1958;
    m.mainButton = QStringLiteral("Btn_CAN_Rec_Frame");
    m.mainCaption = 30;
    m.mainHint = 31;
    QList<SiblingColumn> cols{
        check("Enable", 1909, 1929, kYes, kYes),
        text("COBID", 1910, 1930, "", 80),
        list("CAN_Type", 1911, 1931, kCanTypes, "", 100),
        text("Dim", 1912, 1932),
        text("TimeOut", 1913, 1933, "0"),
    };
    cols << byteColumns("Byte", 8, 1914, 1934) << text("Mnemonic", 1922, 1942, "", 120);
    // A single group with an empty element and 512 grid rows, which maxRows below takes as its
    // limit.
    SiblingGroup g = group("", "row", 512, "ACG_CAN_Receive", cols);
    setKey(g, "COBID", KeyTest::Trimmed);
    // The Enable check box is column 0. It is the enable cell the check reads, and it also makes
    // Btn_InsRowClick pass true.
    g.enableColumn = 0;
    Rules r(g);
    r.maxRows(1960);
    r.notEmpty("COBID", 1959);
    // The two COBID ranges are split on CAN_Type: 11-bit frames allow 0 to 2047 with text 1945,
    // and any other type allows 0 to 536870911 with 1946.
    r.range("COBID", 0, 2047, 1945).when << r.is("CAN_Type", {kCanTypes[0]});
    r.range("COBID", 0, 536870911, 1946).when << r.isNot("CAN_Type", {kCanTypes[0]});
    // Limiting Dim to 1 to 8 also bounds how many Byte columns bytePositions checks on a row.
    r.range("Dim", 1, 8, 1947);
    r.range("TimeOut", 0, 100000000, 1948);
    // Byte k is checked while k <= Dim, may also be "None" because allowNone is true, and carries
    // tail text 1950.
    r.bytePositions("Byte", 8, "Dim", kArray, 1949, 1951, true, 1950);
    m.groups << g;
    return m;
}

SiblingMember transmitCan()
{
    SiblingMember m =
        member("TFTransmitCAN", 2000, "CAN_Send_Frames.xml", "Transmit_Frames", "1.000", {1160, 337});
    m.firstButtonHint = 2026;
    m.errorRow = 2047;
    m.deleteQuestion = 2078;
    m.mainButton = QStringLiteral("Btn_CAN_Send_Frame");
    m.mainCaption = 32;
    m.mainHint = 33;
    QList<SiblingColumn> cols{
        check("Enable", 2009, 2061, kYes, kYes),          text("COBID", 2010, 2062, "", 80),
        list("CAN_Type", 2011, 2063, kCanTypes, "", 100), text("Dim", 2012, 2064),
        check("OnChange", 2013, 2065, kNo, kNo),          check("OnCMD", 2014, 2066, kNo, kNo),
        check("OnTimer", 2015, 2067, kNo, kNo),           text("Time", 2016, 2068, "0"),
    };
    cols << byteColumns("Byte", 8, 2017, 2069) << text("Mnemonic", 2025, 2077, "", 120);
    SiblingGroup g = group("", "row", 512, "ACG_CAN_Transmit", cols);
    setKey(g, "COBID", KeyTest::Trimmed);
    g.enableColumn = 0;
    Rules r(g);
    r.maxRows(2080);
    r.notEmpty("COBID", 2079);
    r.range("COBID", 0, 2047, 2048).when << r.is("CAN_Type", {kCanTypes[0]});
    r.range("COBID", 0, 536870911, 2049).when << r.isNot("CAN_Type", {kCanTypes[0]});
    r.range("Dim", 1, 8, 2050);
    // Time is checked only on rows whose OnTimer cell is "Y".
    r.range("Time", 0, 100000000, 2051).when << r.isYes("OnTimer");
    r.bytePositions("Byte", 8, "Dim", kArray, 2052, 2054, true, 2053);
    m.groups << g;
    return m;
}

// ---- CANopen ---------------------------------------------------------------------------------

SiblingMember pdo()
{
    SiblingMember m =
        member("TFSet_PDO_Access", 2100, "PDO_CANopen.xml", "PDO_CANopen", "1.000", {1010, 420});
    m.firstButtonHint = 2123;
    m.errorRow = 2168;
    m.deleteQuestion = 2147;
    m.mainButton = QStringLiteral("Btn_PDO_CANopen");
    m.mainCaption = 42;
    m.mainHint = 43;
    // Receive and transmit columns share their headers but take different hints. They end in
    // TimeOut on one side and Send_Time plus On_Change on the other.
    QList<SiblingColumn> receive{text("COB-ID", 2109, 2129, "", 80), text("Dimension", 2110, 2130)};
    receive << byteColumns("Address_B", 8, 2111, 2131) << text("TimeOut", 2119, 2139, "0")
            << text("Mnemonic", 2120, 2140, "", 120);
    QList<SiblingColumn> transmit{text("COB-ID", 2109, 2141, "", 80), text("Dimension", 2110, 2142)};
    transmit << byteColumns("Address_B", 8, 2111, 2131) << text("Send_Time", 2121, 2143, "0")
             << check("On_Change", 2122, 2144, kNo, kNo) << text("Mnemonic", 2120, 2140, "", 120);

    SiblingGroup rx = group("Receive_PDO", "row", 30, "ACG_PDO_Receive", receive);
    SiblingGroup tx = group("Transmit_PDO", "row", 30, "ACG_PDO_Transmit", transmit);
    setPage(rx, "TS_PDO_Receive", 2145, 2169);
    setPage(tx, "TS_PDO_Transmit", 2146, 2170);
    // The loop gives both groups the same rules; comparing with &rx picks out the one rule that
    // differs.
    for (SiblingGroup *g : {&rx, &tx}) {
        setKey(*g, "COB-ID", KeyTest::Trimmed);
        Rules r(*g);
        r.maxRows(2183);
        r.range("COB-ID", 0, 2047, 2171);
        r.range("Dimension", 1, 8, 2172);
        // Unlike the CAN members, Address_B bytes may not be "None" and have no tail text.
        r.bytePositions("Address_B", 8, "Dimension", kArray, 2173, 2174, false, -1);
        if (g == &rx)
            r.range("TimeOut", 0, 65535, 2181);
        else
            r.range("Send_Time", 0, 100000000, 2182);
    }
    m.groups << rx << tx;
    return m;
}

SiblingMember sdoClient()
{
    SiblingMember m = member("TFSet_SDO_Client_Access", 2200, "SDO_Client_CANopen.xml", "SDO_Client_CANopen",
                             "1.000", {1010, 460});
    m.firstButtonHint = 2220;
    m.errorRow = 2260;
    m.deleteQuestion = 2240;
    m.mainButton = QStringLiteral("Btn_SDO_Client_CANopen");
    m.mainCaption = 40;
    m.mainHint = 41;
    // write adds the On_Change check box after Poll_Time and switches Poll_Time's hint from 2230
    // to 2231.
    auto columns = [](bool write) {
        QList<SiblingColumn> cols{text("Device_ID", 2209, 2226), text("Index", 2210, 2227),
                                  text("SubIndex", 2211, 2228), list("NByte", 2212, 2229, kNByte, "", 60),
                                  text("Poll_Time", 2213, write ? 2231 : 2230, "", 80)};
        if (write)
            cols << check("On_Change", 2214, 2232, kNo, kNo);
        cols << byteColumns("Address_B", 4, 2215, 2233) << text("Mnemonic", 2219, 2237, "", 120);
        return cols;
    };
    SiblingGroup rd = group("SDO_Read", "row", 256, "ACG_SDO_Read", columns(false));
    SiblingGroup wr = group("SDO_Write", "row", 256, "ACG_SDO_Write", columns(true));
    setPage(rd, "TS_SDO_Read", 2238, 2261);
    setPage(wr, "TS_SDO_Write", 2239, 2262);
    for (SiblingGroup *g : {&rd, &wr}) {
        setKey(*g, "Device_ID", KeyTest::Trimmed);
        Rules r(*g);
        r.maxRows(2273);
        r.range("Device_ID", 1, 127, 2263);
        r.range("Index", 4096, 65535, 2264);
        r.range("SubIndex", 0, 255, 2265);
        r.values("NByte", {1, 2, 4}, 2266);
        // Read rows need a poll time from 1, while write rows accept 0.
        if (g == &rd)
            r.range("Poll_Time", 1, 100000000, 2267);
        else
            r.range("Poll_Time", 0, 100000000, 2268);
        // NByte sets how many of the four Address_B columns are checked: NByte 2 covers Address_B1
        // and Address_B2.
        r.bytePositions("Address_B", 4, "NByte", kArray, 2269, 2270, false, -1);
    }
    m.groups << rd << wr;
    return m;
}

SiblingMember sdoServer()
{
    SiblingMember m = member("TFSet_SDO_Server_Access", 2300, "SDO_Server_CANopen.xml", "SDO_Server_CANopen",
                             "1.000", {820, 460});
    m.firstButtonHint = 2317;
    m.errorRow = 2350;
    m.deleteQuestion = 2333;
    m.mainButton = QStringLiteral("Btn_SDO_Server_CANopen");
    m.mainCaption = 38;
    m.mainHint = 39;
    QList<SiblingColumn> cols{text("Index", 2309, 2323), text("SubIndex", 2310, 2324),
                              list("NByte", 2311, 2325, kNByte, "", 60)};
    cols << byteColumns("Address_B", 4, 2312, 2326) << text("Mnemonic", 2316, 2330, "", 120);
    // Both pages use the same column list, copied into each group.
    SiblingGroup rd = group("SDO_Read", "row", 500, "ACG_SDO_Server_Read", cols);
    SiblingGroup wr = group("SDO_Write", "row", 500, "ACG_SDO_Server_Write", cols);
    setPage(rd, "TS_SDO_Server_Read", 2331, 2351);
    setPage(wr, "TS_SDO_Server_Write", 2332, 2352);
    for (SiblingGroup *g : {&rd, &wr}) {
        setKey(*g, "Index", KeyTest::Trimmed);
        Rules r(*g);
        r.maxRows(2360);
        r.range("Index", 8192, 24575, 2353);
        r.range("SubIndex", 0, 255, 2354);
        r.values("NByte", {1, 2, 4}, 2355);
        r.bytePositions("Address_B", 4, "NByte", kArray, 2356, 2357, false, -1);
    }
    m.groups << rd << wr;
    return m;
}

// ---- DMX -------------------------------------------------------------------------------------

SiblingMember dmx()
{
    SiblingMember m =
        member("TFDMXDefVal", 2400, "DMX_Default_Values.xml", "DMX_Default_Values", "1.000", {420, 460});
    m.firstButtonHint = 2413;
    m.errorRow = 2411;
    m.deleteQuestion = 2421;
    m.mainButton = QStringLiteral("Btn_DMX_Default");
    m.mainCaption = 46;
    m.mainHint = 47;
    // Every channel has a value: an emptied row starts at 0.
    SiblingColumn value = text("Default_Value", 2409, 2419, "0", 100);
    // Erased equals missing, "0", so an emptied row reads the same as a row written without the
    // attribute, and isBlankCell still treats it as blank.
    value.erased = value.missing;
    SiblingGroup g = group("", "Row", 512, "ACG_DMX_Default", {value, text("Mnemonic", 2410, 2420, "", 160)});
    // Without a key every row is listed, blank or not, so OK writes all 512 rows.
    setKey(g, nullptr, KeyTest::None);
    Rules r(g);
    r.maxRows(2422);
    r.range("Default_Value", 0, 255, 2412);
    m.groups << g;
    return m;
}

// ---- J1939 and NMEA 2000 ---------------------------------------------------------------------

SiblingMember receiveJ1939()
{
    SiblingMember m =
        member("TFReceiveJ1939", 2500, "J1939_Rec_Frames.xml", "Receive_J1939", "1.001", {900, 420});
    m.firstButtonHint = 2519;
    m.errorRow = 2535;
    m.deleteQuestion = 2547;
    m.mainButton = QStringLiteral("Btn_J1939_Rec_Frame");
    m.mainCaption = 2548;
    m.mainHint = 34;
    SiblingGroup g = group("", "row", 512, "ACG_J1939_Receive",
                           {list("DP", 2509, 2525, numbers(0, 1), "0", 50), text("PGN", 2510, 2526),
                            text("SA", 2511, 2527, "", 50), check("TP", 2512, 2528, kNo, kNo),
                            text("TP_Start", 2513, 2529, "0"), text("TP_NByte", 2514, 2530),
                            check("Delete", 2515, 2531, kNo, kNo), check("OnRequest", 2516, 2532, kNo, kNo),
                            text("OnReq_Time", 2517, 2533, "0", 80), text("Mnemonic", 2518, 2534, "", 120)});
    setKey(g, "PGN", KeyTest::Raw);
    Rules r(g);
    r.maxRows(2546);
    r.values("DP", {0, 1}, 2536);
    r.range("PGN", 0, 65535, 2537);
    r.range("SA", 0, 239, 2538);
    // kNoLimit leaves the upper side of TP_NByte to the span and total rules below.
    r.range("TP_NByte", 1, kNoLimit, 2543);
    // With TP set, start and span are bounded by kTpMessage; without it, by one frame of kFrame
    // bytes. Each pair is guarded by opposite conditions on the same cell, so a row meets only one
    // of them.
    r.range("TP_Start", 0, kTpMessage - 1, 2539).when << r.isYes("TP");
    r.span("TP_Start", "TP_NByte", kTpMessage, 2540).when << r.isYes("TP");
    r.range("TP_Start", 0, kFrame - 1, 2541).when << r.isNotYes("TP");
    r.span("TP_Start", "TP_NByte", kFrame, 2542).when << r.isNotYes("TP");
    // Across rows, TP_NByte is measured against kArray as a whole, after the per-row rules.
    r.total("TP_NByte", kArray, 2544);
    // OnReq_Time is limited only on rows whose OnRequest cell is "Y".
    r.range("OnReq_Time", 0, 10000000, 2545).when << r.isYes("OnRequest");
    m.groups << g;
    return m;
}

SiblingMember transmitJ1939()
{
    SiblingMember m =
        member("TFTransmitJ1939", 2600, "J1939_Send_Frames.xml", "Transmit_J1939", "1.001", {940, 420});
    m.firstButtonHint = 2619;
    m.errorRow = 2635;
    m.deleteQuestion = 2643;
    m.mainButton = QStringLiteral("Btn_J1939_Send_Frame");
    m.mainCaption = 2645;
    m.mainHint = 35;
    SiblingGroup g = group(
        "", "row", 512, "ACG_J1939_Transmit",
        {list("Priority", 2609, 2625, numbers(0, 7), "", 60), list("DP", 2610, 2626, numbers(0, 1), "0", 50),
         text("PGN", 2611, 2627), text("SA", 2612, 2628, "", 50), text("TP_NByte", 2613, 2629),
         check("On_Request", 2614, 2630, kNo, kNo), check("On_Data_Change", 2615, 2631, kNo, kNo),
         check("On_Timer", 2616, 2632, kNo, kNo), text("SendTimer", 2617, 2633, "", 80),
         text("Mnemonic", 2618, 2634, "", 120)});
    setKey(g, "Priority", KeyTest::Raw);
    Rules r(g);
    r.maxRows(2644);
    r.range("Priority", 0, 7, 2636);
    r.values("DP", {0, 1}, 2637);
    r.range("PGN", 0, 131071, 2638);
    r.range("SA", 0, 255, 2639);
    // A single row's TP_NByte may reach a full transport message, while the total rule caps all
    // rows together at kArray.
    r.range("TP_NByte", 1, kTpMessage, 2640);
    r.total("TP_NByte", kArray, 2641);
    // SendTimer is range-checked only on rows that send on timer.
    r.range("SendTimer", 1, 65535, 2642).when << r.isYes("On_Timer");
    m.groups << g;
    return m;
}

SiblingMember receiveNmea2000()
{
    SiblingMember m =
        member("TFReceiveNMEA", 2700, "NMEA_Rec_Frames.xml", "Receive_NMEA_2000", "1.000", {800, 420});
    m.firstButtonHint = 2717;
    m.errorRow = 2731;
    m.deleteQuestion = 2743;
    m.mainButton = QStringLiteral("Btn_NMEA2000_Rec_Frame");
    m.mainCaption = 2745;
    m.mainHint = 36;
    // Only 62 rows, and both TP and FP columns, unlike the J1939 receive grid.
    SiblingGroup g = group("", "row", 62, "ACG_NMEA_Receive",
                           {text("PGN", 2709, 2723), text("SA", 2710, 2724, "", 50),
                            check("TP", 2711, 2725, kNo, kNo), check("FP", 2712, 2726, kNo, kNo),
                            text("TP_Start", 2713, 2727, "0"), text("TP_NByte", 2714, 2728),
                            check("Delete", 2715, 2729, kNo, kNo), text("Mnemonic", 2716, 2730, "", 120)});
    setKey(g, "PGN", KeyTest::Raw);
    Rules r(g);
    r.maxRows(2744);
    r.range("PGN", 0, 131071, 2732);
    r.range("SA", 0, 239, 2733);
    // When TP is "Y", FP must be empty or "N", so a row cannot set both.
    r.choice("FP", {QString(), kNo}, 2734).when << r.isYes("TP");
    r.range("TP_NByte", 1, kNoLimit, 2735);
    r.range("TP_Start", 0, kTpMessage - 1, 2736).when << r.isYes("TP");
    r.span("TP_Start", "TP_NByte", kTpMessage, 2737).when << r.isYes("TP");
    // Fast-packet rows use kFastPacket as the bound for both start and span.
    r.range("TP_Start", 0, kFastPacket - 1, 2738).when << r.isYes("FP");
    r.span("TP_Start", "TP_NByte", kFastPacket, 2739).when << r.isYes("FP");
    // Both conditions, TP and FP not "Y", are attached for the single-frame bound. start is
    // finished before span adds the next rule, which could move it.
    SiblingRule &start = r.range("TP_Start", 0, kFrame - 1, 2740);
    start.when << r.isNotYes("TP") << r.isNotYes("FP");
    SiblingRule &frame = r.span("TP_Start", "TP_NByte", kFrame, 2741);
    frame.when << r.isNotYes("TP") << r.isNotYes("FP");
    r.total("TP_NByte", kArray, 2742);
    m.groups << g;
    return m;
}

SiblingMember transmitNmea2000()
{
    // The send file carries the receive file's root name.
    SiblingMember m =
        member("TFTransmitNMEA", 2800, "NMEA_Send_Frames.xml", "Receive_NMEA_2000", "1.000", {900, 420});
    m.firstButtonHint = 2819;
    m.errorRow = 2835;
    m.deleteQuestion = 2842;
    m.mainButton = QStringLiteral("Btn_NMEA2000_Send_Frame");
    m.mainCaption = 2844;
    m.mainHint = 37;
    SiblingGroup g =
        group("", "row", 62, "ACG_NMEA_Transmit",
              {list("Priority", 2809, 2825, numbers(0, 7), "", 60), text("PGN", 2810, 2826),
               text("SA", 2811, 2827, "", 50), check("FP", 2812, 2828, kNo, kNo),
               text("TP_NByte", 2813, 2829), check("On_Request", 2814, 2830, kNo, kNo),
               check("On_Data_Change", 2815, 2831, kNo, kNo), check("On_Timer", 2816, 2832, kNo, kNo),
               text("SendTimer", 2817, 2833, "", 80), text("Mnemonic", 2818, 2834, "", 120)});
    setKey(g, "Priority", KeyTest::Raw);
    Rules r(g);
    r.maxRows(2843);
    r.range("Priority", 0, 7, 2836);
    r.range("PGN", 0, 131071, 2837);
    r.range("SA", 0, 239, 2838);
    // Both TP_NByte rules share text 2839; FP chooses between a fast-packet bound and a
    // single-frame bound.
    r.range("TP_NByte", 1, kFastPacket, 2839).when << r.isYes("FP");
    r.range("TP_NByte", 1, kFrame, 2839).when << r.isNotYes("FP");
    r.total("TP_NByte", kArray, 2840);
    r.range("SendTimer", 1, 65535, 2841).when << r.isYes("On_Timer");
    m.groups << g;
    return m;
}

// ---- SNMP ------------------------------------------------------------------------------------

const QStringList kSnmpTypes =
    strings({"Integer32", "Unsigned32", "Counter32", "Counter64", "Gauge32", "TimeTicks", "OctetString"});
const QStringList kSnmpConversions = strings({"None", "Swap Bytes", "Swap Words", "Swap All"});

SiblingMember snmp()
{
    SiblingMember m = member("TFSNMP_Trap_Access", 2900, "SNMP_Trap.xml", "SNMP_Trap", "1.001", {1240, 460});
    m.firstButtonHint = 2923;
    m.errorRow = 2960;
    m.deleteQuestion = 2945;
    m.mainButton = QStringLiteral("Btn_SNMP_Trap");
    m.mainCaption = 50;
    m.mainHint = 51;
    // The lambdas give each page its own copy of the shared columns.
    auto enable = [] { return check("Enable", 2909, 2929, kYes, kYes); };
    auto community = [] { return text("Community_Name", 2910, 2930, "", 110); };
    auto type = [] { return list("Type", 2911, 2931, kSnmpTypes, "", 100); };
    auto position = [] { return byteList("Position", 2916, 2936, 64); };
    auto bit = [] { return list("Bit", 2917, 2937, numbers(0, 7), "0", 44); };
    auto numBits = [] { return text("NumBits", 2918, 2938, "", 60); };
    auto description = [] { return text("Description", 2919, 2939, "", 130); };
    // "None" is also the missing text, so a Conversion left at "None" counts as a blank cell.
    auto conversion = [] { return list("Conversion", 2921, 2941, kSnmpConversions, "None", 90); };
    auto mnemonic = [] { return text("Mnemonic", 2922, 2942, "", 120); };
    // The read page adds On_Change, On_Command, On_Timer, Time and IP_Address to the columns the
    // write page has.
    SiblingGroup rd =
        group("SNMP_Trap_Read", "row", 256, "ACG_SNMP_Read",
              {enable(), community(), type(), check("On_Change", 2912, 2932, kNo, kNo),
               check("On_Command", 2913, 2933, kNo, kNo), check("On_Timer", 2914, 2934, kNo, kNo),
               text("Time", 2915, 2935, "0"), position(), bit(), numBits(), description(),
               text("IP_Address", 2920, 2940, "", 110), conversion(), mnemonic()});
    SiblingGroup wr = group("SNMP_Trap_Write", "row", 256, "ACG_SNMP_Write",
                            {enable(), community(), type(), position(), bit(), numBits(), description(),
                             conversion(), mnemonic()});
    setPage(rd, "TS_SNMP_Read", 2943, 2961);
    setPage(wr, "TS_SNMP_Write", 2944, 2962);
    // From here on, this local list hides the strings() helper for the rest of the function.
    const QStringList strings{QStringLiteral("OctetString")};
    for (SiblingGroup *g : {&rd, &wr}) {
        setKey(*g, "Community_Name", KeyTest::Trimmed);
        g->enableColumn = 0;
        Rules r(*g);
        r.maxRows(2976);
        r.notEmpty("Community_Name", 2963);
        // Runs after notEmpty, so an empty community name reports the emptiness text first.
        r.add(RuleKind::LettersDigits, "Community_Name", 2964);
        r.chosen("Type", 2965);
        r.range("Position", 0, kArray - 1, 2966);
        r.chosen("Bit", 2967);
        // OctetString rows need Bit "0", on top of the general list check above.
        r.choice("Bit", {QStringLiteral("0")}, 2968).when << r.is("Type", strings);
        // NumBits allows 1 to 64 for the numeric types and 1 to 16 for OctetString.
        r.range("NumBits", 1, 64, 2969).when << r.isNot("Type", strings);
        r.range("NumBits", 1, 16, 2970).when << r.is("Type", strings);
        r.add(RuleKind::LowerCamelName, "Description", 2971);
        // Only the read page has IP_Address and Time, so their rules go there alone; on the write
        // page col() would assert.
        if (g == &rd) {
            r.add(RuleKind::IpAddress, "IP_Address", 2972);
            r.range("Time", 1, 1000000000, 2974).when << r.isYes("On_Timer");
        }
        r.chosen("Conversion", 2973);
        // The uniqueness of Description is checked on disabled rows too.
        r.add(RuleKind::UniqueInMember, "Description", 2975).evenWhenDisabled = true;
    }
    m.groups << rd << wr;
    return m;
}

// ---- KNX -------------------------------------------------------------------------------------

const QStringList kKnxPriorities = strings({"System", "Urgent", "Normal", "Low"});
const QStringList kKnxFormats =
    strings({"DPT 1 (1 bit)", "DPT 2 (2 bits)", "DPT 3 (4 bits)", "DPT 5 (8 bits unsigned)",
             "DPT 6 (8 bits signed)", "DPT 7 (16 bits unsigned)", "DPT 8 (16 bits signed)",
             "DPT 9 (16 bits float)", "DPT 10 (time)", "DPT 11 (date)", "DPT 12 (32 bits unsigned)",
             "DPT 13 (32 bits signed)", "DPT 14 (32 bits float)", "DPT 16 (14 characters)"});

SiblingMember knx()
{
    SiblingMember m = member("TFKNXAccess", 3000, "KNX_SetAccess.xml", "BACnet_to_KNX", "1.000", {1300, 460});
    m.firstButtonHint = 3027;
    m.errorRow = 3048;
    m.deleteQuestion = 3085;
    m.mainButton = QStringLiteral("Btn_KNX_Access");
    m.mainCaption = 48;
    m.mainHint = 49;
    // "No" first, then bits 0 to 7, for nine choices; "No" is also the missing text.
    QStringList bitModes{QStringLiteral("No")};
    bitModes << numbers(0, 7);
    // 1024 rows. Missing texts fill APCI with "Write", Priority with "Low", MultiplicationFactor
    // with "1", Bit_Mode with "No" and TimeOut with "0".
    SiblingGroup g =
        group("KNX_in_Write", "row", 1024, "ACG_KNX",
              {check("Enable", 3009, 3067, kYes, kYes), text("Source_Address", 3010, 3068, "", 90),
               text("Destination_Address", 3011, 3069, "", 90), text("APCI", 3012, 3070, "Write", 60),
               list("Priority", 3013, 3071, kKnxPriorities, "Low", 70),
               list("Format", 3014, 3072, kKnxFormats, "", 150),
               text("MultiplicationFactor", 3015, 3073, "1", 80), check("Extended", 3016, 3074, kNo, kNo),
               check("ReTest", 3017, 3075, kNo, kNo), check("On_Command", 3018, 3076, kNo, kNo),
               check("On_Change", 3019, 3077, kNo, kNo), check("On_Timer", 3020, 3078, kNo, kNo),
               text("Poll_Time", 3021, 3079, "", 70), text("Position", 3022, 3080, "", 60),
               list("Bit_Mode", 3023, 3081, bitModes, "No", 60), text("Length", 3024, 3082, "", 60),
               text("TimeOut", 3025, 3083, "0", 70), text("Mnemonic", 3026, 3084, "", 120)});
    setKey(g, "Source_Address", KeyTest::Trimmed);
    g.enableColumn = 0;
    Rules r(g);
    r.maxRows(3062);
    r.notEmpty("Source_Address", 3049);
    r.add(RuleKind::KnxIndividual, "Source_Address", 3050);
    r.add(RuleKind::KnxGroup, "Destination_Address", 3051);
    r.add(RuleKind::KnxApci, "APCI", 3052);
    r.chosen("Priority", 3053);
    r.chosen("Format", 3054);
    r.add(RuleKind::DecimalNumber, "MultiplicationFactor", 3055);
    // Poll_Time is checked only on rows whose On_Timer is "Y".
    r.range("Poll_Time", 1, 100000000, 3056).when << r.isYes("On_Timer");
    r.range("Position", 0, kArray - 1, 3057);
    r.range("Length", 1, kArray, 3058);
    // Position and Length are each bounded alone first, then together against kArray.
    r.span("Position", "Length", kArray, 3059);
    r.chosen("Bit_Mode", 3060);
    r.range("TimeOut", 0, 100000000, 3061);
    m.groups << g;
    return m;
}

// ---- MQTT ------------------------------------------------------------------------------------

const QStringList kMqttTypes = strings({"Signed Integer", "Unsigned Integer", "Float", "String", "JSON"});
const QStringList kMqttEthTypes = strings({"Cable", "Wi-Fi"});

SiblingMember mqtt()
{
    SiblingMember m =
        member("TFMQTT_Set_Topic", 3100, "MQTT_Set_Topic.xml", "MQTT_Set_Topic", "1.005", {1300, 460});
    m.firstButtonHint = 3124;
    m.errorRow = 3151;
    m.deleteQuestion = 3147;
    m.mainButton = QStringLiteral("Btn_MQTT_Set_Topic");
    m.mainCaption = 54;
    m.mainHint = 55;
    // Helper fields, in order: window class, the attribute it edits, the button's object name,
    // then caption and hint text indexes, as Set_Lang and Btn_HelperClick read them.
    m.helper = {QStringLiteral("TFTopicTemplate"), QStringLiteral("Template"), QStringLiteral("Btn_Template"),
                3148, 3149};
    // Both pages start with these seven columns and both carry the InputTemplate and Template
    // pair, so the helper works on either page.
    auto head = [] {
        return QList<SiblingColumn>{text("Topic", 3109, 3130, "", 200),
                                    check("Retained", 3110, 3131, kNo, kNo),
                                    list("QoS", 3111, 3132, numbers(0, 2), "0", 44),
                                    list("DataType", 3112, 3133, kMqttTypes, "", 110),
                                    text("Dimension", 3113, 3134),
                                    text("Position", 3114, 3135, "", 60),
                                    text("IPAddress", 3115, 3136, "", 110)};
    };
    auto tmpl = [] {
        return QList<SiblingColumn>{check("InputTemplate", 3116, 3137, kNo, kNo),
                                    text("Template", 3117, 3138, "", 160)};
    };
    QList<SiblingColumn> publish = head();
    // Publish adds OnChange, OnTimer and Time, while subscribe adds Port and EthType before the
    // template pair.
    publish << tmpl() << check("OnChange", 3118, 3139, kNo, kNo) << check("OnTimer", 3119, 3140, kNo, kNo)
            << text("Time", 3120, 3141, "0") << text("Mnemonic", 3121, 3142, "", 120);
    QList<SiblingColumn> subscribe = head();
    subscribe << text("Port", 3122, 3143, "", 60) << list("EthType", 3123, 3144, kMqttEthTypes, "Cable", 70)
              << tmpl() << text("Mnemonic", 3121, 3142, "", 120);
    SiblingGroup pub = group("MQTT_Publish", "row", 1024, "ACG_MQTT_Publish", publish);
    SiblingGroup sub = group("MQTT_Subscribe", "row", 1024, "ACG_MQTT_Subscribe", subscribe);
    setPage(pub, "TS_MQTT_Publish", 3145, 3152);
    setPage(sub, "TS_MQTT_Subscribe", 3146, 3153);
    // DataType families for the Dimension rules: integers allow 1, 2, 4 or 8, floats 4 or 8, and
    // String and JSON 1 to kArray.
    const QStringList integers{kMqttTypes[0], kMqttTypes[1]};
    const QStringList floats{kMqttTypes[2]};
    const QStringList texts{kMqttTypes[3], kMqttTypes[4]};
    for (SiblingGroup *g : {&pub, &sub}) {
        setKey(*g, "Topic", KeyTest::Trimmed);
        Rules r(*g);
        r.maxRows(3169);
        r.notEmpty("Topic", 3154);
        // Only published topics are checked for wildcards.
        if (g == &pub)
            r.add(RuleKind::NoWildcards, "Topic", 3155);
        r.chosen("QoS", 3156);
        r.chosen("DataType", 3157);
        r.values("Dimension", {1, 2, 4, 8}, 3158).when << r.is("DataType", integers);
        r.values("Dimension", {4, 8}, 3159).when << r.is("DataType", floats);
        r.range("Dimension", 1, kArray, 3160).when << r.is("DataType", texts);
        r.range("Position", 0, kArray - 1, 3161);
        r.span("Position", "Dimension", kArray, 3162);
        r.add(RuleKind::IpAddress, "IPAddress", 3163);
        r.add(RuleKind::TemplateKeywords, "Template", 3164);
        // Template keywords are checked on every row, but a value is required only when
        // InputTemplate is "Y".
        r.add(RuleKind::TemplateHasValue, "Template", 3165).when << r.isYes("InputTemplate");
        if (g == &sub) {
            r.range("Port", 0, 65535, 3166);
            r.chosen("EthType", 3167);
        } else {
            r.range("Time", 1, 1000000000, 3168).when << r.isYes("OnTimer");
        }
    }
    m.groups << pub << sub;
    return m;
}

// ---- BACnet ----------------------------------------------------------------------------------

const QStringList kBacnetAnalog = strings({"Analog Input", "Analog Output", "Analog Value"});
const QStringList kBacnetLarge = strings({"Large Analog Value"});
const QStringList kBacnetMultiState =
    strings({"Multi-state Input", "Multi-state Output", "Multi-state Value"});
const QStringList kBacnetBinary = strings({"Binary Input", "Binary Output", "Binary Value"});
const QStringList kBacnetString = strings({"CharacterString Value"});

SiblingMember bacnet()
{
    SiblingMember m = member("TFBACnetSlaveSetAccess", 1600, "BACnet_Slave_SetAccess.xml", "BACnet_to_Modbus",
                             "1.006", {820, 460});
    m.firstButtonHint = 1616;
    m.errorRow = 1632;
    m.deleteQuestion = 1631;
    m.mainButton = QStringLiteral("Btn_BACnet_SetAccess");
    m.mainCaption = 1667;
    m.mainHint = 1668;
    m.helper = {QStringLiteral("TFBACnet_Eng_Unit"), QStringLiteral("Eng_Unit"),
                QStringLiteral("Btn_Eng_Unit"), 1665, 1666};
    // Data_Type's list joins the five families in this order, and the Length rules below select
    // rows by family.
    QStringList types = kBacnetAnalog;
    types << kBacnetLarge << kBacnetMultiState << kBacnetBinary << kBacnetString;
    // One column list serves both pages; Eng_Unit reads as "95" when the attribute is missing.
    const QList<SiblingColumn> cols{list("Data_Type", 1609, 1622, types, "", 160),
                                    text("Eng_Unit", 1610, 1623, "95", 70),
                                    text("Position", 1611, 1624, "", 60),
                                    list("Bit", 1612, 1625, numbers(0, 7), "0", 44),
                                    text("Length", 1613, 1626, "", 60),
                                    check("Swap", 1614, 1627, kNo, kNo),
                                    text("Mnemonic", 1615, 1628, "", 140)};
    SiblingGroup rd = group("BACnet_in_Read", "row", 2000, "ACG_BACnet_Read", cols);
    SiblingGroup wr = group("BACnet_in_Write", "row", 2000, "ACG_BACnet_Write", cols);
    setPage(rd, "TS_BACnet_Read", 1629, 1633);
    setPage(wr, "TS_BACnet_Write", 1630, 1634);
    for (SiblingGroup *g : {&rd, &wr}) {
        setKey(*g, "Data_Type", KeyTest::Trimmed);
        Rules r(*g);
        // The device serves as many requests per list as the grid has rows.
        r.maxRows(1645);
        r.chosen("Data_Type", 1635);
        r.range("Eng_Unit", 0, 65535, 1636);
        r.range("Position", 0, kArray - 1, 1637);
        // Length bounds per family: analog 1 to 4, large analog 1 to 8, multi-state 1 or 2, binary
        // 1, character string 1 to 50. The families' lists are disjoint, so at most one of these
        // rules applies to a row.
        r.range("Length", 1, 4, 1638).when << r.is("Data_Type", kBacnetAnalog);
        r.range("Length", 1, 8, 1639).when << r.is("Data_Type", kBacnetLarge);
        r.values("Length", {1, 2}, 1640).when << r.is("Data_Type", kBacnetMultiState);
        r.values("Length", {1}, 1641).when << r.is("Data_Type", kBacnetBinary);
        r.range("Length", 1, 50, 1642).when << r.is("Data_Type", kBacnetString);
        // Bit is range-checked only for binary types.
        r.range("Bit", 0, 7, 1643).when << r.is("Data_Type", kBacnetBinary);
        r.span("Position", "Length", kArray, 1644);
    }
    m.groups << rd << wr;
    return m;
}

// ---- NMEA 0183 -------------------------------------------------------------------------------

const QStringList kSerialChannels = strings({"Serial 1", "Serial 2"});
const QStringList kNmeaDataFields = strings({"Integer", "Float", "Text"});
const QStringList kNmeaPortOperations = strings({"Read", "Write"});

SiblingMember nmea0183Access()
{
    SiblingMember m =
        member("TFNMEA_0183_Set_Access", 3600, "NMEA_0183_Set_Access.xml", "NMEA_0183", "1.000", {620, 460});
    m.firstButtonHint = 3614;
    m.errorRow = 3623;
    m.deleteQuestion = 3636;
    m.mainButton = QStringLiteral("Btn_NMEA0183_Sentences");
    m.mainCaption = 3637;
    m.mainHint = 3638;
    // 100 rows, with Sentence's list coming from nmeaSentenceNames().
    SiblingGroup g = group(
        "NMEA_Listener", "row", 100, "ACG_NMEA_0183",
        {check("Enable", 3609, 3631, kYes, kYes), list("Sentence", 3610, 3632, nmeaSentenceNames(), "", 80),
         text("Index", 3611, 3633, "", 60), list("Serial_Channel", 3612, 3634, kSerialChannels, "", 90),
         text("Mnemonic", 3613, 3635, "", 140)});
    setKey(g, "Sentence", KeyTest::Trimmed);
    g.enableColumn = 0;
    Rules r(g);
    r.maxRows(3629);
    r.notEmpty("Sentence", 3624);
    r.chosen("Sentence", 3625);
    r.chosen("Serial_Channel", 3626);
    r.range("Index", 1, 10, 3627);
    // UniquePair reads its second column from lengthColumn, so the pair is Sentence with
    // Serial_Channel.
    r.add(RuleKind::UniquePair, "Sentence", 3628).lengthColumn = r.col("Serial_Channel");
    m.groups << g;
    return m;
}

SiblingMember nmea0183Access2()
{
    // Same file name and root as nmea0183Access; placed after it in buildMembers, this member is
    // the last keeper of the file.
    SiblingMember m = member("TFNMEA_0183_Set_Access2", 3700, "NMEA_0183_Set_Access.xml", "NMEA_0183",
                             "1.000", {1000, 460});
    m.firstButtonHint = 3719;
    m.errorRow = 3733;
    m.deleteQuestion = 3753;
    m.mainButton = QStringLiteral("Btn_NMEA0183_Access");
    m.mainCaption = 58;
    m.mainHint = 59;
    // Serial_Channel comes before Sentence here, the reverse of nmea0183Access, and DataField
    // onward are columns only this member has.
    SiblingGroup g = group(
        "NMEA_Listener", "row", 100, "ACG_NMEA_0183_2",
        {check("Enable", 3709, 3743, kYes, kYes), list("Serial_Channel", 3710, 3744, kSerialChannels, "", 90),
         list("Sentence", 3711, 3745, nmeaSentenceNames(), "", 80), text("Index", 3712, 3746, "", 60),
         list("DataField", 3713, 3747, kNmeaDataFields, "", 80),
         list("PortOperation", 3714, 3748, kNmeaPortOperations, "Read", 80),
         check("SwapAll", 3715, 3749, kNo, kNo), check("Swap16", 3716, 3750, kNo, kNo),
         text("Position", 3717, 3751, "", 60), text("Mnemonic", 3718, 3752, "", 140)});
    setKey(g, "Sentence", KeyTest::Trimmed);
    g.enableColumn = 0;
    Rules r(g);
    r.maxRows(3741);
    r.notEmpty("Sentence", 3734);
    r.chosen("Sentence", 3735);
    r.chosen("Serial_Channel", 3736);
    // FieldIndex reads the Sentence column through lengthColumn, and index is finished before the
    // next rule is added.
    SiblingRule &index = r.add(RuleKind::FieldIndex, "Index", 3737);
    index.lengthColumn = r.col("Sentence");
    index.appendMax = true;
    r.chosen("DataField", 3738);
    r.chosen("PortOperation", 3739);
    r.range("Position", 0, kArray - 1, 3740);
    m.groups << g;
    return m;
}

QList<SiblingMember> buildMembers()
{
    // Creation order of the program's windows.
    QList<SiblingMember> members{
        bacnet(),           receiveCan(), transmitCan(),  pdo(),           sdoClient(),
        sdoServer(),        dmx(),        receiveJ1939(), transmitJ1939(), receiveNmea2000(),
        transmitNmea2000(), snmp(),       knx(),          mqtt(),          nmea0183Access(),
        nmea0183Access2()};
    // Runs after every member is built, because it needs each member's groups.
    for (SiblingMember &m : members)
        setNumberHeaders(m);
    return members;
}

} // namespace

// A linear search with exact comparison: the first matching column wins, and -1 means none.
int SiblingGroup::columnOf(QStringView attribute) const
{
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].attribute == attribute)
            return c;
    }
    return -1;
}

const QList<SiblingMember> &siblingMembers()
{
    // Built on the first call only; C++ runs this initialisation once even with concurrent
    // callers. The list never changes afterwards, so pointers and references into it stay valid.
    static const QList<SiblingMember> members = buildMembers();
    return members;
}

const SiblingMember *siblingMember(QStringView windowClass)
{
    for (const SiblingMember &m : siblingMembers()) {
        // Returns nullptr when no member has this window class.
        if (m.windowClass == windowClass)
            return &m;
    }
    return nullptr;
}

bool isBlankCell(const SiblingColumn &column, const QString &text)
{
    // A check-box cell always counts as blank, so a row whose only set cells are check boxes is
    // left out of its list.
    if (column.editor == EditorKind::CheckBox || isBlank(text))
        return true;
    // "None" is the first byte-list item and stands for no position.
    if (column.editor == EditorKind::ByteList && text == kNone)
        return true;
    // A cell still holding its erased or missing text counts as blank, such as a TimeOut of "0" or
    // a KNX Priority of "Low".
    return text == column.erased || text == column.missing;
}
