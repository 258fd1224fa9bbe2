/*
 * Finds files for the tool: a name is tried as given, then under the project directory, then under
 * each search-path directory in turn. The project directory and the search path are process-wide
 * settings held in function-local statics. Every gen_find_file call is counted, and the count can
 * be read and reset.
 */
#include "holva_host/gen.h"

#include "holva_host/str.h"

#include <sys/stat.h>

namespace {

std::string& project_dir()
{
    static std::string dir;
    return dir;
}

std::vector<std::string>& search_path()
{
    static std::vector<std::string> dirs;
    return dirs;
}

int& find_file_calls()
{
    static int calls = 0;
    return calls;
}

bool file_exists(const std::string& path)
{
    struct stat info;
    // Only regular files count; a directory of that name does not.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

FIO_PATH gen_find_file(const std::string& file_name)
{
    ++find_file_calls();
    FIO_PATH given(file_name);
    // An empty or absolute name, or one present relative to the working directory, is returned
    // unchanged without searching.
    if (file_name.empty() || given.is_absolute() || file_exists(file_name))
        return given;
    std::vector<std::string> dirs;
    if (!project_dir().empty())
        dirs.push_back(project_dir());
    dirs.insert(dirs.end(), search_path().begin(), search_path().end());
    for (const std::string& dir : dirs) {
        FIO_PATH candidate = FIO_PATH(dir).join(file_name);
        if (file_exists(candidate.fullpath()))
            return candidate;
    }
    // When no directory holds the file, the name comes back as given rather than as a failure.
    return given;
}

int gen_find_file_call_count()
{
    return find_file_calls();
}

void gen_reset_find_file_call_count()
{
    find_file_calls() = 0;
}

void gen_set_project_dir(const std::string& dir)
{
    project_dir() = dir;
    // Trailing slashes are stripped, but a lone "/" is kept: "/p//" becomes "/p".
    while (project_dir().size() > 1 && project_dir().back() == '/')
        project_dir().pop_back();
}

const std::string& gen_get_project_dir()
{
    return project_dir();
}

void gen_set_search_path(const std::vector<std::string>& dirs)
{
    search_path() = dirs;
}

std::string gen_get_relative_path_if_starts_with_project_dir(const std::string& path)
{
    const std::string& dir = project_dir();
    // Example with project directory /p: "/p/src/a.v" gives "src/a.v", while "/p2/a.v", "/p/" and
    // "/p" come back unchanged.
    if (dir.empty() || path.size() <= dir.size() + 1)
        return path;
    if (path.compare(0, dir.size(), dir) != 0 || path[dir.size()] != '/')
        return path;
    return path.substr(dir.size() + 1);
}

void gen_tolower(std::string& text)
{
    for (char& c : text)
        c = str_ascii_tolower(c);
}
