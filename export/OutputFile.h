#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <sys/types.h>

struct stat;

// Writes a file so that a failed save leaves the previous file as it was: the
// bytes go to a temporary file in the target's folder, which replaces the
// target only after every write, the flush to disk and the close have
// succeeded.
//
// Targets that must keep their identity are written in place instead: a file
// with several hard links, a file whose folder does not let us create the
// temporary file, and a device or pipe. A regular file written in place keeps
// its old content until the whole new content is at hand and its room on disk
// is reserved; its old bytes are then copied to a backup, "<name>~" beside it
// (or in the temporary folder when its own folder refuses one), which is
// removed once the new bytes are on disk. Should the program die in between,
// the backup holds the old file whole; the copy is made under a hidden name
// and only takes the backup's name once it is whole on disk. Rewrites of one
// file take turns: each holds an exclusive lock on it from before the backup
// is read until the backup is gone, so the next one backs up and overwrites
// the previous one's whole result, and one that cannot get the lock within a
// few seconds fails. A device or pipe is never waited on for long: one that
// nobody reads fails at once, one that stops reading fails after a while.
class OutputFile {
public:
    // For tests only: called at each step of a rewrite in place, so that a
    // test can end the process there as a crash would. Nothing in the
    // program sets it.
    enum class Step {
        CopyingBackup, // the first block of the backup is written, under its hidden name
        BackedUp,      // the backup is on disk, the target not yet touched
        Overwriting,   // the first block of the new bytes is in the target
        Overwritten,   // the new bytes are on disk, the backup not yet removed
    };
    static inline void (*stepForTesting)(Step) = nullptr;
    // For tests only: when positive, how many milliseconds a rewrite waits
    // for another save's lock, in place of the few seconds a user waits.
    static inline int lockWaitForTesting = 0;

    OutputFile() = default;
    ~OutputFile(); // without commit(): the temporary (or newly made) file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the file cannot be opened for writing; nothing is created then.
    bool open(const std::string& path);
    // False on any failed or short write; later writes are skipped.
    bool write(const char* data, std::size_t size);
    // Closes the file and puts it in place; false when any step failed.
    bool commit();
    // The system's code (errno) for the first step that failed, 0 while none has.
    int error() const { return error_; }

private:
    enum class Mode {
        Replace, // into temporary_, renamed over the target by commit()
        Rewrite, // a regular file in place: held in pending_ until commit()
        Stream,  // a device or pipe: straight through
    };

    bool openTemporary(const struct stat* replaced);
    bool openInPlace(const std::string& path);
    bool rewrite();
    bool overwrite(off_t size);
    void discard();
    bool fail(int error); // notes the first failure's code; always false

    int fd_ = -1;
    int folder_ = -1; // the target's folder, while a temporary file lives in it
    Mode mode_ = Mode::Replace;
    bool failed_ = false;
    int error_ = 0;
    bool created_ = false;  // in place, and the target did not exist before
    mode_t setIdMode_ = 0;    // the replaced file's mode, when its set-id bits carry over
    std::string target_;    // where the content must end up
    std::string temporary_; // name of the temporary file within folder_
    std::vector<std::string> pending_;
};
