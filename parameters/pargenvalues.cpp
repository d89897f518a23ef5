/*
 * Builds the default value set from the field table's default texts, and maps flags to and from
 * text through isFlagOn and flagText.
 */
#include "pargenvalues.h"

#include "xmlfile.h"

ParGenValues ParGenValues::defaults()
{
    ParGenValues values;
    for (const ParGenFieldSpec &spec : parGenFields())
        values.setText(spec.field, QString::fromLatin1(spec.defaultText));
    return values;
}

bool ParGenValues::isOn(ParGenField field) const
{
    return isFlagOn(text(field));
}

void ParGenValues::setOn(ParGenField field, bool on)
{
    setText(field, flagText(on));
}
