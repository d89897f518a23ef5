/*
 * Creates and finds configuration folders under PROJECTS. The name is checked first, then any
 * existing folder in any letter case, then the folder and its bin subfolder are created, with each
 * failure mapped to a message number.
 */
#include "configurations.h"

#include "textutil.h"

#include <QDir>

namespace Configurations {

namespace {

constexpr int kErrorNotCreatable = 105;
constexpr int kErrorExists = 106;
constexpr int kErrorEmpty = 107;

bool isPortableFolderName(const QString &name)
{
    if (name == u"." || name == u"..")
        return false;
    // create rejects an empty name before calling this, so front() and back() always have a
    // character.
    if (name.front().isSpace() || name.back().isSpace())
        return false;
    for (QChar c : name) {
        // Control characters below 32 and the Windows-reserved characters are refused.
        if (c.unicode() < 32 || QStringView(u"<>:\"/\\|?*").contains(c))
            return false;
    }
    return true;
}

} // namespace

MessageText create(const QString &dirProjects, const QString &name)
{
    if (name.isEmpty())
        return MessageText::of(kErrorEmpty);
    if (!isPortableFolderName(name))
        return MessageText::of(kErrorNotCreatable);
    // The lookup ignores letter case, so "Abc" is refused when "abc" exists.
    if (Search_Open_Conf(list(dirProjects), name) >= 0)
        return MessageText::of(kErrorExists);
    const QDir projects(dirProjects);
    if (!projects.exists() || !projects.mkdir(name))
        return MessageText::of(kErrorNotCreatable);
    // If bin cannot be created, the new configuration folder stays behind while the error is
    // returned.
    if (!QDir(projects.filePath(name)).mkpath(QStringLiteral("bin")))
        return MessageText::of(kErrorNotCreatable);
    return MessageText();
}

QStringList list(const QString &dirProjects)
{
    return QDir(dirProjects).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
}

int Search_Open_Conf(const QStringList &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i) {
        if (equalsFoldingAsciiLetters(list[i], name))
            return i;
    }
    return -1;
}

} // namespace Configurations
