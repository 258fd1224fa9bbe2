// Fixtures for tests that need a scratch folder of their own with files
// written into it, and for tests that run the built holva-elab (or Yosys) as
// a user would: commands run through the shell with their output and status
// kept.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

struct HOLVA_ELAB_RUN
{
    int status;       // the exit status; 128 + the signal for a process killed by one
    std::string out;  // standard output
    std::string err;  // standard error
};

class HOLVA_SCRATCH_FOLDER_FIXTURE : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "holva_elab_XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    // name in the scratch folder, holding text; its path.
    std::string write(const std::string& name, const std::string& text) const
    {
        std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string m_dir;
};

class HOLVA_ELAB_PROGRAM_FIXTURE : public HOLVA_SCRATCH_FOLDER_FIXTURE
{
protected:
    // A shell command line (environment assignments or a pipe may stand
    // before it).
    HOLVA_ELAB_RUN run_command(const std::string& line) const
    {
        const std::string err_path = m_dir + "/stderr.txt";
        HOLVA_ELAB_RUN result{-1, "", ""};
        FILE* pipe = popen((line + " 2>" + err_path).c_str(), "r");
        if (pipe == nullptr)
            return result;
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            result.out.append(buffer, n);
        int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.err = read(err_path);
        return result;
    }
    // holva-elab with arguments (shell words), after what stands before it.
    HOLVA_ELAB_RUN run(const std::string& arguments, const std::string& before = "") const
    {
        return run_command(before + " " + HOLVA_ELAB_PATH + " " + arguments);
    }
};
