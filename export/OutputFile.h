#pragma once

#include <cstddef>
#include <string>

// Writes a file so that a failed save leaves the previous file as it was: the
// bytes go to a temporary file in the target's folder, which replaces the
// target only after every write and the close have succeeded.
//
// Targets that must keep their identity are written in place instead: a device
// or pipe, a file with several hard links, and any target whose folder does
// not let us create the temporary file.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile(); // without commit(): the temporary file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the file cannot be opened for writing; nothing is created then.
    bool open(const std::string& path);
    // False on any failed or short write; later writes are skipped.
    bool write(const char* data, std::size_t size);
    // Closes the file and puts it in place; false when any step failed.
    bool commit();

private:
    void discard();

    int fd_ = -1;
    bool failed_ = false;
    std::string target_;    // where the content must end up
    std::string temporary_; // empty when writing the target in place
};
