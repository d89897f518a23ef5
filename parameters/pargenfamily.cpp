#include "pargenfamily.h"

#include "xmlfile.h"

#include <QFile>

namespace {

struct FamilyElement
{
    ParGenFamilyField field;
    const char *element;
};

constexpr FamilyElement kFamilyElements[] = {
    {ParGenFamilyField::BACnet_Type, "BACnet_Type"},
    {ParGenFamilyField::BACnet_DEV_IDE, "BACnet_DEV_IDE"},
    {ParGenFamilyField::BACnet_Ser_DEV_IDE, "BACnet_Ser_DEV_IDE"},
    {ParGenFamilyField::BACnet_Desc_Chars_Limit, "BACnet_Desc_Chars_Limit"},
};

QString elementOf(ParGenFamilyField field)
{
    for (const FamilyElement &e : kFamilyElements) {
        if (e.field == field)
            return QString::fromLatin1(e.element);
    }
    return QString();
}

} // namespace

ParGenTexts::LoadResult ParGenTexts::load(const QString &path, ParGenTexts &texts, QString *error)
{
    texts = ParGenTexts();
    if (!QFile::exists(path))
        return LoadResult::Missing;
    QDomDocument document;
    if (!loadXmlFile(path, document, error))
        return LoadResult::Unreadable;
    const QDomElement root = firstTopLevelElement(document);
    const auto take = [&](const QString &name) {
        const QDomElement element = root.firstChildElement(name);
        if (!element.isNull())
            texts.m_texts.insert(name, element.text());
    };
    for (const ParGenFieldSpec &spec : parGenFields())
        take(QString::fromLatin1(spec.element));
    for (const FamilyElement &e : kFamilyElements)
        take(QString::fromLatin1(e.element));
    return LoadResult::Loaded;
}

bool ParGenTexts::has(ParGenField field) const
{
    return m_texts.contains(QString::fromLatin1(parGenField(field).element));
}

bool ParGenTexts::has(ParGenFamilyField field) const
{
    return m_texts.contains(elementOf(field));
}

QString ParGenTexts::text(ParGenField field) const
{
    return m_texts.value(QString::fromLatin1(parGenField(field).element));
}

QString ParGenTexts::text(ParGenFamilyField field) const
{
    return m_texts.value(elementOf(field));
}
