#pragma once

#include "productconstants.h"

#include <QString>
#include <QStringList>

// A fixture of this test folder's data.
QString fixturePath(const QString &name);

// Compares lines with a golden file of the data folder (one line each, LF). Returns an empty text when
// they agree, else the first line that differs. With CFG4416_WRITE_GOLDEN set, writes the file instead
// and reports that it did, so a rewritten golden file never passes unseen.
QString differenceFromGolden(const QStringList &lines, const QString &goldenName);

// Runs one of the data folder's Python checks on a file; the check's complaint, or empty when it passes.
QString pythonCheck(const QString &script, const QString &file);

// Writes a file of a test (true when it was written whole) and reads one back (empty when unreadable).
bool writeBytes(const QString &path, const QByteArray &bytes);
QByteArray readBytes(const QString &path);

// Copies the configuration folder of the data folder named name into folder (made when missing).
bool copyFixtureConfiguration(const QString &name, const QString &folder);

// Product values the golden files were made with.
ProductConstants testProduct();
