#pragma once

#include "pargenschema.h"

#include <QDomDocument>
#include <QString>

// Elements that the family's sibling variants write into ParGen.xml besides the 46 values of this
// device. This device's window neither shows nor writes them; the description writers read them.
enum class ParGenFamilyField
{
    BACnet_Type,             // 1: the BACnet side is MS/TP (serial), else BACnet/IP
    BACnet_DEV_IDE,          // the device instance on BACnet/IP
    BACnet_Ser_DEV_IDE,      // the device instance on MS/TP
    BACnet_Desc_Chars_Limit, // "1": object names of 32 characters, else 16
};

// ParGen.xml as it stands, for readers that tell a missing element from an empty one and fall back
// in their own way: the schema's values and the family's elements, each the text of the root's first
// element of that name (the root is the document's first element, whatever its name).
class ParGenTexts
{
public:
    enum class LoadResult
    {
        Loaded,
        Missing,    // no file: every element missing
        Unreadable, // not well-formed or not readable; error names the file
    };

    static LoadResult load(const QString &path, ParGenTexts &texts, QString *error = nullptr);

    bool has(ParGenField field) const;
    bool has(ParGenFamilyField field) const;
    // The element's text; empty when the element is missing.
    QString text(ParGenField field) const;
    QString text(ParGenFamilyField field) const;

private:
    QDomElement element(ParGenFamilyField field) const;

    QDomDocument m_document;
};
