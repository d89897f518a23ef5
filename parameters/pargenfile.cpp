#include "pargenfile.h"

#include "appidentity.h"
#include "xmlchars.h"
#include "xmlfile.h"

#include <QFile>

ParGenFile::LoadResult ParGenFile::load(const QString &path, ParGenValues &values, QString *error)
{
    // A missing file is not an error: values take the window's defaults. On Unreadable the
    // function returns before assigning, so values keep what they held.
    if (!QFile::exists(path)) {
        values = ParGenValues::defaults();
        return LoadResult::Missing;
    }
    QDomDocument document;
    if (!loadXmlFile(path, document, error))
        return LoadResult::Unreadable;
    values = fromDocument(document);
    return LoadResult::Loaded;
}

ParGenValues ParGenFile::fromDocument(const QDomDocument &document)
{
    const ParGenLookup file(document, ParGenReader::Window);
    ParGenValues values;
    for (const ParGenFieldSpec &spec : parGenFields()) {
        // A flag goes through the lookup's flag reading, so any text but "1", or a missing
        // element, is stored as off.
        if (spec.form == ParGenForm::Flag)
            values.setOn(spec.field, file.flag(spec.field));
        else
            values.setText(spec.field, file.text(spec.field));
    }
    return values;
}

QDomDocument ParGenFile::toDocument(const ParGenValues &values)
{
    QDomDocument document;
    QDomElement root = document.createElement(QString::fromLatin1(ParGenRootElement));
    document.appendChild(root);
    // Appended to the document after the root, so the comment stands beside the root element, not
    // inside it.
    document.appendChild(document.createComment(QStringLiteral("SW_VERSION = ") + AppIdentity::SW_Version));
    for (const ParGenFieldSpec &spec : parGenFields()) {
        const QString text =
            spec.form == ParGenForm::Flag ? flagText(values.isOn(spec.field)) : values.text(spec.field);
        appendTextElement(document, root, QString::fromLatin1(spec.element), text);
    }
    return document;
}

bool ParGenFile::save(const ParGenValues &values, const QString &path, QString *error)
{
    // Every value is checked before anything is written, so one refused value leaves the file on
    // disk untouched.
    for (const ParGenFieldSpec &spec : parGenFields()) {
        if (firstNonXmlChar(values.text(spec.field)) >= 0) {
            if (error)
                *error = QStringLiteral("%1: the value of %2 holds a character that XML cannot store")
                             .arg(path, QString::fromLatin1(spec.element));
            return false;
        }
    }
    return saveXmlAtomically(toDocument(values), path, error);
}
