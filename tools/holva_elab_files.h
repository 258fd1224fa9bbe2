// Files as holva-elab reads and writes them: a read is bounded and says
// why it failed in one line (the system's reason included); a write never
// destroys what was there, since the new text goes to a temporary file
// beside the old one and replaces it only once it is safely on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The input limit when none is given: 1 GiB.
constexpr std::uint64_t HOLVA_ELAB_DEFAULT_MAX_INPUT = std::uint64_t(1) << 30;

// The whole file at path ("-": standard input) into *text. False with *error
// set to one line: "path: " and the system's reason, "path: is a folder",
// "path: not a regular file" (a device, a socket), or "path: larger than the
// input limit of N bytes". A pipe is read up to the limit.
bool holva_elab_read_file(const std::string& path, std::uint64_t max_bytes, std::string* text, std::string* error);

// True when both names lead to one existing file (links and relative names
// seen through), or, where one does not exist yet, to one place in one
// folder.
bool holva_elab_same_file(const std::string& a, const std::string& b);

// Where a report or a file's bytes go: a stream that remembers the system's
// reason for the first write that failed (a full disk, a closed pipe), so
// the program can end with that reason instead of reporting success.
class HOLVA_ELAB_WRITER
{
public:
    explicit HOLVA_ELAB_WRITER(std::FILE* stream = nullptr) : m_stream(stream) {}

    void write(const char* data, size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    // Pushes what is buffered out; false when anything written failed.
    bool flush();
    // The system's error number of the first failure; 0 when none.
    int error() const { return m_error; }
    // Whether anything was written.
    bool started() const { return m_started; }
    std::FILE* stream() const { return m_stream; }
    void set_stream(std::FILE* stream) { m_stream = stream; }

private:
    std::FILE* m_stream;
    int m_error = 0;
    bool m_started = false;
};

// A file being written: text goes to a temporary file in the same folder,
// and commit() flushes it to the disk and renames it over path. Until then,
// and whatever fails, the file at path stays as it was; a file never
// committed is removed. A device or a pipe (/dev/null, a FIFO) holds nothing
// to keep and cannot be renamed over: it is written to directly.
class HOLVA_ELAB_ATOMIC_FILE
{
public:
    HOLVA_ELAB_ATOMIC_FILE() = default;
    ~HOLVA_ELAB_ATOMIC_FILE();
    HOLVA_ELAB_ATOMIC_FILE(const HOLVA_ELAB_ATOMIC_FILE&) = delete;
    HOLVA_ELAB_ATOMIC_FILE& operator=(const HOLVA_ELAB_ATOMIC_FILE&) = delete;

    // False with *error when the temporary file cannot be made.
    bool open(const std::string& path, std::string* error);
    HOLVA_ELAB_WRITER& output() { return m_output; }
    // False with *error when anything written failed or cannot be made
    // lasting; the temporary file is then removed.
    bool commit(std::string* error);

private:
    void discard();

    std::string m_path;
    std::string m_temporary;  // empty when writing to a device directly
    HOLVA_ELAB_WRITER m_output;
};
