/*
 * Runs Yosys as a child process to elaborate the user's Verilog or SystemVerilog sources through
 * the holva plugin, and returns the JSON the plugin writes. holva_elab_run_yosys finds the plugin,
 * makes a private temporary folder, writes the user's options and sources there as a NUL-separated
 * argument file, and spawns yosys with a log file and its standard streams on /dev/null. On
 * failure it cuts the log down to one line and puts the user's source names back in place of any
 * link names. The folder and every file registered with it are removed when the run returns.
 */
#include "holva_elab_yosys.h"

#include "holva_elab_files.h"

#include "holva_host/str.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

// The process environment; it is copied into yosys's own, since posix_spawnp is given an explicit
// envp.
extern char** environ;

namespace {

bool ends_with_any_case(const std::string& text, const std::string& suffix)
{
    // Only the tail is compared, ignoring case, so "TOP.SV" counts as .sv; text shorter than the
    // suffix never matches.
    return text.size() >= suffix.size() && str_case_equal(text.substr(text.size() - suffix.size()), suffix);
}

// A folder only this run uses, removed with everything in it. Its path goes
// into Yosys's script text (the pass's argument file), so it must hold
// nothing the script language reads as syntax: TMPDIR is used only when it
// is plain.
class PRIVATE_FOLDER
{
public:
    PRIVATE_FOLDER()
    {
        const char* tmpdir = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp, and so does one that holds a blank, quote,
        // semicolon, or escape or glob character.
        std::string base = tmpdir && *tmpdir && std::strpbrk(tmpdir, " \t\n;\"'#!$\\*?[]{}") == nullptr ? tmpdir : "/tmp";
        std::string pattern = base + "/holva-elab-XXXXXX";
        // mkdtemp fills in the XXXXXX in place; when it fails, m_path stays empty, and the caller
        // checks for that before using the folder.
        if (mkdtemp(&pattern[0]) != nullptr)
            m_path = pattern;
    }
    ~PRIVATE_FOLDER()
    {
        // Files go first because rmdir removes only an empty folder; removing a registered file
        // that was never created simply does nothing.
        for (const std::string& file : m_files)
            std::remove(file.c_str());
        if (!m_path.empty())
            rmdir(m_path.c_str());
    }
    // Copying is deleted so that only one object ever removes the folder.
    PRIVATE_FOLDER(const PRIVATE_FOLDER&) = delete;
    PRIVATE_FOLDER& operator=(const PRIVATE_FOLDER&) = delete;

    const std::string& path() const { return m_path; }
    // A file of the folder, removed with it.
    std::string file(const std::string& name)
    {
        // The name is registered before the file exists, so the destructor removes it whether or
        // not it ever gets created.
        m_files.push_back(m_path + "/" + name);
        return m_files.back();
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

// Yosys expands glob patterns in source names ("x[1].v" would read x1.v):
// such a source is read through a link with a plain name.
bool has_glob_characters(const std::string& name)
{
    return name.find_first_of("*?[]{}") != std::string::npos;
}

std::string absolute(const std::string& path)
{
    // Relative paths get the current folder as a prefix, so a link in the temporary folder still
    // reaches the source; if getcwd fails, the path is returned as given.
    if (!path.empty() && path[0] == '/')
        return path;
    char folder[4096];
    return getcwd(folder, sizeof folder) != nullptr ? std::string(folder) + "/" + path : path;
}

std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    // "/a.v" gives "/", "src/a.v" gives "src" and "a.v" gives ".".
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

bool write_whole(const std::string& path, const std::string& text, std::string* error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A short write fails, and fclose is still checked, since buffered data can fail on close.
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Why Yosys stopped, in one line: its first error, else its last words.
std::string failure_of(const std::string& log, int status)
{
    // A death by signal is reported before the log is read, because the log may be cut short.
    if (WIFSIGNALED(status))
        return std::string("yosys was stopped by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    size_t error = log.find("ERROR: ");
    std::string line;
    if (error != std::string::npos) {
        // The error's line, its position ("file:2: ") kept.
        size_t start = log.rfind('\n', error);
        start = start == std::string::npos ? 0 : start + 1;
        // "x.v:2: ERROR: bad" keeps "x.v:2: " and the text after the 7-character marker up to the
        // newline, giving "x.v:2: bad"; with no newline after it, the rest of the log is taken.
        line = log.substr(start, error - start) + log.substr(error + 7, log.find('\n', error) - error - 7);
    } else {
        // Without an ERROR, the last line that is not blank is taken: end is its last character
        // that is neither newline nor space, and start is the newline before it.
        size_t end = log.find_last_not_of("\n ");
        size_t start = end == std::string::npos ? std::string::npos : log.rfind('\n', end);
        line = end == std::string::npos ? "" : log.substr(start == std::string::npos ? 0 : start + 1, end - start);
    }
    if (line.size() > 400)
        line = line.substr(0, 400) + "...";
    // An empty line falls back to the exit status.
    return "yosys: " + (line.empty() ? "stopped with exit status " + std::to_string(WEXITSTATUS(status)) : line);
}

// Runs yosys with the arguments; false with *error when it cannot run.
bool spawn_yosys(std::vector<std::string> arguments, int* status, std::string* error)
{
    std::vector<char*> argv;
    // argv points into the by-value copy of arguments, which outlives the spawn and is never
    // resized.
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    // Yosys runs in this program's environment; a sanitizer build adds its
    // runtimes, which its plugin needs.
    std::vector<std::string> environment;
    // When HOLVA_YOSYS_PRELOAD is not empty, any inherited LD_PRELOAD is dropped and replaced with
    // it; otherwise the environment passes unchanged.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "LD_PRELOAD=", 11) != 0 || std::strlen(HOLVA_YOSYS_PRELOAD) == 0)
            environment.emplace_back(*entry);
    if (std::strlen(HOLVA_YOSYS_PRELOAD) != 0)
        environment.push_back(std::string("LD_PRELOAD=") + HOLVA_YOSYS_PRELOAD);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // yosys gets -q and -l, so its messages are read from the log file rather than its streams.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawnp searches PATH and reports failure through its return value, not errno.
    int spawned = posix_spawnp(&child, "yosys", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        *error = spawned == ENOENT ? "yosys is not installed (on Debian: apt-get install yosys)"
                                   : std::string("cannot run yosys: ") + std::strerror(spawned);
        return false;
    }
    // Retried when a signal interrupts the wait; status holds the raw wait status, decoded later
    // with WIFEXITED and related macros.
    while (waitpid(child, status, 0) < 0) {
        if (errno != EINTR) {
            *error = std::string("cannot wait for yosys: ") + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

bool holva_elab_is_verilog_source(const std::string& path)
{
    return ends_with_any_case(path, ".v") || ends_with_any_case(path, ".sv");
}

std::string holva_elab_plugin_path()
{
    std::vector<std::string> candidates;
    // Tried in this order: HOLVA_YOSYS_PLUGIN, then a path relative to this program's folder, then
    // the build-tree path; the first regular file found wins.
    if (const char* given = std::getenv("HOLVA_YOSYS_PLUGIN"))
        candidates.push_back(given);
    char self[4096];
    // readlink writes no terminating NUL, so the returned length bounds the string; the folder
    // keeps its trailing slash.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string folder(self, static_cast<size_t>(length));
        folder = folder.substr(0, folder.rfind('/') + 1);
        candidates.push_back(folder + HOLVA_PLUGIN_FROM_PROGRAM);
    }
    candidates.push_back(HOLVA_PLUGIN_IN_BUILD_TREE);
    for (const std::string& candidate : candidates) {
        struct stat status;
        if (!candidate.empty() && stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            return candidate;
    }
    return "";
}

bool holva_elab_run_yosys(const HOLVA_ELAB_ARGUMENTS& arguments, std::string* json,
                          std::vector<std::pair<std::string, std::string>>* renamed, std::string* error)
{
    const std::string plugin = holva_elab_plugin_path();
    if (plugin.empty()) {
        *error = "the holva Yosys plugin (holva.so) is not installed beside holva-elab; set HOLVA_YOSYS_PLUGIN to it";
        return false;
    }
    // Declared before any file is made, so every return below removes the folder and its files.
    PRIVATE_FOLDER folder;
    if (folder.path().empty()) {
        *error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return false;
    }
    const std::string output = folder.file("design.json");
    const std::string log = folder.file("yosys.log");
    const std::string argument_file = folder.file("arguments");
    // What the user wrote goes to the pass in a file, NUL after each entry,
    // and the pass hands it to Yosys's commands as argument vectors.
    std::string pass_arguments;
    // Each entry ends with a NUL, so values holding spaces or quotes need no quoting: -top with
    // cpu becomes "-top\0cpu\0".
    auto add = [&pass_arguments](const std::string& text) { pass_arguments += text + '\0'; };
    add("-write");
    add(output);
    if (!arguments.options.top.empty()) {
        add("-top");
        add(arguments.options.top);
    }
    for (const auto& setting : arguments.options.settings) {
        add("-set");
        add(setting.first + "=" + setting.second);
    }
    for (const HOLVA_ELAB_READ_OPTION& option : arguments.read_options) {
        // -I and -D carry a value; any other read option goes through as a single word after
        // --read-option.
        if (option.first == "-I" || option.first == "-D") {
            add(option.first);
            add(option.second);
        } else {
            add("--read-option");
            add(option.first);
        }
    }
    if (arguments.systemverilog)
        add("-sv");
    for (size_t i = 0; i < arguments.inputs.size(); ++i) {
        const std::string& source = arguments.inputs[i];
        std::string read_as = source;
        // Input 3 named "x[1].v" is read through source3.v, and the pair in renamed lets messages
        // name x[1].v again.
        if (has_glob_characters(source)) {
            std::string original = absolute(source);
            read_as = folder.file("source" + std::to_string(i) + (ends_with_any_case(source, ".sv") ? ".sv" : ".v"));
            if (symlink(original.c_str(), read_as.c_str()) != 0) {
                *error = source + ": " + std::strerror(errno);
                return false;
            }
            // Its includes are found beside the file it stands for.
            add("-I");
            // The folder of the original path, not of the link.
            add(folder_of(original));
            renamed->emplace_back(read_as, source);
        }
        add("-source");
        add(read_as);
    }
    if (!write_whole(argument_file, pass_arguments, error))
        return false;

    int status = 0;
    // Only the argument file's path goes into the script text, which is why the folder path must
    // hold no script syntax.
    if (!spawn_yosys({"yosys", "-q", "-l", log, "-m", plugin, "-p", "holva_elab -args " + argument_file}, &status,
                     error))
        return false;
    std::string log_text, ignored;
    // The log is read up to 16 MiB, and read errors are ignored, since the log only explains a
    // failure.
    holva_elab_read_file(log, 1 << 24, &log_text, &ignored);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = failure_of(log_text, status);
        // Yosys names the links; the user named the sources.
        for (const auto& name : *renamed)
            for (size_t at = error->find(name.first); at != std::string::npos;
                 at = error->find(name.first, at + name.second.size()))
                error->replace(at, name.first.size(), name.second);
        return false;
    }
    // The JSON read is bounded by max_input; its failures land in *error.
    return holva_elab_read_file(output, arguments.max_input, json, error);
}
