/*
 * Local file helpers: creating a folder path step by step, reading a whole file up to a size
 * limit, and replacing a file in two steps through PendingFile. PendingFile::write creates a
 * uniquely named temporary next to the target, writes it and syncs it; commit() then renames it
 * over the target, and the destructor deletes a temporary that was written but never committed.
 * Calling commit() before write() returns false.
 */
#include "fileio.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace uaprobe {

bool makeDirs(const std::string &path)
{
    // An absolute path starts the built prefix with '/', so "/a//b" creates "/a/" and then
    // "/a/b/"; the empty part from the doubled slash is skipped.
    std::string at(!path.empty() && path[0] == '/' ? 1 : 0, '/');
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty())
            continue;
        at += part + "/";
        // A component that already exists is not an error.
        if (::mkdir(at.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

std::string readFile(const std::string &path, size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buf, static_cast<size_t>(n));
        // Going past maxBytes discards everything read, so the caller gets the same empty result
        // as for an unreadable file.
        if (data.size() > maxBytes) {
            data.clear();
            break;
        }
    }
    ::close(fd);
    return data;
}

PendingFile::PendingFile(std::string path) : m_path(std::move(path)), m_tmp(m_path + ".XXXXXX") {}

PendingFile::~PendingFile()
{
    if (m_written && !m_committed)
        ::unlink(m_tmp.c_str());
}

bool PendingFile::write(const std::string &data, mode_t mode)
{
    // mkstemp replaces the XXXXXX suffix of m_tmp in place with a unique name and creates that
    // file exclusively.
    const int fd = ::mkstemp(m_tmp.data());
    if (fd < 0)
        return false;
    // Set right after creation so the destructor removes even a partly written temporary.
    m_written = true;
    bool ok = ::fchmod(fd, mode) == 0;
    for (size_t at = 0; ok && at < data.size();) {
        const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        at += ok ? static_cast<size_t>(n) : 0;
    }
    // fsync before the rename makes the data reach the disk before the file can carry the real
    // name.
    ok = ok && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool PendingFile::commit()
{
    // rename replaces an existing target in one step, since both names are in the same folder.
    m_committed = m_written && std::rename(m_tmp.c_str(), m_path.c_str()) == 0;
    return m_committed;
}

bool writeFileAtomically(const std::string &path, const std::string &data, mode_t mode)
{
    PendingFile file(path);
    return file.write(data, mode) && file.commit();
}

} // namespace uaprobe
