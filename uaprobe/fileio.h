#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace uaprobe {

// Creates a folder and its parents (0755); true when it exists afterwards.
bool makeDirs(const std::string &path);
// The file's bytes; empty when it cannot be read or is larger than maxBytes.
std::string readFile(const std::string &path, size_t maxBytes = 1u << 20);

// A file written under a temporary name of its own in the same folder; commit() renames it into
// place. Nothing half-written ever carries the real name, and two writers never share a temporary
// file. A file never committed is removed.
class PendingFile
{
public:
    explicit PendingFile(std::string path);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    bool write(const std::string &data, mode_t mode);
    bool commit();

private:
    std::string m_path;
    std::string m_tmp;
    bool m_written = false;
    bool m_committed = false;
};

// write + commit.
bool writeFileAtomically(const std::string &path, const std::string &data, mode_t mode);

} // namespace uaprobe
