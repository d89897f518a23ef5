/*
 * Builds the text lines of a PROFIBUS DP GSD file for the converter from two byte counts and the
 * product constants. Most of the file is fixed text: a framed header, parameter texts and data,
 * general keywords, baud rates, slave values, user parameter data and module status areas. Only
 * the module list, the slot list and the length keywords depend on the input. moduleCount splits a
 * byte count into modules and is shared by refusal, which limits the total number of modules, and
 * by lines, which writes them; refusal should be checked before lines.
 */
#include "gsdfile.h"

#include "descriptionmessages.h"
#include "textlines.h"
#include "textutil.h"

namespace {

// Every frame and header line is exactly this wide while its value fits.
constexpr int kFrameWidth = 85; // ";" and 84 characters
constexpr int kLabelWidth = 16;
const QString kFunction = QStringLiteral("OPC UA Client / PROFIBUS Slave - Converter");

QString frame()
{
    // ";" followed by 84 stars fills the 85 columns.
    return u';' + QString(kFrameWidth - 1, u'*');
}

// ";* Label:         value ... *": the value at column 19, the closing star at the frame's edge.
QString headerLine(const QString &label, const QString &value)
{
    // The line is padded to 83, then a space and the star make 85; leftJustified never cuts, so a
    // value too long for the frame pushes the star further out, still after a space.
    QString line = QStringLiteral(";* ") + label.leftJustified(kLabelWidth) + value;
    line = line.leftJustified(kFrameWidth - 2) + u' ';
    return line.leftJustified(kFrameWidth - 1) + u'*';
}

// The comment line that opens a block: its title in a rule of dashes.
QString blockTitle(const QString &title)
{
    const QString middle = u' ' + title + u' ';
    // For "Modulstatus" the middle is 13 characters, left is (84 - 13) / 2 = 35, and the right
    // side is padded with 36 dashes to reach 85.
    const int left = (kFrameWidth - 1 - int(middle.size())) / 2;
    return (u';' + QString(left, u'-') + middle).leftJustified(kFrameWidth, u'-');
}

QString hexByte(int value)
{
    // Only the low byte is kept: 300 gives 0x2C.
    return QStringLiteral("0x") + QString::number(value & 0xFF, 16).toUpper().rightJustified(2, u'0');
}

// The modules of one area, numbered on from first; each is its identifier line, its number, the end.
void modules(QStringList &out, const char *kind, int identifier, int bytes, int &number)
{
    // number runs across calls, so the DO modules are numbered on from the last DI module.
    const int count = Gsd::moduleCount(bytes);
    for (int k = 1; k <= count; ++k, ++number) {
        // Every module carries ModuleBytes except the last, which carries the rest, from 1 to
        // ModuleBytes: 2 * ModuleBytes + 3 bytes give modules of ModuleBytes, ModuleBytes and 3.
        const int length = k < count ? Gsd::ModuleBytes : bytes - Gsd::ModuleBytes * (count - 1);
        out << QStringLiteral("Module=\"%1  (PORT%2)    \" %3,%4,0x00,%5")
                   .arg(QLatin1String(kind))
                   .arg(number)
                   .arg(hexByte(identifier), hexByte(length - 1), hexByte(number));
        out << QString::number(number);
        out << QStringLiteral("EndModule");
    }
}

} // namespace

namespace Gsd {

int moduleCount(int bytes)
{
    // Rounds up, with 0 or fewer bytes giving no module: ModuleBytes gives 1, ModuleBytes + 1
    // gives 2.
    return bytes <= 0 ? 0 : (bytes - 1) / ModuleBytes + 1;
}

MessageText refusal(const GsdInput &input)
{
    // The sum is taken in 64 bits, and the message carries the total found.
    const qint64 total = qint64(moduleCount(input.out)) + moduleCount(input.in);
    if (total > MaxModules)
        return MessageText::of(DescriptionText::TooManyModules).value(total);
    return {};
}

QStringList lines(const GsdInput &input, const ProductConstants &p)
{
    // The out byte count becomes the DI modules and Max_Input_Len, the in count the DO modules and
    // Max_Output_Len.
    const int in = input.in;
    const int out = input.out;
    const int mo = moduleCount(out);
    const int mi = moduleCount(in);

    QStringList l;
    l << frame();
    l << QStringLiteral(";******************* ") + kFunction + QStringLiteral(" *********************");
    l << frame();
    l << headerLine(QStringLiteral("Vendor:"), VendorWord);
    l << headerLine(QString(), p.vendorPostalAddress);
    l << headerLine(QStringLiteral("Telephone:"), p.vendorTelephone);
    l << headerLine(QStringLiteral("Fax:"), p.vendorFax);
    l << headerLine(QStringLiteral("E-mail:"), p.vendorEmail);
    l << headerLine(QStringLiteral("Function:"), kFunction);
    l << headerLine(QStringLiteral("Order Number:"), p.gsdOrderNumber);
    l << frame();
    l << QString();
    l << QStringLiteral("#Profibus_DP");

    l << QString() << blockTitle(QStringLiteral("Prm-Text-Def-List"));
    l << QStringLiteral("PrmText=1") << QStringLiteral("Text(0)=\"disable\"")
      << QStringLiteral("Text(1)=\"enable\"") << QStringLiteral("EndPrmText");
    l << QStringLiteral("PrmText=2") << QStringLiteral("Text(0)=\"clock up\"")
      << QStringLiteral("Text(1)=\"clock down\"") << QStringLiteral("EndPrmText");
    l << QStringLiteral("PrmText=3");
    // Texts 1 to 5 read "10" to "50", the values of the Counter timebase parameter, whose range
    // 1-5 refers to this list.
    for (int t = 1; t <= 5; ++t)
        l << QStringLiteral("Text(%1)=\"%2\"").arg(t).arg(t * 10);
    l << QStringLiteral("EndPrmText");

    l << QString() << blockTitle(QStringLiteral("Ext-User-Prm-Data-Def-List"));
    struct PrmData
    {
        const char *name;
        const char *range;
        int textRef;
    };
    const PrmData prmData[] = {
        {"[SlotNumber]", "Unsigned8 0 0-32", 0},
        {"Diagnostic Alarm", "Bit(0) 0 0-1", 1},
        {"Process Alarm", "Bit(1) 0 0-1", 1},
        {"Counter mode", "Unsigned8 0 0-1", 2},
        {"Counter timebase (ms)", "Unsigned8 1 1-5", 3},
        {"Counter high-limit", "Unsigned16 65535 0-65535", 0},
        {"Counter low-limit", "Unsigned16 0 0-65535", 0},
    };
    // Parameters are numbered from 1 in table order; a textRef of 0 writes no Prm_Text_Ref line.
    int reference = 0;
    for (const PrmData &d : prmData) {
        l << QStringLiteral("ExtUserPrmData=%1 \"%2\"").arg(++reference).arg(QLatin1String(d.name));
        l << QLatin1String(d.range);
        if (d.textRef > 0)
            l << QStringLiteral("Prm_Text_Ref=%1").arg(d.textRef);
        l << QStringLiteral("EndExtUserPrmData");
    }

    l << QString() << blockTitle(QStringLiteral("General DP Keywords"));
    l << QStringLiteral("GSD_Revision = 5") << QStringLiteral("Vendor_Name = \"") + VendorWord + u'"'
      << QStringLiteral("Model_Name = \"") + p.gsdModelCode + u'"' << QStringLiteral("Revision = \"1.00\"")
      << QStringLiteral("Ident_Number = ") + p.gsdIdentNumber << QStringLiteral("Protocol_Ident = 0")
      << QStringLiteral("Station_Type = 0") << QStringLiteral("FMS_supp = 0")
      << QStringLiteral("Hardware_Release = \"V1.00\"") << QStringLiteral("Software_Release = \"V1.00\"")
      << QStringLiteral("Redundancy = 0") << QStringLiteral("Repeater_Ctrl_Sig = 2")
      << QStringLiteral("24V_Pins = 0");

    l << QString() << blockTitle(QStringLiteral("Supported baudrates"));
    struct Rate
    {
        const char *name;
        int maxTsdr;
    };
    const Rate rates[] = {{"9.6", 15}, {"19.2", 15}, {"45.45", 15}, {"93.75", 15}, {"187.5", 15},
                          {"500", 15}, {"1.5M", 20}, {"3M", 35},    {"6M", 50},    {"12M", 95}};
    // All _supp lines come first, then all MaxTsdr lines, in the same rate order.
    for (const Rate &r : rates)
        l << QStringLiteral("%1_supp = 1").arg(QLatin1String(r.name));
    for (const Rate &r : rates)
        l << QStringLiteral("MaxTsdr_%1 = %2").arg(QLatin1String(r.name)).arg(r.maxTsdr);

    l << QString() << blockTitle(QStringLiteral("Slave specific values"));
    l << QStringLiteral("OrderNumber = \"") + p.gsdOrderNumber + u'"'
      << QStringLiteral("Slave_Family = 9@") + VendorWord + u'@' + p.gsdModelCode
      << QStringLiteral("Implementation_Type = \"VPC3+\"")
      << QStringLiteral("Info_Text=\"") + VendorWord + QStringLiteral(": ") + kFunction + u'"'
      << QStringLiteral("Bitmap_Device = \"DPV0_1N\"") << QStringLiteral("Bitmap_SF=\"DPV0_1S\"")
      << QStringLiteral("Freeze_Mode_supp=1") << QStringLiteral("Sync_Mode_supp=1")
      << QStringLiteral("Fail_Safe=1") << QStringLiteral("Auto_Baud_supp=1")
      << QStringLiteral("Set_Slave_Add_supp=0") << QStringLiteral("Min_Slave_Intervall=6")
      << QStringLiteral("Modular_Station=1") << QStringLiteral("Max_Module=%1").arg(mo + mi)
      << QStringLiteral("Modul_Offset=1") << QStringLiteral("Max_Input_Len=%1").arg(out)
      << QStringLiteral("Max_Output_Len=%1").arg(in)
      << QStringLiteral("Max_Data_Len=%1").arg(qint64(out) + in) << QStringLiteral("Max_Diag_Data_Len=15")
      << QStringLiteral("WD_Base_1ms_supp = 1") << QStringLiteral("Publisher_supp = 1");

    l << QString() << blockTitle(QStringLiteral("User-Prm-Data"));
    l << QStringLiteral("Max_User_Prm_Data_Len = 12")
      << QStringLiteral("Ext_User_Prm_Data_Const(0)= 0x00,0x00,0x00");

    l << QString() << blockTitle(QStringLiteral("Modulstatus"));
    for (int slot = 1; slot <= 2; ++slot) {
        // Slot 1 covers diagnostic bytes 24 to 25, slot 2 bytes 26 to 27.
        const int first = 22 + 2 * slot;
        l << QStringLiteral("Unit_Diag_Area = %1 - %2").arg(first).arg(first + 1);
        l << QStringLiteral("Value(1) = \"Slot %1: Module error\"").arg(slot);
        l << QStringLiteral("Value(2) = \"Slot %1: Wrong module\"").arg(slot);
        l << QStringLiteral("Value(3) = \"Slot %1: No module\"").arg(slot);
        l << QStringLiteral("Unit_Diag_Area_End");
    }

    l << QString() << blockTitle(QStringLiteral("Module-Definition-List"));
    int number = 1;
    modules(l, "DI", 0x42, out, number);
    modules(l, "DO", 0x82, in, number);

    l << QString() << QStringLiteral("SlotDefinition");
    // One slot per module; arg fills every %1 with the same number, as in Slot(3) = "Slot 3" 3 3.
    for (int s = 1; s <= mo + mi; ++s)
        l << QStringLiteral("Slot(%1) = \"Slot %1\" %1 %1").arg(s);
    l << QStringLiteral("EndSlotDefinition");
    return l;
}

QString fileName(const QString &chosen)
{
    return withExtension(chosen, u".gsd");
}

} // namespace Gsd
