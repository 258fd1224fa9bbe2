#include "holva_elab_yosys.h"
#include "holva_elab_netlist.h"

#include "holva_host/str.h"

#include <spawn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace {

bool ends_with_any_case(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && str_case_equal(text.substr(text.size() - suffix.size()), suffix);
}

// What the program wrote to path; empty when it wrote nothing there.
std::string read_file(const std::string& path)
{
    std::string text;
    std::string ignored;
    holva_elab_read_file(path, &text, &ignored);
    return text;
}

// A folder only this process uses. The program's script names the output
// file, so the folder's path must hold nothing the script language reads
// as syntax: TMPDIR is used only when it is plain.
class PRIVATE_FOLDER
{
public:
    PRIVATE_FOLDER()
    {
        const char* tmpdir = std::getenv("TMPDIR");
        std::string base = tmpdir && *tmpdir && std::strpbrk(tmpdir, " \t\n;\"'#!$\\") == nullptr ? tmpdir : "/tmp";
        std::string pattern = base + "/holva-elab-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr)
            m_path = pattern;
    }
    ~PRIVATE_FOLDER()
    {
        if (m_path.empty())
            return;
        for (const char* name : {"/design.json", "/yosys.log", "/arguments"})
            std::remove((m_path + name).c_str());
        rmdir(m_path.c_str());
    }
    PRIVATE_FOLDER(const PRIVATE_FOLDER&) = delete;
    PRIVATE_FOLDER& operator=(const PRIVATE_FOLDER&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The last lines the program wrote, for an error message.
std::string tail_of(const std::string& log)
{
    std::istringstream lines(log);
    std::string line, kept;
    while (std::getline(lines, line))
        if (line.find("ERROR") != std::string::npos || line.find("rror:") != std::string::npos)
            kept += (kept.empty() ? "" : "\n") + line;
    return kept.empty() ? log.substr(log.size() > 2000 ? log.size() - 2000 : 0) : kept;
}

}  // namespace

bool holva_elab_is_verilog_source(const std::string& path)
{
    return ends_with_any_case(path, ".v") || ends_with_any_case(path, ".sv");
}

std::string holva_elab_plugin_path()
{
    std::vector<std::string> candidates;
    if (const char* given = std::getenv("HOLVA_YOSYS_PLUGIN"))
        candidates.push_back(given);
    char self[4096];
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

bool holva_elab_run_yosys(const std::vector<std::string>& sources, const HOLVA_ELAB_OPTIONS& options,
                          std::string* json, std::string* error)
{
    const std::string plugin = holva_elab_plugin_path();
    if (plugin.empty()) {
        *error = "the holva Yosys plugin (holva.so) is not installed beside holva-elab; set HOLVA_YOSYS_PLUGIN to it";
        return false;
    }
    PRIVATE_FOLDER folder;
    if (folder.path().empty()) {
        *error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return false;
    }
    const std::string output = folder.path() + "/design.json";
    const std::string log = folder.path() + "/yosys.log";
    const std::string argument_file = folder.path() + "/arguments";
    // What the user wrote goes to the pass in a file, NUL after each entry.
    std::string pass_arguments;
    auto add = [&pass_arguments](const std::string& text) { pass_arguments += text + '\0'; };
    add("-write");
    add(output);
    if (!options.top.empty()) {
        add("-top");
        add(options.top);
    }
    for (const auto& setting : options.settings) {
        add("-set");
        add(setting.first + "=" + setting.second);
    }
    {
        std::FILE* file = std::fopen(argument_file.c_str(), "wb");
        bool written = file != nullptr &&
                       std::fwrite(pass_arguments.data(), 1, pass_arguments.size(), file) == pass_arguments.size();
        if (file == nullptr || std::fclose(file) != 0 || !written) {
            *error = argument_file + ": " + std::strerror(errno);
            return false;
        }
    }
    // Sources are arguments of their own: their names are never read as
    // script text, whatever characters they hold.
    std::vector<std::string> arguments = {"yosys", "-q", "-l", log, "-m", plugin, "-f", "verilog -sv", "-p",
                                          "holva_elab -args " + argument_file};
    for (const std::string& source : sources)
        arguments.push_back(!source.empty() && source[0] == '-' ? "./" + source : source);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Yosys runs in this program's environment; a sanitizer build adds its
    // runtimes, which its plugin needs.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "LD_PRELOAD=", 11) != 0 || std::strlen(HOLVA_YOSYS_PRELOAD) == 0)
            environment.emplace_back(*entry);
    if (std::strlen(HOLVA_YOSYS_PRELOAD) != 0)
        environment.push_back(std::string("LD_PRELOAD=") + HOLVA_YOSYS_PRELOAD);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    pid_t child = 0;
    int spawned = posix_spawnp(&child, "yosys", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        *error = spawned == ENOENT ? "yosys is not installed (on Debian: apt-get install yosys)"
                                   : std::string("cannot run yosys: ") + std::strerror(spawned);
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = "yosys could not elaborate the sources:\n" + tail_of(read_file(log));
        return false;
    }
    *json = read_file(output);
    if (json->empty()) {
        *error = "yosys wrote no netlist";
        return false;
    }
    return true;
}
