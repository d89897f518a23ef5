/*
 * Holds the updater parameter file's two tables: the root's children before Protections, and the
 * twenty children of every Operation. It hands them out as spans, as direct lookups by id, and as
 * name lists built once. Each row's id must equal its index, and the static_assert checks this at
 * compile time, so header() and operation() can index the arrays without searching. An operation
 * row carries one text per image, and text(image) picks the column. Rows whose source is not Fixed
 * keep empty texts, which the writer replaces with the path, the read-back flag or the go-to-app
 * flag.
 */
#include "netflasherschema.h"

#include <array>

namespace NetFlasherSchema {

namespace {

// Seven rows in file order. A null text marks the element that takes the device address instead of
// a fixed value.
constexpr HeaderElement kHeader[] = {
    {Header::Version, "Version", "1000", Rule::Any},
    {Header::Title, "Title", "Dorvik - CFG4416 Ethernet Update", Rule::Any},
    {Header::IP_Address_Dev, "IP_Address_Dev", nullptr, Rule::Any},
    {Header::Application_Port, "Application_Port", "10000", Rule::Port},
    {Header::Boot_Port, "Boot_Port", "2008", Rule::Port},
    {Header::Boot_Port_Sec, "Boot_Port_Sec", "2007", Rule::Port},
    {Header::Address_Protection, "Address_Protection", "0x07800", Rule::Number},
};

// The three texts after the source are, in order, the Firmware, Bank1 and Bank2 columns that
// text() picks; for example, Ope_Bank_Type gives "1" for the firmware and "2" for either bank.
// Rows with another source leave all three empty.
constexpr OperationElement kOperation[] = {
    {Ope::Ope_Protection_Enabled, "Ope_Protection_Enabled", Source::Fixed, "", "", "", Rule::Any},
    {Ope::Ope_GoToBoot_Before, "Ope_GoToBoot_Before", Source::Fixed, "0", "0", "0", Rule::Flag},
    {Ope::Ope_GoToApp_Before, "Ope_GoToApp_Before", Source::Fixed, "0", "0", "0", Rule::Flag},
    {Ope::Ope_IP_Address, "Ope_IP_Address", Source::Fixed, "", "", "", Rule::Any},
    {Ope::Ope_Port, "Ope_Port", Source::Fixed, "2008", "2008", "2008", Rule::Port},
    {Ope::Ope_Port_Sec, "Ope_Port_Sec", Source::Fixed, "2007", "2007", "2007", Rule::Port},
    {Ope::Ope_Erase_Memory, "Ope_Erase_Memory", Source::Fixed, "0", "0", "0", Rule::Flag},
    {Ope::Ope_FileName, "Ope_FileName", Source::FileName, "", "", "", Rule::Any},
    {Ope::Ope_Start_Address, "Ope_Start_Address", Source::Fixed, "0x8000", "0x07000", "0x80000",
     Rule::Number},
    {Ope::Ope_Memory_Type, "Ope_Memory_Type", Source::Fixed, "0", "0", "0", Rule::Number},
    {Ope::Ope_Bank_Type, "Ope_Bank_Type", Source::Fixed, "1", "2", "2", Rule::Number},
    {Ope::Ope_Read_Back, "Ope_Read_Back", Source::ReadBack, "", "", "", Rule::Flag},
    {Ope::Ope_Write_CSS, "Ope_Write_CSS", Source::Fixed, "1", "0", "0", Rule::Flag},
    {Ope::Ope_Address_CSS, "Ope_Address_CSS", Source::Fixed, "0x07A00", "0x07A00", "0x07A00", Rule::Number},
    {Ope::Ope_Command_CSS, "Ope_Command_CSS", Source::Fixed, "0x02", "0x02", "0x02", Rule::Number},
    {Ope::Ope_Write_Internal_Data, "Ope_Write_Internal_Data", Source::Fixed, "0", "0", "0", Rule::Flag},
    {Ope::Ope_WID_Address, "Ope_WID_Address", Source::Fixed, "0x07810", "0x07810", "0x07810", Rule::Number},
    {Ope::Ope_WID_Command, "Ope_WID_Command", Source::Fixed, "0x02", "0x02", "0x02", Rule::Number},
    {Ope::Ope_WID_Data, "Ope_WID_Data", Source::Fixed, "0x00, 0x00, 0x00, 0x01", "0x00, 0x00, 0x00, 0x01",
     "0x00, 0x00, 0x00, 0x01", Rule::Any},
    {Ope::Ope_GoToApp_After, "Ope_GoToApp_After", Source::GoToAppAfter, "", "", "", Rule::Flag},
};

// True when row i has id i for every i. A row added or moved out of enumeration order then fails
// the build instead of making header() or operation() return another element's row.
template <typename Row, size_t N> constexpr bool inOrder(const Row (&rows)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (size_t(rows[i].id) != i)
            return false;
    }
    return true;
}
static_assert(inOrder(kHeader) && inOrder(kOperation), "the rows must follow their enumerations");

} // namespace

// The switch covers all three images, so the final empty return is reached only by a value outside
// the enumeration, such as one cast from an integer.
const char *OperationElement::text(UpdateImage image) const
{
    switch (image) {
    case UpdateImage::Firmware:
        return firmware;
    case UpdateImage::Bank1:
        return bank1;
    case UpdateImage::Bank2:
        return bank2;
    }
    return "";
}

std::span<const HeaderElement> headerElements()
{
    return kHeader;
}

std::span<const OperationElement> operationElements()
{
    return kOperation;
}

// Indexes directly and relies on the static_assert for order, with no bounds check, so id must be
// one of the declared enumerators.
const HeaderElement &header(Header id)
{
    return kHeader[size_t(id)];
}

const OperationElement &operation(Ope id)
{
    return kOperation[size_t(id)];
}

QString name(Header id)
{
    return QString::fromLatin1(header(id).name);
}

QString name(Ope id)
{
    return QString::fromLatin1(operation(id).name);
}

// Built once on the first call. It holds the seven header names and then Protections and
// Operations, nine entries giving the root's full child order.
const QStringList &headerNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const HeaderElement &element : kHeader)
            list << QString::fromLatin1(element.name);
        list << QString::fromLatin1(Protections) << QString::fromLatin1(Operations);
        return list;
    }();
    return names;
}

// Built once on the first call: twenty names, one per row, in Ope order.
const QStringList &operationNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const OperationElement &element : kOperation)
            list << QString::fromLatin1(element.name);
        return list;
    }();
    return names;
}

} // namespace NetFlasherSchema
