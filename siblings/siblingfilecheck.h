#pragma once

#include "filecheck.h"

#include <QList>
#include <QString>

// What the editors' checks say about the sibling files of a configuration folder, for the command
// line's check job.
struct SiblingFileCheck
{
    QString fileName;
    FileCheck result;
};

// Every sibling file present in the folder, in the members' order, each checked as its editor checks
// it on OK; missing files are left out and no file is changed. NMEA_0183_Set_Access.xml, kept by two
// editors, is checked as the one that wrote it: the editor of the sentence fields when a rule carries
// one of its own attributes, else the sentence editor.
QList<SiblingFileCheck> checkSiblingFiles(const QString &folder);
