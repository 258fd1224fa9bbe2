// The port models holva-elab saves: written while the walk goes on, put in
// place only when complete, and checked field by field when read back.
#include "holva_elab_program_fixture.h"
#include "holva_elab_saved.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class ELAB_SAVED_TEST : public HOLVA_SCRATCH_FOLDER_FIXTURE
{
protected:
    void SetUp() override
    {
        HOLVA_SCRATCH_FOLDER_FIXTURE::SetUp();
        m_path = m_dir + "/models.bin";
    }

    // A model of one 8-bit port of logic with states states.
    static std::unique_ptr<HOLVA_PORT_LIST> model(int states)
    {
        auto ports = std::make_unique<HOLVA_PORT_LIST>(true, true);
        ports->add_port(new HOLVA_PORT("d", HOLVA_PORT_INPUT,
                                       new HOLVA_ARRAY_CONSTRAINT(7, 0, false, new HOLVA_LOGIC_CONSTRAINT(states), true),
                                       true, nullptr));
        return ports;
    }
    // The instance numbered index, named name, under the one numbered
    // parent.
    static HOLVA_ELAB_INSTANCE_RESULT instance(const std::string& name, size_t index,
                                              size_t parent = HOLVA_ELAB_INSTANCE_RESULT::NO_PARENT)
    {
        HOLVA_ELAB_INSTANCE_RESULT result;
        result.name = name;
        result.index = index;
        result.parent = parent;
        return result;
    }
    std::string contents() const { return read(m_path); }
    // The files of the folder, the saved file's temporaries included.
    int files() const
    {
        int count = 0;
        DIR* folder = opendir(m_dir.c_str());
        while (dirent* entry = readdir(folder))
            count += entry->d_name[0] != '.';
        closedir(folder);
        return count;
    }

    std::string m_path;
};

TEST_F(ELAB_SAVED_TEST, ModelsComeBackAsTheyWereStored)
{
    HOLVA_ELAB_MODEL_STORE store(2);
    std::string error;
    ASSERT_TRUE(store.open(m_path, &error)) << error;
    store.set_model(0, model(4));
    store.add_instance(instance("top", 0), 0);
    store.set_model(1, model(9));
    store.add_instance(instance("u1", 1, 0), 1);
    store.add_instance(instance("u2", 2, 0), 1);
    ASSERT_TRUE(store.commit(&error)) << error;
    EXPECT_TRUE(store.check(&error)) << error;
    EXPECT_EQ(files(), 1) << "no temporary file is left";
}

// Any field the store holds that changed is a difference: another file that
// loads, with a logic of 9 states where 4 were elaborated, is refused.
TEST_F(ELAB_SAVED_TEST, EveryFieldIsCompared)
{
    HOLVA_ELAB_MODEL_STORE elaborated(1), other(1);
    std::string error;
    ASSERT_TRUE(elaborated.open(m_path, &error));
    elaborated.set_model(0, model(4));
    elaborated.add_instance(instance("top", 0), 0);
    elaborated.add_instance(instance("u1", 1, 0), 0);
    elaborated.add_instance(instance("u2", 2, 1), 0);
    ASSERT_TRUE(elaborated.commit(&error)) << error;
    ASSERT_TRUE(other.open(m_path, &error));
    other.set_model(0, model(9));
    other.add_instance(instance("top", 0), 0);
    other.add_instance(instance("u1", 1, 0), 0);
    other.add_instance(instance("u2", 2, 1), 0);
    ASSERT_TRUE(other.commit(&error)) << error;
    EXPECT_FALSE(elaborated.check(&error));
    EXPECT_NE(error.find("model 1 (top) differs from the elaborated one"), std::string::npos) << error;
    EXPECT_NE(error.find("9s"), std::string::npos) << error;

    struct CASE
    {
        std::string bytes;
        const char* error;
    } cases[] = {
        {"not models", "not a file of saved port models"},
        {"", "not a file of saved port models"},
        {contents().substr(0, 20), "cut short at model 1"},
        {contents() + "x", "holds more than its models"},
    };
    for (const CASE& c : cases) {
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_FALSE(other.check(&error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    // The same names and models in another hierarchy: u2 beside u1, not
    // under it.
    HOLVA_ELAB_MODEL_STORE flat(1), deep(1);
    ASSERT_TRUE(flat.open(m_path, &error));
    flat.set_model(0, model(4));
    flat.add_instance(instance("top", 0), 0);
    flat.add_instance(instance("u1", 1, 0), 0);
    flat.add_instance(instance("u2", 2, 0), 0);
    ASSERT_TRUE(flat.commit(&error)) << error;
    ASSERT_TRUE(deep.open(m_path, &error));  // never committed: the file stays flat's
    deep.set_model(0, model(4));
    deep.add_instance(instance("top", 0), 0);
    deep.add_instance(instance("u1", 1, 0), 0);
    deep.add_instance(instance("u2", 2, 1), 0);
    EXPECT_FALSE(deep.check(&error));
    EXPECT_NE(error.find("model 3 is of u2 under model 1, not of instance 3"), std::string::npos) << error;
}

// A save that fails on the way (here the file size limit stands in for a
// full disk) leaves the old file whole and no temporary file behind.
TEST_F(ELAB_SAVED_TEST, AFailedSaveKeepsTheOldFile)
{
    std::ofstream(m_path) << "the old file";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{200, 200};
        setrlimit(RLIMIT_FSIZE, &limit);
        HOLVA_ELAB_MODEL_STORE store(1);
        std::string error;
        if (!store.open(m_path, &error))
            _exit(3);
        store.set_model(0, model(4));
        for (int i = 0; i < 100; ++i)
            store.add_instance(instance("u" + std::to_string(i), static_cast<size_t>(i) + 1, 0), 0);
        _exit(store.commit(&error) ? 0 : error.find("File too large") != std::string::npos ? 1 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the commit fails with the system's reason";
    EXPECT_EQ(contents(), "the old file");
    EXPECT_EQ(files(), 1);

    HOLVA_ELAB_MODEL_STORE store(1);
    std::string error;
    EXPECT_FALSE(store.open(m_dir, &error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    EXPECT_FALSE(store.open("", &error));
}

}  // namespace
