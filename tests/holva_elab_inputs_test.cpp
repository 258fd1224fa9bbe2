// holva-elab against hostile and merely large inputs: whatever a file, a
// name or an option holds, the program ends with one clear line and status 2
// (or elaborates), never aborts, never loses a file, and costs in proportion
// to its input.
#include "holva_elab_program_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using RUN = HOLVA_ELAB_RUN;

class ELAB_INPUTS_TEST : public HOLVA_ELAB_PROGRAM_FIXTURE
{
protected:
    // Status 2, nothing on standard output, one line on standard error that
    // says what.
    void expect_refused(const RUN& result, const std::string& reason)
    {
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find("holva-elab: error: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
    }
};

std::string netlist(const std::string& modules)
{
    return "{\"modules\": {" + modules + "}}";
}

TEST_F(ELAB_INPUTS_TEST, WhatIsNoNetlistFileIsRefusedWithTheReason)
{
    std::string folder = m_dir + "/d.json";
    mkdir(folder.c_str(), 0755);
    expect_refused(run(folder), "d.json: is a folder");
    expect_refused(run("/dev/zero.json"), "No such file or directory");
    // A device as the netlist: read from standard input, whose file is one.
    expect_refused(run("- < /dev/zero"), "standard input: not a regular file");
    std::string big = write("big.json", netlist("") + std::string(2000, ' '));
    expect_refused(run("--max-input 1000 " + big), "larger than the input limit of 1000 bytes (see --max-input)");
    // A pipe is read up to the limit, then refused.
    expect_refused(run("--max-input 100000 - ", "head -c 1000000 /dev/zero |"),
                   "standard input: larger than the input limit of 100000 bytes");
    EXPECT_EQ(run("-", "echo '" + netlist("\"top\": {}") + "' |").status, 0);
}

TEST_F(ELAB_INPUTS_TEST, EmptyOptionValuesAreErrors)
{
    std::string design = write("d.json", netlist("\"top\": {}"));
    for (const char* option : {"--save ''", "--family ''", "--top ''", "-o ''", "--top="}) {
        SCOPED_TRACE(option);
        expect_refused(run(std::string(option) + " " + design), "needs a value that is not empty");
    }
    expect_refused(run("--max-pins 0 " + design), "--max-pins takes a count from 1 to 1000000000000000, not 0");
    expect_refused(run("--max-instances lots " + design), "--max-instances takes a count from 1 to");
    // A count near the largest long would overflow the budget's sums.
    expect_refused(run("--max-instances 9223372036854775807 " + design), "--max-instances takes a count from 1 to");
    EXPECT_EQ(run("--max-instances 1000000000000000 --max-pins 1000000000000000 " + design).status, 0);
}

// Nothing written replaces a file read (the netlist, a file list) or
// another file written, however the names are spelled.
TEST_F(ELAB_INPUTS_TEST, OutputsNeverReplaceInputsOrEachOther)
{
    const std::string text = netlist("\"top\": {}");
    std::string design = write("d.json", text);
    std::string list = write("list.txt", design + "\n");
    struct CASE
    {
        std::string arguments;
        std::string reason;
    } cases[] = {
        {"-o " + m_dir + "/same --save " + m_dir + "/./same " + design, "given to both -o and --save"},
        {"-f " + list + " -o " + list, "list.txt: is one of the inputs"},
        {"--save " + m_dir + "/../" + m_dir.substr(m_dir.rfind('/') + 1) + "/d.json " + design, "is one of the inputs"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.arguments);
        expect_refused(run(c.arguments), c.reason);
    }
    EXPECT_EQ(read(design), text);
    EXPECT_EQ(read(list), design + "\n");
    struct stat status;
    EXPECT_NE(stat((m_dir + "/same").c_str(), &status), 0) << "nothing written";
}

// A failure once the JSON report has begun on standard output (here the
// saved models meet the file size limit) adds no second document after it:
// the status and standard error say what failed.
TEST_F(ELAB_INPUTS_TEST, AFailureAfterTheJsonReportBeganAddsNoSecondDocument)
{
    std::string cells;
    for (int i = 0; i < 200; ++i)
        cells += (i ? ", " : "") + std::string("\"u") + std::to_string(i) + "\": {\"type\": \"leaf\"}";
    std::string design =
        write("d.json", netlist("\"top\": {\"cells\": {" + cells + "}}, \"leaf\": {\"ports\": {\"a\": "
                                "{\"direction\": \"input\", \"bits\": [2, 3, 4, 5]}}}"));
    RUN result = run("--report json --save " + m_dir + "/models.bin " + design, "ulimit -f 1; trap '' XFSZ;");
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("models.bin: File too large"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("\"error\""), std::string::npos) << "no second document";
    EXPECT_EQ(result.out.find("{\n\"format\": \"holva-elab-report\""), 0u) << result.out.substr(0, 200);
    EXPECT_EQ(result.out.rfind("\"format\""), result.out.find("\"format\""));
}

// A port whose last bit's index would pass INT_MAX is refused by the
// reader; one just inside is elaborated without overflow.
TEST_F(ELAB_INPUTS_TEST, PortIndicesNearTheLimit)
{
    auto port = [](long offset, int bits) {
        std::string list;
        for (int i = 0; i < bits; ++i)
            list += (i ? ", " : "") + std::to_string(i + 2);
        return "\"top\": {\"ports\": {\"p\": {\"direction\": \"input\", \"offset\": " + std::to_string(offset) +
               ", \"bits\": [" + list + "]}}}";
    };
    expect_refused(run(write("over.json", netlist(port(2147483647, 2)))), "bit indices beyond 32 bits");
    RUN inside = run(write("inside.json", netlist(port(2147483646, 2))));
    EXPECT_EQ(inside.status, 0) << inside.err;
    EXPECT_NE(inside.out.find("port input p[2147483647:2147483646]"), std::string::npos) << inside.out;
}

// The budget bounds the product of what each limit bounds: a small file
// that describes a huge hierarchy, or a few instances of a huge port, is
// refused before any work.
TEST_F(ELAB_INPUTS_TEST, TheBudgetIsCheckedBeforeTheWork)
{
    // Eleven levels of ten instances each: 10^11 instances in a few kilobytes.
    std::string modules;
    for (int level = 0; level < 11; ++level) {
        std::string cells;
        for (int i = 0; i < 10; ++i)
            cells += std::string(i ? ", " : "") + "\"u" + std::to_string(i) + "\": {\"type\": \"m" +
                     std::to_string(level + 1) + "\"}";
        modules += "\"m" + std::to_string(level) + "\": {\"cells\": {" + cells + "}}, ";
    }
    modules += "\"m11\": {}";
    expect_refused(run("--top m0 " + write("wide.json", netlist(modules))),
                   "expands to more than 2000000 instances (see --max-instances)");
    std::string bits;
    for (int i = 0; i < 1000; ++i)
        bits += (i ? ", " : "") + std::to_string(i + 2);
    std::string cells;
    for (int i = 0; i < 100; ++i)
        cells += std::string(i ? ", " : "") + "\"u" + std::to_string(i) + "\": {\"type\": \"leaf\"}";
    std::string pins = netlist("\"leaf\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [" + bits +
                               "]}}}, \"top\": {\"cells\": {" + cells + "}}");
    std::string path = write("pins.json", pins);
    expect_refused(run("--max-pins 50000 --top top " + path),
                   "has more than 50000 boundary pins in all (see --max-pins)");
    EXPECT_EQ(run("--max-pins 100000 --quiet --top top " + path).status, 0);
}

// A bad attribute of any length costs its text once: the message is kept
// once with its count, and quotes a bounded part of it.
TEST_F(ELAB_INPUTS_TEST, ALongBadAttributeIsQuotedInPart)
{
    std::string attribute = "-name " + std::string(100000, 'A') + " ON; -name";
    std::string cells;
    for (int i = 0; i < 50; ++i)
        cells += std::string(i ? ", " : "") + "\"u" + std::to_string(i) + "\": {\"type\": \"leaf\"}";
    std::string path = write("attr.json", netlist("\"leaf\": {\"attributes\": {\"ZELMAR_ATTRIBUTE\": \"" + attribute +
                                                  "\"}}, \"top\": {\"cells\": {" + cells + "}}"));
    RUN result = run("--quiet " + path);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.out.find("more bytes)"), std::string::npos);
    EXPECT_NE(result.out.find("(50 times)"), std::string::npos) << result.out.substr(0, 3000);
    EXPECT_LT(result.out.size(), 20000u);
}

// Yosys reads every name given as a file, however it looks: a source named
// like a glob pattern is that file, not another one the pattern matches.
TEST_F(ELAB_INPUTS_TEST, SourceNamesAreNeverPatterns)
{
    write("x1.v", "module wrong (input a); wire b = a; endmodule\n");
    std::string named = write("x[1].v", "`include \"width.vh\"\nmodule right (input [`W-1:0] a, output t);\n"
                                        "  assign t = a[0] ? 1'bz : 1'b0;\nendmodule\n");
    write("width.vh", "`define W 4\n");
    RUN result = run("'" + named + "'");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("right (right)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("port input a[3:0]"), std::string::npos) << "its include is found beside it";
    // Messages, Yosys's included, and origins name the file as the user did.
    EXPECT_EQ(result.out.find("source0.v"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("x[1].v:3: warning: Yosys: Yosys has only limited support for tri-state logic"),
              std::string::npos)
        << result.out;
    std::string broken = write("y[1].v", "module top (input a);\n  wire b = a +;\nendmodule\n");
    expect_refused(run("'" + broken + "'"), "yosys: " + broken + ":2: syntax error");
}

// A design on which Yosys warns without end carries a bounded number of
// its warnings into the report, and says how many it left out.
TEST_F(ELAB_INPUTS_TEST, YosysWarningsAreBounded)
{
    std::string text = "module top (input a, output [10004:0] t);\n";
    for (int i = 0; i < 10005; ++i)
        text += "  assign t[" + std::to_string(i) + "] = a ? 1'bz : 1'b0;\n";
    RUN result = run("--quiet --no-source " + write("tri.v", text + "endmodule\n"));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("warning: Yosys: 6 more warnings left out [272004]"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("10000 warnings"), std::string::npos);
}

// Yosys failing, or stopped, is one line too.
TEST_F(ELAB_INPUTS_TEST, YosysFailuresAreOneLine)
{
    std::string broken = write("broken.v", "module top (input a);\n  wire b = a +;\nendmodule\n");
    expect_refused(run(broken), "yosys: " + broken + ":2: syntax error");
    // A Yosys that dies of a signal, found first on the path.
    std::string bin = m_dir + "/bin";
    mkdir(bin.c_str(), 0755);
    write("bin/yosys", "#!/bin/sh\nkill -9 $$\n");
    chmod((bin + "/yosys").c_str(), 0755);
    expect_refused(run(write("ok.v", "module top (input a); endmodule\n"), "PATH='" + bin + ":/usr/bin:/bin'"),
                   "yosys was stopped by signal 9 (Killed)");
}

}  // namespace
