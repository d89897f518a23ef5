/*
 * Holds the table of description formats and dispatches on DescriptionKind for file naming, for
 * the check made before asking for a name, and for building the lines from the configuration's
 * files.
 */
#include "descriptionexport.h"

#include <QFileInfo>

const QList<DescriptionKindSpec> &descriptionKinds()
{
    // descriptionKind indexes this list by the enum's value, so the entries must stay in the
    // enum's order Ede, Eds, Gsd, Mib; EDS has -1 and is written without an overwrite question.
    static const QList<DescriptionKindSpec> kinds = {
        {DescriptionKind::Ede, "ede", "Btn_BACnet_EDE_File", DescriptionText::EdeCaption,
         DescriptionText::EdeHint, "CSV (MS-DOS) (*.csv)", DescriptionText::FileExistsOverwrite, true},
        {DescriptionKind::Eds, "eds", "Btn_CANopen_EDS", 44, 45, "Electronic Data Sheet (*.eds)", -1, false},
        {DescriptionKind::Gsd, "gsd", "Btn_PROFIBUS_GSD", 56, 57, "Generic Station Description (*.gsd)",
         DescriptionText::FileExistsOverwriteFile, false},
        {DescriptionKind::Mib, "mib", "Btn_SNMP_MIB", 52, 53, "Management Information Base (*.mib)",
         DescriptionText::FileExistsOverwrite, false},
    };
    return kinds;
}

const DescriptionKindSpec &descriptionKind(DescriptionKind kind)
{
    return descriptionKinds().at(int(kind));
}

QString descriptionFileName(DescriptionKind kind, const QString &chosen)
{
    switch (kind) {
    case DescriptionKind::Ede:
        return Ede::fileName(chosen);
    case DescriptionKind::Gsd:
        return Gsd::fileName(chosen);
    case DescriptionKind::Eds:
    // EDS and MIB keep the chosen name unchanged.
    case DescriptionKind::Mib:
        break;
    }
    return chosen;
}

MessageText descriptionPrecondition(DescriptionKind kind, const DescriptionFiles &files)
{
    // Only GSD has a precondition; readGsd makes the same check, so building alone also refuses.
    if (kind == DescriptionKind::Gsd && !QFileInfo::exists(files.parGen))
        return MessageText::of(DescriptionText::SetParametersFirst);
    return {};
}

DescriptionBuild buildDescription(DescriptionKind kind, const DescriptionFiles &files,
                                  const ProductConstants &product, const QDateTime &now)
{
    DescriptionBuild build;
    switch (kind) {
    case DescriptionKind::Ede: {
        EdeInput input;
        build.error = DescriptionSources::readEde(files, input);
        // Lines are made only when reading gave no message; otherwise lines stays empty and error
        // carries the refusal. GSD and MIB take no timestamp.
        if (build.error.isNull())
            build.lines = Ede::lines(input, product, now);
        break;
    }
    case DescriptionKind::Eds: {
        EdsInput input;
        build.error = DescriptionSources::readEds(files, input);
        if (build.error.isNull())
            build.lines = Eds::lines(input, product, now);
        break;
    }
    case DescriptionKind::Gsd: {
        GsdInput input;
        build.error = DescriptionSources::readGsd(files, input);
        if (build.error.isNull())
            build.lines = Gsd::lines(input, product);
        break;
    }
    case DescriptionKind::Mib: {
        MibInput input;
        build.error = DescriptionSources::readMib(files, input);
        if (build.error.isNull())
            build.lines = Mib::lines(input, product);
        break;
    }
    }
    return build;
}
