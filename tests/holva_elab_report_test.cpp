// holva-elab as a tool people run every day: its front-end options, its
// reports for people (text, HTML in a real browser) and for scripts (JSON,
// valid against the schema in schema/), and output that is never a failure
// reported as success.
#include "holva_elab_program_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

using RUN = HOLVA_ELAB_RUN;

class ELAB_REPORT_TEST : public HOLVA_ELAB_PROGRAM_FIXTURE
{
protected:
    // Every document must keep the report's schema.
    void expect_valid(const std::vector<std::string>& documents)
    {
        std::string command = "/usr/bin/python3 " + std::string(HOLVA_TESTS_DIR) + "/validate_report.py " +
                              HOLVA_SCHEMA_DIR + "/holva-elab-report.schema.json";
        for (const std::string& document : documents)
            command += " '" + document + "'";
        RUN validation = run_command(command);
        EXPECT_EQ(validation.status, 0) << validation.out << validation.err;
    }

    static std::string examples()
    {
        std::string folder = HOLVA_EXAMPLES_DIR;
        return folder + "/top.v " + folder + "/counter.v " + folder + "/fifo.v " + folder + "/traffic_fsm.v";
    }
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(ELAB_REPORT_TEST, FrontEndOptions)
{
    RUN version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("holva-elab [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;

    // A file list with comments, an include folder and a definition; --opt=value.
    mkdir((m_dir + "/include").c_str(), 0755);
    write("include/widths.vh", "`define NARROW 3\n");
    std::string source = write("lanes.v", "`include \"widths.vh\"\n"
                                          "module top (input [`WIDTH-1:0] a, input [`NARROW-1:0] b);\n"
                                          "  wire logic = a[0];  // a Verilog-2001 net named like a SystemVerilog type\n"
                                          "endmodule\n");
    std::string list = write("design.f", "# the design\n"
                                         "-I " + m_dir + "/include\n"
                                         "-DWIDTH=6   # six bits\n"
                                         "\n" + source + "\n");
    RUN listed = run("--report=text -f " + list);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(contains(listed.out, "port input a[5:0]")) << listed.out;
    EXPECT_TRUE(contains(listed.out, "port input b[2:0]")) << listed.out;
    // .v is Verilog unless --sv says otherwise: then "logic" is a keyword.
    RUN as_systemverilog = run("--sv -f " + list);
    EXPECT_EQ(as_systemverilog.status, 2);
    EXPECT_TRUE(contains(as_systemverilog.err, "holva-elab: error: yosys: ")) << as_systemverilog.err;

    write("loop.f", "-f " + m_dir + "/loop.f\n");
    RUN loop = run("-f " + m_dir + "/loop.f");
    EXPECT_EQ(loop.status, 2);
    EXPECT_TRUE(contains(loop.err, "more than 64 file lists")) << loop.err;
    EXPECT_EQ(run("--read-option formal " + source).status, 2) << "a read option starts with a dash";
    // Options of read_verilog reach it: -formal makes "assert" a statement.
    std::string formal = write("formal.v", "module top (input a, output b);\n  assign b = a;\n"
                                           "  always @* assert (b == a);\nendmodule\n");
    EXPECT_EQ(run(formal).status, 2);
    RUN with_formal = run("--read-option=-formal " + formal);
    EXPECT_EQ(with_formal.status, 0) << with_formal.err;
}

// The settings are part of the report; an unknown name is a warning naming
// the nearest parameter, and a value is typed the same on both flows.
TEST_F(ELAB_REPORT_TEST, SettingsAreReported)
{
    std::string source = write("top.v", "module top #(parameter COUNT = 3) (input [COUNT-1:0] a);\n"
                                        "  wire [COUNT-1:0] b = a;\nendmodule\n");
    for (const char* flow : {"hdb", "ddm"}) {
        SCOPED_TRACE(flow);
        RUN result = run(std::string("--flow ") + flow + " --set COUNT=5 --set CUONT=6 --set STEP=-2 "
                                                         "--set MAX_FANOUT=12 " + source);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(contains(result.out, "setting COUNT = 5  [top parameter, PARAMETER_SIGNED_DECIMAL, --set #1]\n"
                                         "setting CUONT = 6  [project parameter, PARAMETER_SIGNED_DECIMAL, --set #2]\n"
                                         "setting STEP = -2  [project parameter, PARAMETER_SIGNED_DECIMAL, --set #3]\n"
                                         "setting MAX_FANOUT = 12  [global assignment, --set #4]\n"))
            << result.out;
        EXPECT_TRUE(contains(result.out, "warning: --set CUONT: the top \"top\" has no parameter \"CUONT\" (did you "
                                         "mean \"COUNT\"?) -- the value is kept as a project parameter [272005]"))
            << result.out;
    }
}

TEST_F(ELAB_REPORT_TEST, YosysWarningsAreTheReportsWarnings)
{
    std::string source = write("tri.v", "module top (input a, input e, output y);\n  assign y = e ? a : 1'bz;\nendmodule\n");
    RUN result = run("--quiet " + source);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, source + ":2: warning: Yosys: Yosys has only limited support for tri-state logic "
                                              "at the moment. [272004]"))
        << result.out;
    EXPECT_TRUE(contains(result.out, "1 warning")) << result.out;
}

// Names and values are printed as escapes in the text report, so a line
// stays a line and nothing reaches the terminal as a command; the JSON
// report keeps them exact.
TEST_F(ELAB_REPORT_TEST, NamesAndValuesAreEscaped)
{
    // \302\233 is U+009B, the C1 control some terminals obey as ESC [.
    std::string source = write("esc.v", "module top #(parameter S = \"red\\033[31m\\nnext\",\n"
                                        "  parameter C = \"\\302\\2332J\\302\\240\xC3\xA9\") (input a);\n"
                                        "  wire b = a;\nendmodule\n");
    RUN text = run(source);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(contains(text.out, "parameter S = red\\x1B[31m\\x0Anext  [PARAMETER_STRING, default]")) << text.out;
    EXPECT_TRUE(contains(text.out, "parameter C = \\xC2\\x9B2J\xC2\xA0\xC3\xA9  [PARAMETER_STRING, default]"))
        << "a C1 control is escaped, other characters are kept: " << text.out;
    EXPECT_FALSE(contains(text.out, "\x1b")) << "no escape character reaches the terminal";
    EXPECT_FALSE(contains(text.out, "\xC2\x9B"));
    RUN json = run("--report json " + source);
    nlohmann::json report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["instances"][0]["parameters"][0]["value"], "red\x1b[31m\nnext");
}

TEST_F(ELAB_REPORT_TEST, ReportsForScriptsKeepTheSchema)
{
    std::vector<std::string> documents;
    auto report = [&](const std::string& name, const std::string& arguments, int status) {
        RUN result = run("--report json " + arguments);
        EXPECT_EQ(result.status, status) << name << ": " << result.err;
        documents.push_back(write(name + ".json", result.out));
        return nlohmann::json::parse(result.out);
    };
    nlohmann::json example = report("example", examples(), 1);
    EXPECT_EQ(example["format"], "holva-elab-report");
    EXPECT_EQ(example["version"], 1);
    EXPECT_FALSE(example["summary"].contains("seconds")) << "two runs give the same report";
    EXPECT_EQ(example["instances"][1]["parameters"][0]["origin"],
              nlohmann::json({{"kind", "override"}, {"file", std::string(HOLVA_EXAMPLES_DIR) + "/top.v"},
                              {"line", 17}, {"column", 9}}));
    EXPECT_EQ(example["port_lists"][example["instances"][1]["port_list"].get<size_t>()][3]["msb"], 15);
    // Yosys's warnings come first, then the walk's: u_fifo's attribute made
    // a message, which is listed under u_fifo.
    size_t bad_name = 0;
    while (bad_name < example["messages"].size() &&
           example["messages"][bad_name]["identifier"] != "EHOLVA_INVALID_ATTR_NAME")
        ++bad_name;
    ASSERT_LT(bad_name, example["messages"].size());
    EXPECT_EQ(example["messages"][0]["identifier"], "WHOLVA_ELAB_YOSYS_WARNING");
    EXPECT_TRUE(example["messages"][bad_name]["excerpt"].get<std::string>().find("MAX_FANOT") != std::string::npos);
    EXPECT_EQ(example["instances"][2]["name"], "u_fifo");
    EXPECT_EQ(example["instances"][2]["parent"], 0);
    EXPECT_FALSE(example["instances"][0].contains("parent"));
    EXPECT_EQ(example["instances"][2]["messages"], nlohmann::json::array({bad_name}));

    std::string reference = HOLVA_REFERENCE_DIR;
    report("kinds", "--timing --set MAX_FANOUT=12 " + reference + "/kinds.v", 1);
    report("generate", "--flow ddm --set COUNT=2 --top gen_top " + reference + "/generate.v", 0);
    // Input that cannot be elaborated: one line on standard error, and an
    // error document for the script.
    nlohmann::json error = report("error", m_dir + "/missing.json", 2);
    EXPECT_EQ(error["error"]["message"], m_dir + "/missing.json: No such file or directory");
    report("bad_option", "--flow xdb " + examples(), 2);
    expect_valid(documents);
}

// Writing the report is part of the run: a report that cannot be written
// is a failure with the system's reason, and -o leaves an existing file whole.
TEST_F(ELAB_REPORT_TEST, AReportThatCannotBeWrittenIsAFailure)
{
    std::string netlist = write("d.json", "{\"modules\": {\"top\": {}}}");
    RUN full = run(netlist + " > /dev/full");
    EXPECT_EQ(full.status, 2);
    EXPECT_TRUE(contains(full.err, "holva-elab: error: standard output: No space left on device")) << full.err;

    std::string kept = write("kept.txt", "an earlier report");
    RUN failed = run("-o " + kept + " " + m_dir + "/missing.json");
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(read(kept), "an earlier report");
    EXPECT_EQ(run("-o " + kept + " " + netlist).status, 0);
    EXPECT_TRUE(contains(read(kept), "1 instance")) << read(kept);
    struct stat status;
    EXPECT_EQ(stat((m_dir + "/report").c_str(), &status), -1);
}

// The HTML view in a real browser: the page's own script has run, every
// instance is there, a collapse and a search work, and a message shows its
// source line under the instance it is about.
TEST_F(ELAB_REPORT_TEST, TheHtmlViewInABrowser)
{
    if (access("/usr/bin/chromium", X_OK) != 0)
        GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it): the HTML view is not tested";
    std::string page = m_dir + "/report.html";
    RUN made = run("--report html -o " + page + " " + examples());
    ASSERT_EQ(made.status, 1) << made.err;
    auto dom = [&](const std::string& hash) {
        RUN browser = run_command("timeout 120 /usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-quic "
                                  "--no-first-run --disable-background-networking --disable-component-update "
                                  "--disable-sync --user-data-dir=" + m_dir + "/profile --dump-dom 'file://" + page +
                                  hash + "'");
        EXPECT_EQ(browser.status, 0) << browser.err;
        return browser.out;
    };
    std::string loaded = dom("");
    EXPECT_TRUE(contains(loaded, "data-ready=\"yes\"")) << "the page's script ran";
    std::regex instance("<details class=\"instance\"[^>]*id=\"i([0-9]+)\"");
    EXPECT_EQ(std::distance(std::sregex_iterator(loaded.begin(), loaded.end(), instance), std::sregex_iterator()), 4);
    // u_fifo (i2) shows its message with the source line and the caret in place.
    size_t fifo = loaded.find("id=\"i2\"");
    size_t next = loaded.find("id=\"i3\"");
    ASSERT_NE(fifo, std::string::npos);
    std::string under_fifo = loaded.substr(fifo, next - fifo);
    EXPECT_TRUE(contains(under_fifo, "class=\"excerpt\"")) << under_fifo;
    EXPECT_TRUE(contains(under_fifo, "-name MAX_FANOT 4")) << under_fifo;
    EXPECT_TRUE(contains(under_fifo, "badge error")) << under_fifo;

    std::string collapsed = dom("#collapse=i1");
    EXPECT_TRUE(std::regex_search(collapsed, std::regex("<details class=\"instance\" id=\"i1\""))) << "closed";
    EXPECT_TRUE(std::regex_search(collapsed, std::regex("<details class=\"instance\" open=\"\" id=\"i2\"")));

    std::string searched = dom("#search=fifo");
    EXPECT_TRUE(std::regex_search(searched, std::regex("class=\"instance match\"[^>]*id=\"i2\""))) << "found";
    EXPECT_TRUE(std::regex_search(searched, std::regex("class=\"instance hidden\"[^>]*id=\"i1\""))) << "hidden";
    EXPECT_TRUE(std::regex_search(searched, std::regex("class=\"instance\" open=\"\" id=\"i0\""))) << "its parent stays";
}

}  // namespace
