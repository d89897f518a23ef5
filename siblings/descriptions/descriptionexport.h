#pragma once

#include "descriptionsources.h"
#include "messagetext.h"
#include "productconstants.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// The four description files, as the main window's buttons and the command line's jobs make them.
enum class DescriptionKind
{
    Ede,
    Eds,
    Gsd,
    Mib
};

struct DescriptionKindSpec
{
    DescriptionKind kind;
    const char *job;    // the command line's job
    const char *button; // the main window's button
    int caption;        // its caption and hint where the family's buttons show
    int hint;
    const char *filter;    // the save dialog's filter
    int overwriteQuestion; // asked when the file exists; -1: written without asking
    bool questionHasCancel;
};

const QList<DescriptionKindSpec> &descriptionKinds();
const DescriptionKindSpec &descriptionKind(DescriptionKind kind);

// The name a file is written under, from the name chosen.
QString descriptionFileName(DescriptionKind kind, const QString &chosen);

// What stops a writer before it asks for a name (the GSD without ParGen.xml); null when nothing does.
MessageText descriptionPrecondition(DescriptionKind kind, const DescriptionFiles &files);

// The lines of the file, or (with no lines) the message that stops the export.
struct DescriptionBuild
{
    QStringList lines;
    MessageText error;
};

DescriptionBuild buildDescription(DescriptionKind kind, const DescriptionFiles &files,
                                  const ProductConstants &product, const QDateTime &now);
