/*
 * Loads ParGen.xml as a raw document and answers, per field, whether its element exists and what
 * text it holds, so a caller can tell a missing element from an empty one. Schema fields are found
 * through a lookup with the GSDML writer's fallbacks; family elements are found by name through
 * the local table.
 */
#include "pargenfamily.h"

#include "xmlfile.h"

#include <QFile>

namespace {

struct FamilyElement
{
    ParGenFamilyField field;
    const char *element;
};

// One row per family field; a field without a row reads as missing, since element then returns a
// null element.
constexpr FamilyElement kFamilyElements[] = {
    {ParGenFamilyField::BACnet_Type, "BACnet_Type"},
    {ParGenFamilyField::BACnet_DEV_IDE, "BACnet_DEV_IDE"},
    {ParGenFamilyField::BACnet_Ser_DEV_IDE, "BACnet_Ser_DEV_IDE"},
    {ParGenFamilyField::BACnet_Desc_Chars_Limit, "BACnet_Desc_Chars_Limit"},
};

} // namespace

ParGenTexts::LoadResult ParGenTexts::load(const QString &path, ParGenTexts &texts, QString *error)
{
    // Reset first, so a missing or unreadable file leaves no earlier document behind and every
    // element reads as missing.
    texts = ParGenTexts();
    if (!QFile::exists(path))
        return LoadResult::Missing;
    QDomDocument document;
    if (!loadXmlFile(path, document, error))
        return LoadResult::Unreadable;
    texts.m_document = document;
    return LoadResult::Loaded;
}

// The lookup's fallback is never shown: a missing element reads as empty here.
bool ParGenTexts::has(ParGenField field) const
{
    return ParGenLookup(m_document, ParGenReader::Description).has(field);
}

QString ParGenTexts::text(ParGenField field) const
{
    // The has check comes first because the lookup's text alone would give the writer's fallback
    // for a missing element.
    return has(field) ? ParGenLookup(m_document, ParGenReader::Description).text(field) : QString();
}

QDomElement ParGenTexts::element(ParGenFamilyField field) const
{
    for (const FamilyElement &e : kFamilyElements) {
        // The root is looked up again on each call; only its direct children count, and the first
        // of that name wins.
        if (e.field == field)
            return firstTopLevelElement(m_document).firstChildElement(QString::fromLatin1(e.element));
    }
    return QDomElement();
}

bool ParGenTexts::has(ParGenFamilyField field) const
{
    return !element(field).isNull();
}

QString ParGenTexts::text(ParGenFamilyField field) const
{
    return element(field).text();
}
