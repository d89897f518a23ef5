/*
 * Checks an updater parameter file and every image it names without sending anything. It collects
 * each problem as text in a FlasherReport, next to a plan of what would be loaded where.
 * checkParameterFile builds a Checker on the report and calls run, which validates the XML root
 * and header, then hands each Operation element to checkOperation in document order.
 * checkOperation matches the start address against kKnownImages, reads the named image and decodes
 * banks 1 and 2, appending a Loaded record each time. After the last operation, run compares bank
 * 1's stated bank-2 base with the bank-2 load address, and checkOverlaps compares the recorded
 * ranges pairwise.
 */
#include "flashercheck.h"

#include "bank1check.h"
#include "bank2check.h"
#include "boundedfile.h"
#include "integerreader.h"
#include "ipaddress.h"
#include "netflasherschema.h"
#include "quotedtext.h"
#include "updatefiles.h"
#include "xmlfile.h"

#include <QFile>
#include <QFileInfo>

namespace {

namespace Schema = NetFlasherSchema;
using Schema::Rule;

// What each load address holds, and how it is named.
struct KnownImage
{
    // Compared with an operation's start address; the entry it equals decides which image the
    // operation loads.
    quint32 startAddress;
    UpdateImage kind;
    // Used in messages and in the plan, as in "loads bank 1 a second time".
    const char *name;
};

// No image the device takes comes near this; a larger file (or a device file) is not read.
constexpr qint64 kLargestImage = 16 << 20;

// Its element count is also the largest number of operations run accepts, and checkOperation
// reports a kind loaded twice, so a passing file loads each entry at most once.
const KnownImage kKnownImages[] = {
    {UpdateFiles::FirmwareLoadAddress, UpdateImage::Firmware, "the firmware image"},
    {UpdateFiles::Bank1LoadAddress, UpdateImage::Bank1, "bank 1"},
    {UpdateFiles::Bank2LoadAddress, UpdateImage::Bank2, "bank 2"},
};

// At least five upper-case hex digits, longer values kept whole: 0x1F00 gives "0x01F00", 0x123456
// gives "0x123456".
QString hex(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(5, QLatin1Char('0'));
}

// Number and Port both go through tryReadInteger, so any text it rejects fails both; Port then
// needs 1..65535, so "0" and "65536" fail, and Flag takes only the exact texts "0" and "1".
bool valueFits(const QString &text, Rule rule)
{
    int value = 0;
    switch (rule) {
    case Rule::Any:
        return true;
    case Rule::Flag:
        return text == QLatin1String("0") || text == QLatin1String("1");
    case Rule::Number:
        return tryReadInteger(text, value) && value >= 0;
    case Rule::Port:
        return tryReadInteger(text, value) && value > 0 && value <= 65535;
    }
    // Reached only for a Rule value the switch does not list, which then never fits.
    return false;
}

// Number and every unlisted rule read "a number"; checkValues never asks about Any.
QString ruleText(Rule rule)
{
    switch (rule) {
    case Rule::Flag:
        return QStringLiteral("\"0\" or \"1\"");
    case Rule::Port:
        return QStringLiteral("a port from 1 to 65535");
    default:
        return QStringLiteral("a number");
    }
}

// Both overloads look the child up by its schema name, with an empty text as the default.
QString text(const QDomElement &parent, Schema::Header id)
{
    return childText(parent, Schema::name(id), QString());
}

QString text(const QDomElement &parent, Schema::Ope id)
{
    return childText(parent, Schema::name(id), QString());
}

// The names of the element's child elements, in order.
QStringList childNames(const QDomElement &parent)
{
    QStringList names;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names;
}

// The first difference between the elements found and those expected, or an empty text.
QString compareElements(const QStringList &found, const QStringList &expected)
{
    // Positions are one-based in messages. Found A,C against expected A,B,C gives "element 2 is C
    // where B belongs"; found A against A,B gives "B is missing". A longer found list names its
    // first extra element.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (i >= found.size())
            return QStringLiteral("%1 is missing").arg(expected[i]);
        if (found[i] != expected[i])
            return QStringLiteral("element %1 is %2 where %3 belongs")
                .arg(i + 1)
                .arg(oneLine(found[i], 64), expected[i]);
    }
    if (found.size() > expected.size())
        return QStringLiteral("unexpected element %1").arg(oneLine(found[expected.size()], 64));
    return QString();
}

// Holds state across one run: checkOperation fills m_loaded and the bank-1 fields, which run and
// checkOverlaps read afterwards, so a second run would also see the first run's records.
class Checker
{
public:
    explicit Checker(FlasherReport &report) : m_report(report) {}

    void run(const QString &path);

private:
    // Problems keep the order found, which is the order the report lists them.
    void problem(const QString &text) { m_report.problems << text; }
    template <typename Element>
    void checkValues(const QDomElement &parent, std::span<const Element> elements, const QString &where);
    void checkOperation(const QDomElement &operation, int number, int count);
    void checkOverlaps();

    // One operation as checkOperation recorded it, even when its image could not be read (size 0).
    // kind serves the duplicate check; start and size serve checkOverlaps.
    struct Loaded
    {
        UpdateImage kind;
        quint32 start;
        qint64 size;
        QString name;
    };

    FlasherReport &m_report;
    QList<Loaded> m_loaded;
    // Set when a bank-1 operation had a non-empty image. run then compares m_bank1.bank2Base with
    // the bank-2 load address and names m_bank1Where in the message.
    bool m_bank1Read = false;
    Bank1Facts m_bank1;
    QString m_bank1Where;
};

template <typename Element>
void Checker::checkValues(const QDomElement &parent, std::span<const Element> elements, const QString &where)
{
    // Elements with rule Any are skipped; each other one is fetched by its schema name and
    // reported with where as prefix, which is empty for the header.
    for (const Element &element : elements) {
        if (element.rule == Rule::Any)
            continue;
        const QString name = QString::fromLatin1(element.name);
        const QString text = childText(parent, name, QString());
        if (!valueFits(text, element.rule))
            problem(
                QStringLiteral("%1%2 is %3, not %4").arg(where, name, quoted(text), ruleText(element.rule)));
    }
}

// Stops at the first structural failure: no file, unreadable XML, wrong root, wrong header order,
// a foreign child under the operations element, or an operation count outside 1 to the size of
// kKnownImages. Value problems are only collected, so one run reports them all.
void Checker::run(const QString &path)
{
    m_report.parameterFile = path;
    QDomDocument document;
    QString error;
    if (!QFileInfo(path).isFile()) {
        problem(QStringLiteral("%1: no such file").arg(path));
        return;
    }
    if (!loadXmlFile(path, document, &error)) {
        problem(error);
        return;
    }
    const QDomElement root = firstTopLevelElement(document);
    const QString rootName = QString::fromLatin1(Schema::Root);
    if (root.tagName() != rootName) {
        problem(QStringLiteral("%1: the root element is %2, not %3")
                    .arg(path, oneLine(root.tagName(), 64), rootName));
        return;
    }
    // The header's child names must equal the schema's list exactly and in order, so each later
    // text() lookup finds its element.
    const QString order = compareElements(childNames(root), Schema::headerNames());
    if (!order.isEmpty()) {
        problem(QStringLiteral("%1: %2").arg(path, order));
        return;
    }

    using H = Schema::Header;
    m_report.title = text(root, H::Title);
    const QString version = QString::fromLatin1(Schema::header(H::Version).text);
    // An exact text comparison: any other version text, or an empty one, is reported.
    if (text(root, H::Version) != version)
        problem(QStringLiteral("%1 is %2; this updater reads version %3")
                    .arg(Schema::name(H::Version), quoted(text(root, H::Version)), version));
    const QString device = text(root, H::IP_Address_Dev);
    quint32 address = 0;
    if (!parseDeviceAddress(device, address))
        problem(QStringLiteral("%1 %2 is not an IPv4 address")
                    .arg(Schema::name(H::IP_Address_Dev), quoted(device)));
    checkValues(root, Schema::headerElements(), QString());
    const QString protectionsName = QString::fromLatin1(Schema::Protections);
    const QString protectionName = QString::fromLatin1(Schema::Protection);
    const QDomElement protections = root.firstChildElement(protectionsName);
    const QDomElement protection = protections.firstChildElement(protectionName);
    // Only the first Protection inside the first Protections is checked; a missing element gives a
    // null QDomElement and so a problem.
    if (protection.isNull() || !valueFits(protection.text(), Rule::Number))
        problem(QStringLiteral("%1 holds no %2 number").arg(protectionsName, protectionName));

    // Shows the raw device and port texts, cut to one line, even when they failed their checks
    // above.
    m_report.plan << QStringLiteral("Device %1: application port %2, boot ports %3 and %4")
                         .arg(oneLine(device, 64), oneLine(text(root, H::Application_Port), 64),
                              oneLine(text(root, H::Boot_Port), 64),
                              oneLine(text(root, H::Boot_Port_Sec), 64));

    const QString operationsName = QString::fromLatin1(Schema::Operations);
    const QString operationName = QString::fromLatin1(Schema::Operation);
    const QDomElement operations = root.firstChildElement(operationsName);
    QList<QDomElement> list;
    for (QDomElement op = operations.firstChildElement(); !op.isNull(); op = op.nextSiblingElement()) {
        if (op.tagName() != operationName) {
            problem(QStringLiteral("%1 holds %2, not %3")
                        .arg(operationsName, oneLine(op.tagName(), 64), operationName));
            return;
        }
        list << op;
    }
    // Zero operations, or more than there are known images, ends the run before any image is read.
    if (list.isEmpty() || list.size() > int(std::size(kKnownImages))) {
        problem(QStringLiteral("%1 holds %2 operations; 1 to %3 are expected")
                    .arg(operationsName)
                    .arg(list.size())
                    .arg(std::size(kKnownImages)));
        return;
    }
    // Numbers are one-based and count is passed along so checkOperation can tell which operation
    // is last.
    for (int i = 0; i < list.size(); ++i)
        checkOperation(list[i], i + 1, int(list.size()));
    // Bank 1 tells the device where to find bank 2.
    if (m_bank1Read && m_bank1.bank2Base != UpdateFiles::Bank2LoadAddress)
        problem(QStringLiteral("%1: says bank 2 lies at %2, but bank 2 is loaded at %3")
                    .arg(m_bank1Where, hex(m_bank1.bank2Base), hex(UpdateFiles::Bank2LoadAddress)));
    // Runs after every operation has added its Loaded record, so all pairs are compared.
    checkOverlaps();
}

// A bad element order or an unknown start address returns before anything is recorded, so such an
// operation takes no place in m_loaded.
void Checker::checkOperation(const QDomElement &operation, int number, int count)
{
    const QString where = QStringLiteral("operation %1: ").arg(number);
    const QString order = compareElements(childNames(operation), Schema::operationNames());
    if (!order.isEmpty()) {
        problem(where + order);
        return;
    }
    using O = Schema::Ope;
    checkValues(operation, Schema::operationElements(), where);

    // -1 when the text is no number, which matches no entry; the start >= 0 test keeps a negative
    // value from wrapping to a large quint32.
    const int start = readInteger(text(operation, O::Ope_Start_Address), -1);
    const KnownImage *known = nullptr;
    for (const KnownImage &image : kKnownImages) {
        if (start >= 0 && quint32(start) == image.startAddress)
            known = &image;
    }
    if (!known) {
        problem(where + QStringLiteral("start address %1 holds no image this updater knows")
                            .arg(quoted(text(operation, O::Ope_Start_Address))));
        return;
    }
    // Compared only with earlier operations, so with two bank-2 operations the second one is
    // reported.
    for (const Loaded &loaded : std::as_const(m_loaded)) {
        if (loaded.kind == known->kind)
            problem(where + QStringLiteral("loads %1 a second time").arg(QString::fromLatin1(known->name)));
    }
    const QString bankType = text(operation, O::Ope_Bank_Type);
    const QString writtenType = QString::fromLatin1(Schema::operation(O::Ope_Bank_Type).text(known->kind));
    if (bankType != writtenType)
        problem(where + QStringLiteral("bank type %1 for %2; it is written with bank type %3")
                            .arg(bankType, QString::fromLatin1(known->name), writtenType));
    // Exactly the last operation must have Ope_GoToApp_After on: with three operations, 1 and 2
    // must be off and 3 on.
    const bool last = number == count;
    const QString goToApp = text(operation, O::Ope_GoToApp_After);
    if (isFlagOn(goToApp) != last)
        problem(where + (last ? QStringLiteral("the last operation must start the application (%1 1)")
                                    .arg(Schema::name(O::Ope_GoToApp_After))
                              : QStringLiteral("starts the application before the later operations ran")));

    const QString fileName = text(operation, O::Ope_FileName);
    // The path as messages and the plan show it: one line, whatever the file holds.
    const QString shownName = oneLine(fileName, 300);
    QByteArray bytes;
    QString readError;
    // Each of the three failures leaves bytes empty, so the plan still lists the operation with
    // nothing to load and no bank check runs.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        problem(
            where +
            QStringLiteral("%1 %2 does not exist").arg(QString::fromLatin1(known->name), quoted(fileName)));
    } else if (!readBoundedFile(fileName, bytes, kLargestImage, &readError)) {
        problem(where + QStringLiteral("%1: %2").arg(shownName, readError));
    } else if (bytes.isEmpty()) {
        problem(where + QStringLiteral("%1 is empty").arg(shownName));
    }

    const bool readBack = isFlagOn(text(operation, O::Ope_Read_Back));
    // The end is start + size - 1: a 256-byte image at 0x10000 shows as 0x10000..0x100FF.
    const QString range =
        bytes.isEmpty()
            ? QStringLiteral("(nothing to load) at %1").arg(hex(known->startAddress))
            : QStringLiteral("(%1 bytes) at %2..%3")
                  .arg(bytes.size())
                  .arg(hex(known->startAddress), hex(known->startAddress + quint32(bytes.size()) - 1));
    m_report.plan << QStringLiteral("Operation %1 of %2: load %3 %4 %5%6%7")
                         .arg(number)
                         .arg(count)
                         .arg(QString::fromLatin1(known->name), shownName, range,
                              readBack ? QStringLiteral(", then read it back") : QString(),
                              isFlagOn(goToApp) ? QStringLiteral(", then start the application") : QString());
    // Recorded even with no bytes; the zero size keeps the entry out of checkOverlaps, but it
    // still counts for the duplicate check.
    m_loaded << Loaded{known->kind, known->startAddress, bytes.size(), shownName};
    if (bytes.isEmpty())
        return;

    QString error;
    if (known->kind == UpdateImage::Bank1) {
        m_bank1Where = where + shownName;
        m_bank1Read = true;
        if (!checkBank1(bytes, m_bank1, &error)) {
            problem(QStringLiteral("%1%2: %3").arg(where, shownName, error));
            // After a failed decode, run still compares the bank-2 address only when the image has
            // exactly Bank1Size bytes, using whatever checkBank1 left in m_bank1.
            m_bank1Read = bytes.size() == qsizetype(UpdateFiles::Bank1Size);
            return;
        }
        // The checksum is padded to 8 hex digits, so 0xBEEF shows as 0x0000BEEF.
        m_report.plan
            << QStringLiteral(
                   "    checksum 0x%1 correct; version %2; station %3, PROFINET %4, OPC UA client %5")
                   .arg(m_bank1.storedChecksum, 8, 16, QLatin1Char('0'))
                   .arg(quoted(m_bank1.version), quoted(m_bank1.stationName), m_bank1.profinetAddress,
                        m_bank1.opcUaClientAddress);
    } else if (known->kind == UpdateImage::Bank2) {
        Bank2Facts facts;
        // Takes the load address because the bank's own addresses assume it; the facts reach the
        // plan only when the decode succeeds.
        if (!checkBank2(bytes, known->startAddress, facts, &error)) {
            problem(QStringLiteral("%1%2: %3").arg(where, shownName, error));
            return;
        }
        m_report.plan << QStringLiteral("    %1 server(s), NTP %2 every %3 s; every address consistent")
                             .arg(facts.servers.size())
                             .arg(quoted(facts.ntpAddress, 200))
                             .arg(facts.ntpPoll);
        // Servers are numbered from 1 in the plan.
        for (int s = 0; s < facts.servers.size(); ++s)
            m_report.plan << QStringLiteral("    server %1 %2: %3 read and %4 write request(s)")
                                 .arg(s + 1)
                                 .arg(quoted(facts.servers[s].address, 200))
                                 .arg(facts.servers[s].reads)
                                 .arg(facts.servers[s].writes);
    }
}

// Each pair is compared once as half-open ranges [start, start + size), with sums in qint64 so a
// start near the top of quint32 cannot wrap. For example, 0x80 bytes at 0x100 end at 0x180: they
// clash with a range starting at 0x17F but not with one starting at 0x180.
void Checker::checkOverlaps()
{
    for (qsizetype i = 0; i < m_loaded.size(); ++i) {
        for (qsizetype j = i + 1; j < m_loaded.size(); ++j) {
            const Loaded &a = m_loaded[i];
            const Loaded &b = m_loaded[j];
            if (a.size > 0 && b.size > 0 && qint64(a.start) < qint64(b.start) + b.size &&
                qint64(b.start) < qint64(a.start) + a.size)
                problem(QStringLiteral("%1 and %2 overlap in the device's memory").arg(a.name, b.name));
        }
    }
}

} // namespace

// Parameter path, then the plan, a blank line, the fixed note, and the verdict with one indented
// line per problem.
QString FlasherReport::text() const
{
    QStringList lines;
    lines << QStringLiteral("Parameter file: %1").arg(parameterFile);
    lines << plan;
    lines << QString();
    lines << QStringLiteral(
        "Nothing was sent to the device. This updater checks the parameter file and the images "
        "and shows what it would load where; the device's boot protocol is not part of it.");
    if (passed()) {
        lines << QStringLiteral("Result: everything checks.");
    } else {
        lines << QStringLiteral("Result: %1 problem(s); the update would be refused:").arg(problems.size());
        for (const QString &p : problems)
            lines << QStringLiteral("  - %1").arg(p);
    }
    return lines.join(QLatin1Char('\n'));
}

// The Checker lives only for this call and writes into report through its reference; the filled
// report is returned.
FlasherReport checkParameterFile(const QString &path)
{
    FlasherReport report;
    Checker(report).run(path);
    return report;
}
