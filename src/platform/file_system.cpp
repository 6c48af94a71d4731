/*
 * Builds whole-file reading and appending on the virtual open, read, write and flush.
 */
#include "platform/file_system.h"

namespace zephyx {

std::string FileSystem::read_all(const std::string& name) {
    auto file = open(name, OpenMode::read);
    std::string data;
    char buffer[4096];
    // Reads 4096-byte chunks until read returns 0, and faults propagate.
    for (std::size_t n; (n = file->read(buffer, sizeof buffer)) > 0;) data.append(buffer, n);
    return data;
}

void FileSystem::append(const std::string& name, const std::string& bytes) {
    auto file = open(name, OpenMode::append);
    file->write(bytes.data(), bytes.size());
    file->flush();
}

}  // namespace zephyx
