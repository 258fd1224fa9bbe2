/*
 * Reads whole input files under a byte limit and writes outputs so that an existing file is
 * replaced only by a complete, synced copy. holva_elab_read_file checks the kind and size of what
 * it opens and keeps checking the limit while reading, since pipes and growing files give no size
 * up front. HOLVA_ELAB_WRITER records the first write or flush error and drops writing after it.
 * HOLVA_ELAB_ATOMIC_FILE pairs a writer with a temporary file: open(), writes through output(),
 * then commit(), with discard() removing the temporary on any failure or on destruction.
 */
#include "holva_elab_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// reason("in.json", ENOENT) gives "in.json: " followed by the system's text for that error.
std::string reason(const std::string& path, int error)
{
    return path + ": " + std::strerror(error);
}

std::string too_large(const std::string& path, std::uint64_t max_bytes)
{
    return path + ": larger than the input limit of " + std::to_string(max_bytes) + " bytes (see --max-input)";
}

}  // namespace

bool holva_elab_read_file(const std::string& path, std::uint64_t max_bytes, std::string* text, std::string* error)
{
    text->clear();
    const bool standard_input = path == "-";
    const std::string name = standard_input ? "standard input" : path;
    // Standard input is used as is and never closed; O_CLOEXEC keeps the descriptor from passing
    // to child processes.
    int descriptor = standard_input ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        *error = reason(name, errno);
        return false;
    }
    struct stat status;
    bool ok = fstat(descriptor, &status) == 0;
    if (!ok) {
        *error = reason(name, errno);
    } else if (S_ISDIR(status.st_mode)) {
        *error = name + ": is a folder";
        ok = false;
    } else if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
        *error = name + ": not a regular file";
        // Character devices, such as a terminal on standard input, sockets and block devices end
        // here.
        ok = false;
    } else if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) > max_bytes) {
        *error = too_large(name, max_bytes);
        // Only regular files have a size before reading: with max_bytes 10, a 10-byte file passes
        // and an 11-byte one fails here unread.
        ok = false;
    }
    if (ok && S_ISREG(status.st_mode))
        text->reserve(static_cast<size_t>(status.st_size));
    // 64 KiB per read; the loop never runs when a check above failed.
    char buffer[1 << 16];
    while (ok) {
        ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        // A read interrupted by a signal is retried instead of failing.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = reason(name, errno);
            ok = false;
        } else if (got == 0) {
            break;
        } else if (text->size() + static_cast<size_t>(got) > max_bytes) {
            *error = too_large(name, max_bytes);  // a file that grew, or a pipe
            ok = false;
        } else {
            // The limit is checked before appending, so the text never exceeds max_bytes, even for
            // a pipe.
            text->append(buffer, static_cast<size_t>(got));
        }
    }
    if (!standard_input)
        ::close(descriptor);
    if (!ok) {
        // On failure the caller gets an empty text, and shrink_to_fit asks to give back what was
        // reserved or read.
        text->clear();
        text->shrink_to_fit();
    }
    return ok;
}

namespace {

// Where a path leads, for a file that need not exist yet: its folder
// resolved (links, "..", "."), then its own name.
std::string resolved_place(const std::string& path)
{
    // "out/a.v" splits into folder "out" and name "a.v"; a bare "a.v" uses "."; "/a.v" uses "/".
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // realpath allocates its result with malloc, hence the free below; if the folder cannot be
    // resolved the path is compared as given.
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string place = std::string(resolved) + "/" + name;
    std::free(resolved);
    return place;
}

}  // namespace

bool holva_elab_same_file(const std::string& a, const std::string& b)
{
    // Identical text needs no system call; two existing names match on device and inode, which
    // sees through hard links as well as symbolic ones.
    if (a == b)
        return true;
    struct stat first, second;
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // Reached when either name does not exist, so an output not made yet can still be found to be
    // the input's place.
    return resolved_place(a) == resolved_place(b);
}

void HOLVA_ELAB_WRITER::write(const char* data, size_t size)
{
    // Errors are sticky: after the first failure, or without a stream, writes are dropped and
    // m_started stays as it was.
    if (m_error != 0 || m_stream == nullptr || size == 0)
        return;
    m_started = true;
    // errno is cleared so a short write that sets no error is reported as EIO rather than a stale
    // code.
    errno = 0;
    if (std::fwrite(data, 1, size, m_stream) != size)
        m_error = errno != 0 ? errno : EIO;
}

bool HOLVA_ELAB_WRITER::flush()
{
    if (m_error == 0 && m_stream != nullptr) {
        errno = 0;
        // ferror also catches an earlier failed buffered write that fflush alone may not report.
        if (std::fflush(m_stream) != 0 || std::ferror(m_stream))
            m_error = errno != 0 ? errno : EIO;
    }
    return m_error == 0;
}

HOLVA_ELAB_ATOMIC_FILE::~HOLVA_ELAB_ATOMIC_FILE()
{
    discard();
}

bool HOLVA_ELAB_ATOMIC_FILE::open(const std::string& path, std::string* error)
{
    // A second open() drops whatever an earlier one left uncommitted.
    discard();
    if (path.empty()) {
        *error = "no file name given";
        return false;
    }
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        *error = path + ": is a folder";
        return false;
    }
    // Devices and FIFOs are written directly, with no temporary, so commit() skips fsync and
    // rename for them.
    if (stat(path.c_str(), &status) == 0 && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
        m_output = HOLVA_ELAB_WRITER(std::fopen(path.c_str(), "wb"));
        if (m_output.stream() == nullptr) {
            *error = reason(path, errno);
            return false;
        }
        m_path = path;
        return true;
    }
    // Sockets, block devices and other kinds end here.
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        *error = path + ": not a regular file";
        return false;
    }
    // Beside the file, so the rename stays within one file system.
    m_temporary = path + ".tmp-XXXXXX";
    // mkstemp replaces the six X's in place, which is why the string's own buffer is passed.
    int descriptor = mkstemp(&m_temporary[0]);
    if (descriptor < 0) {
        *error = reason(path, errno);
        m_temporary.clear();
        return false;
    }
    // The new file takes the old one's permissions, or those a new file
    // would have had.
    mode_t mode = 0;
    if (stat(path.c_str(), &status) == 0) {
        // Permission bits, set-id and sticky bits included, are kept from the old file.
        mode = status.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to 0 and put straight back; with a
        // mask of 022 a new file gets 0644.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(descriptor, mode);
    m_output = HOLVA_ELAB_WRITER(fdopen(descriptor, "wb"));
    if (m_output.stream() == nullptr) {
        *error = reason(path, errno);
        ::close(descriptor);
        discard();
        return false;
    }
    m_path = path;
    return true;
}

bool HOLVA_ELAB_ATOMIC_FILE::commit(std::string* error)
{
    std::FILE* stream = m_output.stream();
    if (stream == nullptr) {
        *error = m_path + ": not open";
        return false;
    }
    bool ok = m_output.flush();
    int failure = m_output.error();
    const bool direct = m_temporary.empty();
    // Only a temporary is synced, before the rename, so the new name points at data already on
    // disk.
    if (ok && !direct && fsync(fileno(stream)) != 0) {
        ok = false;
        failure = errno;
    }
    // The stream is always closed; a close failure counts only when nothing failed before, so the
    // first reason is the one reported.
    if (std::fclose(stream) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    m_output.set_stream(nullptr);
    // The rename replaces the old file in one step; until then path still holds the old contents.
    if (ok && !direct && std::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        *error = reason(m_path, failure);
        discard();
        return false;
    }
    // Cleared so the destructor's discard() does not try to remove the name the temporary had.
    m_temporary.clear();
    return true;
}

void HOLVA_ELAB_ATOMIC_FILE::discard()
{
    if (m_output.stream() != nullptr) {
        std::fclose(m_output.stream());
        m_output.set_stream(nullptr);
    }
    if (!m_temporary.empty()) {
        std::remove(m_temporary.c_str());
        m_temporary.clear();
    }
}
