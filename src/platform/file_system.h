#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace zephyx {

// An open file. Every failure raises Fault with the fault number of the error
// log (53 not found, 70 permission denied, 61 disk full, 57 device I/O, ...).
class File {
  public:
    virtual ~File() = default;
    // Reads up to `size` bytes; returns how many were read (0 at the end).
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // Writes all `size` bytes or raises a fault; a write that fails part-way
    // takes back what it wrote, so a file never ends in half a block.
    virtual void write(const char* buffer, std::size_t size) = 0;
    // The bytes in the file now.
    virtual std::uint64_t size() = 0;
    // Pushes what was written to the disk.
    virtual void flush() = 0;
};

enum class OpenMode {
    read,    // existing file, from its start
    write,   // created or emptied
    append,  // created if missing, positioned after its last byte
};

// Files in the working directory. Names are DOS names: they are found
// case-insensitively (an exact match first); new files get the name as written.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // Opens a file; raises a fault when it cannot.
    virtual std::unique_ptr<File> open(const std::string& name, OpenMode mode) = 0;
    // True for a regular file that can be opened for reading.
    virtual bool exists(const std::string& name) = 0;
    // True for a regular file of that name, readable or not.
    virtual bool present(const std::string& name) = 0;
    // Deletes a file; raises fault 53 when it is missing.
    virtual void remove(const std::string& name) = 0;
    // Renames a file; raises a fault when the source is missing or the target exists.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    // The file's last-write date and time, or nothing when it cannot be opened.
    virtual std::optional<LocalTime> modified(const std::string& name) = 0;
    // Gives the file a last-write date and time.
    virtual void set_modified(const std::string& name, const LocalTime& when) = 0;
    // Replaces the whole file at once: a temporary file flushed to the disk and
    // renamed over the file found, so a crash leaves the old or the new file.
    virtual void replace(const std::string& name, const std::string& contents) = 0;
    // The folder the files are in, as a path the operator can use.
    virtual std::string folder_name() = 0;
    // Removes what a replace cut short (a crash, a power cut) left behind: its
    // temporary files in the working folder.
    virtual void remove_leftovers() = 0;

    // The whole file's bytes; raises a fault when it cannot be read.
    std::string read_all(const std::string& name);
    // Appends bytes to a file, creating it when missing.
    void append(const std::string& name, const std::string& bytes);
};

}  // namespace zephyx
