// holva-elab end to end: the built program run on small designs, as Verilog
// through yosys and as ready JSON netlists.

#include "holva_elab_program_fixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using RUN = HOLVA_ELAB_RUN;

// Fixture for running the built holva-elab on files written into the test directory; this subclass
// adds only a way to make Yosys write its own elaborated JSON netlist of a Verilog file.
class ELAB_TOOL_TEST : public HOLVA_ELAB_PROGRAM_FIXTURE
{
protected:
    // Yosys's own elaboration of source, written as the JSON netlist json.
    RUN yosys_hierarchy_json(const std::string& source, const std::string& json) const
    {
        // The whole script goes to Yosys as one single-quoted -p argument with source and json
        // spliced in as they are, and hierarchy -top top fixes the top module's name, so every
        // design passed here must call its top module top.
        return run_command("yosys -q -p 'read_verilog " + source + "; hierarchy -top top; write_json " + json + "'");
    }
};

// Plain substring test; an empty part is always found, because find("") returns 0.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A design with overrides and defaults of several widths, a string
// parameter, and attributes with good and bad statements.
const char* const DESIGN = R"(
(* ZELMAR_ATTRIBUTE = "-name MAX_FANOUT 16" *)
module leaf #(
    parameter WIDTH = 8,
    parameter [63:0] MASK = 64'hFFFF_FFFF_FFFF_FFFF,
    parameter [127:0] WIDE = 128'h1,
    parameter NAME = "leaf"
) (input wire clk, input wire [WIDTH-1:0] d, output reg [WIDTH-1:0] q);
    always @(posedge clk) q <= d & MASK[WIDTH-1:0];
endmodule

module top (input wire clk, input wire [7:0] d, output wire [7:0] q1, output wire [7:0] q2);
    (* zelmar_attribute = "-name PRESERVE_REGISTER ON -to q" *)
    leaf #(.MASK(64'h8000_0000_0000_0001), .WIDE(128'hFFFF_FFFF_FFFF_FFFF_FFFF_FFFF_FFFF_FFFF), .NAME("first"))
        u1 (.clk(clk), .d(d), .q(q1));
    (* zelmar_attribute = "-name NO_SUCH_ASSIGNMENT 3" *)
    leaf u2 (.clk(clk), .d(d), .q(q2));
endmodule
)";

// The same Verilog file is elaborated on both flows, and every expectation is checked once per
// flow. Exit status 1 comes from the single illegal assignment name in u2's attribute. The design
// still elaborates fully and reports all of its instances.
TEST_F(ELAB_TOOL_TEST, VerilogThroughYosysOnBothFlows)
{
    std::string source = write("design.v", DESIGN);
    // SCOPED_TRACE tags each failure with the flow name, so a failure shows which flow it came
    // from.
    for (const char* flow : {"hdb", "ddm"}) {
        SCOPED_TRACE(flow);
        RUN result = run(std::string("--flow ") + flow + " " + source);
        // These tests use a three-way exit status: 0 for a clean design, 1 for a design with
        // errors, and 2 for input refused before elaboration.
        EXPECT_EQ(result.status, 1) << result.err;  // the unknown assignment name
        const std::string& out = result.out;
        // The header names the top module and the flow in use.
        EXPECT_TRUE(contains(out, std::string("design top (") + flow + " flow)")) << out;
        // The surrounding newlines make this match u1's whole hierarchy line, not a longer name
        // that ends in u1.
        EXPECT_TRUE(contains(out, "\n  u1 (leaf)\n")) << out;
        // Parameters in declaration order, each override at its own ".NAME(".
        EXPECT_TRUE(contains(out, "  u1 (leaf)\n"
                                  "    parameter WIDTH = 8  [PARAMETER_SIGNED_DECIMAL, default]\n"
                                  "    parameter MASK = 9223372036854775809  [PARAMETER_UNSIGNED_DECIMAL, override at " +
                                      source + ":14:12]\n"
                                  "    parameter WIDE = 340282366920938463463374607431768211455  "
                                  "[PARAMETER_UNSIGNED_DECIMAL, override at " + source + ":14:44]\n"
                                  "    parameter NAME = first  [PARAMETER_STRING, override at " + source + ":14:97]\n"))
            << out;
        EXPECT_TRUE(contains(out, "\n  u2 (leaf)\n")) << out;
        // u2 overrides nothing, so it takes MASK's default of 64 one bits, 2^64 - 1 =
        // 18446744073709551615, printed as an unsigned decimal.
        EXPECT_TRUE(contains(out, "parameter MASK = 18446744073709551615  [PARAMETER_UNSIGNED_DECIMAL, default]"))
            << out;
        // The attribute on module leaf itself is reported as an assignment on the entity, with no
        // target.
        EXPECT_TRUE(contains(out, "assignment MAX_FANOUT = 16 on the entity")) << out;
        // The instance attribute is the parent's: registered while top is elaborated.
        EXPECT_TRUE(contains(out, "assignment PRESERVE_REGISTER = ON -> q  [" + source + ":13:28]")) << out;
        // A multi-bit port lists its pins as first .. last, from d[0] up to d[7].
        EXPECT_TRUE(contains(out, "port input d[7:0]  pins d[0] .. d[7]")) << out;
        // The message points at the unknown name inside the attribute.
        EXPECT_TRUE(contains(out, source + ":16:34: error: Can't process assignment. Attribute name "
                                           "\"NO_SUCH_ASSIGNMENT\" is illegal -- use a legal attribute for assignment "
                                           "in ZELMAR_ATTRIBUTE assignment. [271000]\n"
                                           " 16 |     (* zelmar_attribute = \"-name NO_SUCH_ASSIGNMENT 3\" *)\n"
                                           "    |                                  ^\n"))
            << out;
        // Three instances are top, u1 and u2. The 8 parameters are the four of leaf, counted once
        // in each of its two instances.
        EXPECT_TRUE(contains(out, "3 instances, 8 parameters, 3 assignments, 1 error, 0 warnings")) << out;
    }
}

// A netlist written by hand in the format yosys writes.
std::string netlist(const std::string& modules)
{
    // The modules argument must already be comma-separated module entries. An empty string gives a
    // netlist with an empty modules object.
    return "{\"creator\": \"test\", \"modules\": {" + modules + "}}";
}

std::string module(const std::string& name, const std::string& cells, const std::string& extra = "")
{
    // Every module gets a src attribute named after itself and one input port clk on bit 2. A
    // non-empty extra is spliced in right after the cells object, so it must begin with a comma.
    return "\"" + name + "\": {\"attributes\": {\"src\": \"" + name + ".v:1.1-2.10\"}, \"ports\": {\"clk\": "
           "{\"direction\": \"input\", \"bits\": [2]}}, \"cells\": {" + cells + "}" + extra + "}";
}

std::string cell(const std::string& name, const std::string& type, const std::string& extra = "")
{
    // Every cell has the same src attribute. As in module, a non-empty extra must begin with a
    // comma.
    return "\"" + name + "\": {\"type\": \"" + type + "\", \"attributes\": {\"src\": \"x.v:4.3-4.9\"}" + extra + "}";
}

// Each case writes its text to NAME.json and runs the tool with the case's arguments before the
// path. Every case must exit 2 with exactly one prefixed error line on stderr and nothing on
// stdout.
TEST_F(ELAB_TOOL_TEST, BadInputIsRefusedWithOneClearLine)
{
    // The error field is a substring of the expected line, so wording around it may vary. In the
    // truncated case, the first 40 characters cut the netlist before it closes. In the cycle case,
    // top -> a -> b -> a is reported from a, where the loop starts, not from top.
    struct CASE
    {
        std::string name;
        std::string text;
        std::string arguments;
        std::string error;
    } cases[] = {
        {"malformed", "{\"modules\": {\"a\" 1}}", "", "not a JSON document"},
        {"truncated", netlist(module("top", "")).substr(0, 40), "", "not a JSON document"},
        {"empty", "", "", "not a JSON document"},
        {"no_modules", "{}", "", "missing \"modules\""},
        {"two_tops", netlist(module("a", "") + ", " + module("b", "")), "",
         "several modules could be the top (a, b); choose one with --top"},
        {"unknown_top", netlist(module("a", "")), "--top nope", "the netlist has no module \"nope\" to use as the top"},
        {"unknown_module", netlist(module("a", cell("u1", "missing"))), "",
         "module \"a\": cell \"u1\" instantiates the unknown module \"missing\""},
        {"cycle", netlist(module("top", cell("u", "a")) + ", " + module("a", cell("v", "b")) + ", " +
                          module("b", cell("w", "a"))),
         "--top top", "the hierarchy has a cycle: a -> b -> a"},
        {"only_cycle", netlist(module("a", cell("v", "a"))), "", "the hierarchy has a cycle: a -> a"},
        {"bad_family", netlist(module("a", "")), "--family nowhere", "--family nowhere: no such device family"},
        {"bad_setting", netlist(module("a", "")), "--set MAX_FANOUT=lots", "not a legal value of MAX_FANOUT"},
        {"bad_flow", netlist(module("a", "")), "--flow xdb", "--flow takes hdb or ddm, not xdb"},
    };
    // The file name comes from the case name, so every case needs a distinct name.
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = write(c.name + ".json", c.text);
        RUN result = run(c.arguments + " " + path);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(contains(result.err, "holva-elab: error: ")) << result.err;
        EXPECT_TRUE(contains(result.err, c.error)) << result.err;
        // Counting newlines checks that the whole refusal fits on one line that ends in a newline.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // A missing file, an unknown option and no arguments at all also exit 2; for these only the
    // status is checked.
    EXPECT_EQ(run(m_dir + "/does_not_exist.json").status, 2);
    EXPECT_EQ(run("--unknown").status, 2);
    EXPECT_EQ(run("").status, 2);
    // --help is the one path here that succeeds: status 0 with the usage on stdout.
    RUN help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "usage: holva-elab"));
}

// A top parameter set on the command line elaborates the design with it:
// the generate loop it bounds and the ports it sizes follow, on both flows.
TEST_F(ELAB_TOOL_TEST, ProjectSettingsElaborateTheDesign)
{
    // COUNT bounds the generate loop and sizes top's ports, while every lane is fixed at W = 1. A
    // new COUNT can therefore change only how many lanes there are and the width of the ports.
    std::string source = write("lanes.v", R"(module lane #(parameter W = 1) (input [W-1:0] d, output [W-1:0] q);
    assign q = d;
endmodule
module top #(parameter COUNT = 3, parameter TAG = "none") (input [COUNT-1:0] d, output [COUNT-1:0] q);
    genvar i;
    for (i = 0; i < COUNT; i = i + 1) begin : g
        lane #(.W(1)) u (.d(d[i]), .q(q[i]));
    end
endmodule
)");
    for (const char* flow : {"hdb", "ddm"}) {
        SCOPED_TRACE(flow);
        // STEP is no parameter of this design and MAX_FANOUT is an assignment name, not a
        // parameter. The run still expects status 0, so neither setting is treated as an error.
        RUN result = run(std::string("--flow ") + flow + " --set COUNT=5 --set STEP=-2 --set MAX_FANOUT=12 " + source);
        EXPECT_EQ(result.status, 0) << result.err;
        // "--set #1" names the position of COUNT's setting among the --set options given.
        EXPECT_TRUE(contains(result.out, "parameter COUNT = 5  [PARAMETER_SIGNED_DECIMAL, project setting --set #1]"))
            << result.out;
        EXPECT_TRUE(contains(result.out, "parameter TAG = none  [PARAMETER_STRING, default]")) << result.out;
        // COUNT = 5 makes the ports [COUNT-1:0] = [4:0].
        EXPECT_TRUE(contains(result.out, "port input d[4:0]")) << result.out;
        // The loop runs i = 0 .. 4, so g[4].u is the last lane and no g[5].u exists.
        EXPECT_TRUE(contains(result.out, "  g[4].u (lane)")) << result.out;
        EXPECT_FALSE(contains(result.out, "g[5].u")) << result.out;
        // 6 instances is top plus the five lanes.
        EXPECT_TRUE(contains(result.out, "6 instances")) << result.out;
    }
    // A netlist is elaborated already: a new value for a top parameter
    // cannot reach it, and says so.
    std::string top = "\"top\": {\"attributes\": {\"src\": \"top.v:1.1-2.10\"}, \"parameter_default_values\": "
                      "{\"WIDTH\": \"00001000\"}, \"ports\": {}, \"cells\": {}}";
    // The default "00001000" in the netlist is binary for 8, which is the value the refusal
    // quotes. Asking for WIDTH=32 is refused with status 2, because the netlist is already
    // elaborated.
    RUN refused = run("--set WIDTH=32 " + write("top.json", netlist(top)));
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(contains(refused.err, "--set WIDTH=32: the netlist was elaborated already, with WIDTH = 8"))
        << refused.err;
}

// With --report json, stdout must parse as one JSON document; parse throws on any text outside it.
// The flow defaults to hdb when none is given.
TEST_F(ELAB_TOOL_TEST, JsonReportIsOneDocument)
{
    std::string path = write("design.v", DESIGN);
    RUN result = run("--report json " + path);
    EXPECT_EQ(result.status, 1);
    nlohmann::json report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["top"], "top");
    EXPECT_EQ(report["flow"], "hdb");
    ASSERT_EQ(report["instances"].size(), 3u);
    // Instances are listed in order, top first: index 1 is u1, and parent 0 is the index of top.
    EXPECT_EQ(report["instances"][1]["name"], "u1");
    EXPECT_EQ(report["instances"][1]["parent"], 0);
    EXPECT_EQ(report["instances"][1]["parameters"][0]["name"], "WIDTH");
    EXPECT_EQ(report["instances"][1]["parameters"][1]["origin"]["kind"], "override");
    EXPECT_EQ(report["instances"][1]["parameters"][1]["origin"]["line"], 14);
    // Port lists are a shared table that each instance points into by index. Entry 1 of u1's list
    // is d, the second port after clk, and its msb is 7 from WIDTH = 8.
    EXPECT_EQ(report["port_lists"][report["instances"][1]["port_list"].get<size_t>()][1]["msb"], 7);
    EXPECT_EQ(report["summary"]["instances"], 3);
    EXPECT_GE(report["summary"]["errors"].get<int>(), 1);
    // The first message carries the same number, 271000, that the text report prints after the
    // error.
    EXPECT_EQ(report["messages"][0]["number"], 271000);
}

TEST_F(ELAB_TOOL_TEST, SavedModelsReloadAsTheyWere)
{
    std::string source = write("design.v", DESIGN);
    std::string saved = m_dir + "/models.bin";
    // --save writes the models and --check-saved reads them back and compares them. The run still
    // exits 1, because of the design error in DESIGN.
    RUN result = run("--quiet --save " + saved + " --check-saved " + source);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(contains(result.out, "saved models checked: 3")) << result.out;

    // Saving over an input is refused, and the input stays whole.
    std::string netlist_path = write("design.json", netlist(module("top", "")));
    // Both spellings of the output option are tried against the input's own path. Each must be
    // refused with status 2 and leave the file byte for byte as it was written.
    for (const char* option : {"--save ", "-o "}) {
        RUN refused = run(option + netlist_path + " " + netlist_path);
        EXPECT_EQ(refused.status, 2) << option;
        EXPECT_TRUE(contains(refused.err, "is one of the inputs")) << refused.err;
        std::ifstream in(netlist_path);
        // The extra parentheses around the first iterator keep this a string built from a range,
        // not the declaration of a function.
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                  netlist(module("top", "")));
    }
}

// A module's bad attribute fails in each of its instances: the message is
// listed once with its count, in the full report and in the quiet one alike.
TEST_F(ELAB_TOOL_TEST, RepeatedMessagesAreCountedInEveryTextReport)
{
    // leaf has one bad attribute and two instances, so the same error arises twice. The report
    // must print it once, with its count.
    std::string source = write("repeated.v", R"(
(* ZELMAR_ATTRIBUTE = "-name NO_SUCH_ASSIGNMENT 3" *)
module leaf (input wire clk);
endmodule

module top (input wire clk);
    leaf u1 (.clk(clk));
    leaf u2 (.clk(clk));
endmodule
)");
    const std::string counted = "Attribute name \"NO_SUCH_ASSIGNMENT\" is illegal";
    // The trailing space in "--quiet " lets mode and source be joined straight into one argument
    // list.
    for (const char* mode : {"", "--quiet "}) {
        SCOPED_TRACE(mode);
        RUN result = run(mode + source);
        EXPECT_EQ(result.status, 1) << result.err;
        size_t line = result.out.find(counted);
        ASSERT_NE(line, std::string::npos) << result.out;
        // Searching again from just past the first match checks that the message appears only
        // once.
        EXPECT_EQ(result.out.find(counted, line + 1), std::string::npos) << result.out;
        // rest runs from the match to the end of that line, so the count must be on the same line
        // as the message.
        std::string rest = result.out.substr(line, result.out.find('\n', line) - line);
        EXPECT_TRUE(contains(rest, " (2 times)")) << rest;
        // The 3 instances are top, u1 and u2. Each instance counts the bad attribute as an error,
        // which gives 2 errors.
        EXPECT_TRUE(contains(result.out, "3 instances, 0 parameters, 0 assignments, 2 errors, 0 warnings"))
            << result.out;
    }
    // The quiet report keeps the messages and the summary but drops the hierarchy and its header.
    EXPECT_FALSE(contains(run("--quiet " + source).out, "design top")) << "the quiet report shows no hierarchy";
}

// The report without its timing, which differs from run to run.
std::string without_seconds(std::string report)
{
    // Everything from the last ", " up to the next newline is cut, so the timing must be the final
    // comma-separated item on its line. With no ", " the report comes back unchanged. With no
    // newline after it, end is npos, and erase cuts to the end of the text.
    size_t seconds = report.rfind(", ");
    size_t end = report.find('\n', seconds);
    return seconds == std::string::npos ? report : report.erase(seconds, end - seconds);
}

// The pass as a front-end author uses it, in a Yosys script: its help, its
// report in the log or in a file (the same as holva-elab's), the design left
// elaborated for the commands that follow, and its errors.
TEST_F(ELAB_TOOL_TEST, ThePassInAYosysScript)
{
    const std::string plugin = HOLVA_PLUGIN_PATH;
    // An empty plugin path means the plugin was not built, so the whole test is skipped.
    if (plugin.empty())
        GTEST_SKIP() << "the Yosys plugin is not built (yosys-config missing)";
    const std::string preload = HOLVA_YOSYS_PRELOAD;
    const std::string yosys =
        (preload.empty() ? "" : "LD_PRELOAD='" + preload + "' ") + "yosys -m " + plugin + " -p ";
    std::string source = write("design.v", DESIGN);

    RUN help = run_command(yosys + "'help holva_elab'");
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_TRUE(contains(help.out, "holva_elab [options]")) << help.out;
    EXPECT_TRUE(contains(help.out, "-set NAME=VALUE")) << help.out;
    EXPECT_TRUE(contains(help.out, "-write FILE")) << help.out;

    // Errors in the design do not stop the script: the next command sees
    // the elaborated design.
    RUN logged = run_command(yosys + "'read_verilog -sv " + source + "; holva_elab -flow ddm; ls'");
    EXPECT_EQ(logged.status, 0) << logged.err;
    EXPECT_TRUE(contains(logged.out, "design top (ddm flow)")) << logged.out;
    EXPECT_TRUE(contains(logged.out, "holva_elab: the design has errors")) << logged.out;
    EXPECT_TRUE(contains(logged.out, "$paramod")) << "the derived modules stay: " << logged.out;

    const std::string from_pass = m_dir + "/pass.txt";
    // -o writes the pass's report to a file instead of the log.
    RUN to_file = run_command(yosys + "'read_verilog -sv " + source + "; holva_elab -o " + from_pass + "'");
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    std::ifstream in(from_pass);
    std::string pass_report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The pass writes the same report holva-elab prints for the same source, once the
    // run-dependent timing is removed from both.
    EXPECT_EQ(without_seconds(pass_report), without_seconds(run(source).out));

    // Each bad invocation of the pass makes Yosys exit 1. Its message is searched in stdout and
    // stderr joined, since either stream may carry it.
    struct CASE
    {
        std::string script;
        std::string error;
    } cases[] = {
        {"holva_elab -bogus", "ERROR: unknown option -bogus (see help holva_elab)"},
        {"holva_elab -flow xdb", "ERROR: --flow takes hdb or ddm, not xdb"},
        {"holva_elab -top nowhere", "ERROR: the design has no module \"nowhere\" to use as the top"},
        {"holva_elab stray", "ERROR: unexpected argument stray"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.script);
        RUN failed = run_command(yosys + "'read_verilog -sv " + source + "; " + c.script + "'");
        EXPECT_EQ(failed.status, 1);
        EXPECT_TRUE(contains(failed.out + failed.err, c.error)) << failed.out << failed.err;
    }
    // Neither module instantiates the other, so both are candidates for the top.
    std::string two_tops = write("two.v", "module a (input x); wire y = x; endmodule\n"
                                          "module b (input x); wire y = x; endmodule\n");
    // No hierarchy command runs first, so the ambiguity is found and reported by the pass itself.
    RUN ambiguous = run_command(yosys + "'read_verilog " + two_tops + "; holva_elab'");
    EXPECT_EQ(ambiguous.status, 1);
    EXPECT_TRUE(contains(ambiguous.out + ambiguous.err, "several modules could be the top (a, b); choose one with --top"))
        << ambiguous.out;
}

// Yosys keeps a blackbox (one so marked, or a module with an empty body) at
// its default ports through hierarchy; each instance's ports are the ones
// its parameters give, as in the design. The pass leaves the design as it
// found it.
TEST_F(ELAB_TOOL_TEST, BlackboxPortsFollowTheirParameters)
{
    // From the parameters: u1 has W = 4, so a[3:0] and y[7:0]. u2 has W = 3, so a[2:0] and y[5:0].
    // u3 keeps W = 8, so a[7:0], which {2{a}} fills. u4 is an empty-bodied box with W = 2, so
    // a[1:0].
    std::string source = write("boxes.v", R"((* blackbox *)
module marked #(parameter W = 8) (input [W-1:0] a, output [2*W-1:0] y);
endmodule
module empty #(parameter W = 8) (input [W-1:0] a);
endmodule
module top (input [3:0] a, output [7:0] y, output [5:0] z);
    marked #(.W(4)) u1 (.a(a), .y(y));
    marked #(.W(3)) u2 (.a(a[2:0]), .y(z));
    marked u3 (.a({2{a}}));
    empty #(.W(2)) u4 (.a(a[1:0]));
endmodule
)");
    // Status 0 means these blackbox instances raise no error.
    RUN result = run("--quiet " + source);
    EXPECT_EQ(result.status, 0) << result.err;
    RUN report = run(source);
    // The second and third fragments are u1's and u2's port lines, matched by their widths.
    for (const char* port : {"  u1 (marked)\n    parameter W = 4  [PARAMETER_SIGNED_DECIMAL, override at",
                             "    port input a[3:0]  pins a[0] .. a[3]\n    port output y[7:0]",
                             "    port input a[2:0]  pins a[0] .. a[2]\n    port output y[5:0]",
                             "  u3 (marked)\n    parameter W = 8  [PARAMETER_SIGNED_DECIMAL, default]\n"
                             "    port input a[7:0]",
                             "  u4 (empty)\n    parameter W = 2  [PARAMETER_SIGNED_DECIMAL, override at " })
        EXPECT_TRUE(contains(report.out, port)) << port << "\n" << report.out;
    EXPECT_TRUE(contains(report.out, "    port input a[1:0]  pins a[0] .. a[1]\n")) << report.out;

    const std::string plugin = HOLVA_PLUGIN_PATH;
    // The plugin part is optional. Returning here, instead of skipping, keeps the checks above as
    // a pass.
    if (plugin.empty())
        return;
    const std::string preload = HOLVA_YOSYS_PRELOAD;
    const std::string after = m_dir + "/after.json";
    // The report goes to /dev/null, so only the design that write_json sees after the pass
    // matters.
    RUN script = run_command((preload.empty() ? "" : "LD_PRELOAD='" + preload + "' ") + "yosys -q -m " + plugin +
                             " -p 'read_verilog " + source + "; holva_elab -o /dev/null; write_json " + after + "'");
    EXPECT_EQ(script.status, 0) << script.err;
    std::ifstream in(after);
    nlohmann::json design = nlohmann::json::parse(in);
    std::vector<std::string> modules;
    // nlohmann::json keeps object keys sorted, so the names come out in alphabetical order.
    for (const auto& module : design["modules"].items())
        modules.push_back(module.key());
    // Exactly the three source modules remain; no module derived while the pass built its report
    // is left behind.
    EXPECT_EQ(modules, (std::vector<std::string>{"empty", "marked", "top"})) << "no module derived for the report stays";
}

// A netlist Yosys wrote after hierarchy: the source gives back declaration
// order and origins (a declaration in both branches of an `ifdef counted
// once); without the source, origins the netlist does not hold are unknown,
// not defaults.
TEST_F(ELAB_TOOL_TEST, YosysJsonWithAndWithoutItsSources)
{
    // STYLE is declared in both `ifdef branches. Without SIMULATION defined, the else branch
    // applies and STYLE is "REDUCTION", and the parameter must be listed only once.
    std::string source = write("crc.v", R"(module crc #(
    parameter WIDTH = 8,
`ifdef SIMULATION
    parameter STYLE = "LOOP",
`else
    parameter STYLE = "REDUCTION",
`endif
    parameter POLY = 7
) (input [WIDTH-1:0] d, output [WIDTH-1:0] q);
    assign q = d;
endmodule
module top (input [15:0] d, output [15:0] q);
    crc #(.WIDTH(16), .POLY(5)) u (.d(d), .q(q));
endmodule
)");
    std::string json = m_dir + "/crc.json";
    RUN yosys = yosys_hierarchy_json(source, json);
    ASSERT_EQ(yosys.status, 0) << yosys.err;
    RUN with_source = run(json);
    EXPECT_EQ(with_source.status, 0) << with_source.err;
    // Values read from the JSON netlist print as unsigned decimals. The Verilog runs above print
    // WIDTH as PARAMETER_SIGNED_DECIMAL.
    EXPECT_TRUE(contains(with_source.out, "  u (crc)\n"
                                          "    parameter WIDTH = 16  [PARAMETER_UNSIGNED_DECIMAL, override at " + source +
                                              ":13:11]\n"
                                          "    parameter STYLE = REDUCTION  [PARAMETER_STRING, default]\n"
                                          "    parameter POLY = 5  [PARAMETER_UNSIGNED_DECIMAL, override at " + source +
                                              ":13:23]\n"))
        << with_source.out;
    EXPECT_TRUE(contains(with_source.out, "0 warnings")) << with_source.out;

    // The source is moved aside so the second run cannot open it.
    std::rename(source.c_str(), (source + ".gone").c_str());
    RUN without_source = run(json);
    EXPECT_EQ(without_source.status, 0) << without_source.err;
    // Without the source, an override the netlist cannot place is reported as origin unknown, not
    // as a default.
    EXPECT_TRUE(contains(without_source.out, "parameter WIDTH = 16  [PARAMETER_UNSIGNED_DECIMAL, origin unknown]"))
        << without_source.out;
}

// Yosys's JSON writer keeps no real in a module it derived: a real the
// statement overrides then has no value, but it is still the statement's
// override. A module it did not derive gets the real on the cell, as text
// with six decimals: a real again, with the warning an expression gets.
TEST_F(ELAB_TOOL_TEST, RealOverridesInYosysJson)
{
    std::string source = write("real.v", R"(module derived #(parameter WIDTH = 8, parameter real R = 1.0)
    (input [WIDTH-1:0] a); wire [WIDTH-1:0] b = a;
endmodule
module plain #(parameter WIDTH = 8, parameter real R = 1.0) (input a);
endmodule
module top (input [3:0] a);
    derived #(.WIDTH(4), .R(2.0 * 0.5)) u1 (.a(a));
    plain #(.WIDTH(4), .R(2.0 * 0.5)) u2 (.a(a[0]));
endmodule
)");
    std::string json = m_dir + "/real.json";
    RUN yosys = yosys_hierarchy_json(source, json);
    ASSERT_EQ(yosys.status, 0) << yosys.err;
    RUN result = run(json);
    EXPECT_EQ(result.status, 0) << result.err;
    // u1's R still reports the override's position, but no value.
    EXPECT_TRUE(contains(result.out, "    parameter R has no value  [override at " + source + ":7:26]\n")) << result.out;
    // u2's R reads back as a real, printed as 1.
    EXPECT_TRUE(contains(result.out, "    parameter R = 1  [PARAMETER_SIGNED_FLOAT, override at " + source + ":8:24]\n"))
        << result.out;
    // The real on plain's cell is also flagged as set by an expression, at the same position as
    // its override.
    EXPECT_TRUE(contains(result.out, source + ":8:24: warning: Parameter \"R\" of module \"plain\" is set by an expression"))
        << result.out;
}

// In a JSON netlist a blackbox whose ports follow its parameters keeps its
// default widths: said once, at the instance that sets them.
TEST_F(ELAB_TOOL_TEST, BlackboxPortsAJsonNetlistCannotGive)
{
    // box has an empty body and a port sized by W. Both instances set W = 4, which the JSON
    // netlist cannot carry.
    std::string source = write("box.v", R"(module box #(parameter W = 8) (input [W-1:0] a);
endmodule
module top (input [3:0] a);
    box #(.W(4)) u1 (.a(a));
    box #(.W(4)) u2 (.a(a));
endmodule
)");
    std::string json = m_dir + "/box.json";
    RUN yosys = yosys_hierarchy_json(source, json);
    ASSERT_EQ(yosys.status, 0) << yosys.err;
    RUN result = run(json);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, source + ":4:18: warning: The ports of blackbox \"box\" follow its parameters, "
                                              "which instance \"u1\" sets, but the netlist keeps them at their defaults"))
        << result.out;
    // A single warning, although u2 also sets W.
    EXPECT_TRUE(contains(result.out, "1 warning")) << result.out;
    // Elaborated from the source instead of the netlist, the instance gets its own a[3:0].
    EXPECT_TRUE(contains(run(source).out, "    port input a[3:0]")) << "from the sources, the instance's own";
}

TEST_F(ELAB_TOOL_TEST, TheExampleElaborates)
{
    std::string examples = HOLVA_EXAMPLES_DIR;
    // All four example files are given in one run, with the top file first.
    RUN result = run(examples + "/top.v " + examples + "/counter.v " + examples + "/fifo.v " + examples +
                     "/traffic_fsm.v");
    // The example is expected to exit 1, not 0.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(contains(result.out, "  u_fifo (fifo)")) << result.out;
    // Four instances in all, u_fifo among them.
    EXPECT_TRUE(contains(result.out, "4 instances")) << result.out;
}

}  // namespace
