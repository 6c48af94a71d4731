#pragma once
#include <atomic>
#include <string>

#include "platform/file_system.h"
#include "platform/linux/host_environment.h"
#include "platform/linux/linux_clock.h"

namespace zephyx {

// Files in one folder of the host (the working directory in the program).
//
// A name is a plain DOS file name, optionally behind the drive "A:" or "B:".
// It may hold no "/" or "\" and may not be "." or "..", so no name reaches
// outside its folder (fault 64). The drives are the folders named by
// ZEPHYX_DRIVE_A and ZEPHYX_DRIVE_B; when the setting is missing or names no
// folder, the drive is not ready (fault 71), like an empty floppy drive. Other
// drive letters are unavailable (fault 68).
//
// Dates are the program's clock: a file written now reads as written now, also
// after the program's time of day was set.
class LinuxFileSystem : public FileSystem {
  public:
    // Files of `folder`; drives from `environment`; dates through `clock`.
    LinuxFileSystem(const LinuxClock& clock, Environment environment, std::string folder = ".");

    // Opens the file found, or creates it with the name as written.
    std::unique_ptr<File> open(const std::string& name, OpenMode mode) override;
    // True for a regular file that opens for reading.
    bool exists(const std::string& name) override;
    // True for a regular file, readable or not.
    bool present(const std::string& name) override;
    // Deletes the file found; fault 53 when there is none.
    void remove(const std::string& name) override;
    // Renames within one drive; fault 53 without a source, 58 when the target
    // exists (a change of case only is allowed), 74 across drives.
    void rename(const std::string& from, const std::string& to) override;
    // The last-write time, or nothing when the file does not open for reading.
    std::optional<LocalTime> modified(const std::string& name) override;
    // Sets the last-write time; fault 53 when there is no such file.
    void set_modified(const std::string& name, const LocalTime& when) override;
    // Writes a temporary file in the same folder, pushes it and the folder to
    // the disk and renames it over the file found (or the name as written).
    void replace(const std::string& name, const std::string& contents) override;
    // The folder's absolute path (as given when it cannot be resolved).
    std::string folder_name() override;
    // Removes the temporary files of replace in the folder, except those of a
    // process still running (another node in the same folder).
    void remove_leftovers() override;

    // Where a DOS name lives on the host.
    struct Place {
        std::string folder;   // the folder of the drive
        std::string written;  // the name as written, without drive
        std::string entry;    // the entry found, or `written` when none was
        bool found = false;
    };
    // Finds a name: the exact entry first, else one that differs in case only
    // (a regular file preferred, then the first in byte order).
    Place locate(const std::string& name) const;

  private:
    const LinuxClock& clock_;
    Environment environment_;
    std::string folder_;
    std::atomic<unsigned> temporaries_{0};  // numbers the temporary files
};

}  // namespace zephyx
