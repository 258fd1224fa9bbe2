// What holva-elab reads in the Verilog text: where an attribute's characters
// and an instance's overrides were written, and the order parameters were
// declared in.
#include "holva_elab_program_fixture.h"
#include "holva_elab_sources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class ELAB_SOURCES_TEST : public HOLVA_SCRATCH_FOLDER_FIXTURE
{
protected:
    // A new source file holding text, named by its number; its path.
    std::string write(const std::string& text)
    {
        return HOLVA_SCRATCH_FOLDER_FIXTURE::write("f" + std::to_string(m_files++) + ".v", text);
    }
    static HOLVA_ELAB_SOURCE at(const std::string& file, int line, int column, int end_line = 0, int end_column = 0)
    {
        HOLVA_ELAB_SOURCE source;
        source.file = file;
        source.line = line;
        source.column = column;
        source.end_line = end_line;
        source.end_column = end_column;
        return source;
    }

    int m_files = 0;
};

TEST_F(ELAB_SOURCES_TEST, AttributeCharactersKeepTheirPlaceThroughEscapes)
{
    // Line 3 holds a decoy in a comment and a string; the real attribute
    // has escapes before the word that matters.
    std::string file = write("module top;\n"
                             "  // (* zelmar_attribute = \"-name A 1\" *)\n"
                             "  wire [7:0] w = \"zelmar_attribute = \\\"x\\\"\";\n"
                             "  (* keep, ZELMAR_ATTRIBUTE = \"-name \\\"q\\\" \\101BC 2\" *) leaf u (.a(w));\n"
                             "endmodule\n");
    HOLVA_ELAB_SOURCES sources;
    const std::string text = "-name \"q\" ABC 2";
    const HOLVA_ELAB_ATTRIBUTE_SPAN* span = sources.attribute(at(file, 4, 64), text);
    ASSERT_NE(span, nullptr);
    EXPECT_EQ(span->start().line, 4);
    EXPECT_EQ(span->start().column, 32);  // just past the opening quote
    // "ABC": its A was written as \101, so B stands four characters after it.
    size_t abc = text.find("ABC");
    EXPECT_EQ(span->position(abc).column, 32 + 12);
    EXPECT_EQ(span->position(abc + 1).column, 32 + 16);
    EXPECT_EQ(span->position(text.size()).column, 32 + 20) << "past the end: the closing quote";
    // Texts that are not written there, and files that cannot be read, have no span.
    EXPECT_EQ(sources.attribute(at(file, 4, 64), "-name A 1"), nullptr) << "the commented one is no attribute";
    EXPECT_EQ(sources.attribute(at(file, 1, 1), text), nullptr) << "attributes after the object do not count";
    EXPECT_EQ(sources.attribute(at(m_dir + "/missing.v", 4, 64), text), nullptr);
    EXPECT_EQ(sources.attribute(at(m_dir, 4, 64), text), nullptr) << "a folder is no source";
}

TEST_F(ELAB_SOURCES_TEST, OverridesNamedPositionalAndDefparam)
{
    std::string file = write("module top;\n"                                            // 1
                             "  leaf #(.N(W /* ,.X(1) */), .K({a, b}), .S(\"a,b)\")) u1 (.a(a));\n"  // 2
                             "  leaf #(8, (3)) u2 (), u3 ();\n"                           // 3
                             "  defparam u4.N = 5, g[1].u5.K = 2;\n"                       // 4
                             "  leaf u4 ();\n"                                             // 5
                             "  genvar i; for (i = 0; i < 2; i = i + 1) begin : g\n"       // 6
                             "    leaf u5 ();\n"                                           // 7
                             "  end\n"
                             "endmodule\n");
    HOLVA_ELAB_SOURCES sources;
    const HOLVA_ELAB_SOURCE top = at(file, 1, 1, 9, 9);
    const auto& named = *sources.overrides(at(file, 2, 55), "u1", "leaf", top);
    ASSERT_EQ(named.size(), 3u);
    EXPECT_EQ(named[0].name, "N");
    EXPECT_EQ(named[0].where.line, 2);
    EXPECT_EQ(named[0].where.column, 10);
    EXPECT_EQ(named[1].name, "K");
    EXPECT_EQ(named[1].where.column, 30);
    EXPECT_EQ(named[2].name, "S");

    // Both instances of one statement share its list.
    for (const char* name : {"u2", "u3"}) {
        const auto& positional =
            *sources.overrides(at(file, 3, std::string(name) == "u2" ? 18 : 24), name, "leaf", top);
        ASSERT_EQ(positional.size(), 2u) << name;
        EXPECT_TRUE(positional[0].name.empty());
        EXPECT_EQ(positional[0].position, 0);
        EXPECT_EQ(positional[1].position, 1);
        EXPECT_EQ(positional[1].where.column, 13);
    }

    const auto& by_defparam = *sources.overrides(at(file, 5, 8), "u4", "leaf", top);
    ASSERT_EQ(by_defparam.size(), 1u);
    EXPECT_EQ(by_defparam[0].name, "N");
    EXPECT_EQ(by_defparam[0].where.line, 4);
    EXPECT_EQ(by_defparam[0].where.column, 12);
    const auto& in_generate = *sources.overrides(at(file, 7, 10), "g[1].u5", "leaf", top);
    ASSERT_EQ(in_generate.size(), 1u);
    EXPECT_EQ(in_generate[0].name, "K");
    EXPECT_EQ(sources.overrides(at(file, 7, 10), "g[0].u5", "leaf", top)->size(), 0u);
}

// A type written as a macro or an escaped name: the list just before the
// instance name is the statement's. A statement that cannot be found gives
// no answer (not an empty one).
TEST_F(ELAB_SOURCES_TEST, TheListBeforeTheInstanceWhateverTheType)
{
    std::string file = write("module top;\n"
                             "  `MEM #(\n"
                             "    .WORDS(8) // words\n"
                             "  ) /* the memory */ memory (.a(1'b0));\n"
                             "endmodule\n");
    HOLVA_ELAB_SOURCES sources;
    const HOLVA_ELAB_SOURCE top = at(file, 1, 1, 5, 9);
    const auto* found = sources.overrides(at(file, 4, 22), "memory", "picosoc_mem", top);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].name, "WORDS");
    EXPECT_EQ((*found)[0].where.line, 3);
    EXPECT_EQ((*found)[0].value, "8");
    EXPECT_EQ(sources.overrides(at(file, 1, 8), "top", "nowhere", top), nullptr);
    EXPECT_EQ(sources.overrides(at(m_dir + "/missing.v", 4, 22), "memory", "mem", top), nullptr);
}

// A later instance of a statement takes the list after the statement's
// type, found back over the instances before it (a name inside their port
// lists is not the type) and never past the statement's start.
TEST_F(ELAB_SOURCES_TEST, LaterInstancesOfAStatement)
{
    std::string file = write("module top;\n"
                             "  m #(.A(1)) u1(.x(m)), u2(), u3(.y(m));\n"
                             "  m #(.A(2)) v1();\n"
                             "  `M w2();\n"
                             "endmodule\n");
    HOLVA_ELAB_SOURCES sources;
    const HOLVA_ELAB_SOURCE top = at(file, 1, 1, 5, 9);
    for (int column : {25, 31}) {
        const auto* found = sources.overrides(at(file, 2, column), "u", "m", top);
        ASSERT_NE(found, nullptr) << column;
        ASSERT_EQ(found->size(), 1u);
        EXPECT_EQ((*found)[0].name, "A");
        EXPECT_EQ((*found)[0].value, "1");
        EXPECT_EQ((*found)[0].where.line, 2);
    }
    EXPECT_EQ(sources.overrides(at(file, 4, 6), "w2", "m", top), nullptr);
}

// A file that ends inside a declaration (a netlist older than its source)
// gives what can be read, and no failure.
TEST_F(ELAB_SOURCES_TEST, ATruncatedFileIsReadAsFarAsItGoes)
{
    for (const char* text : {"module m #(parameter [", "module m #(parameter A = 1, parameter [3:0",
                             "module m #(parameter A = (", "module m; m #(.A(", "module m; m #(.A(1)) u1(), u2("}) {
        std::string file = write(text);
        HOLVA_ELAB_SOURCES sources;
        const HOLVA_ELAB_SOURCE whole = at(file, 1, 1);
        sources.parameter_order(whole);
        sources.overrides(at(file, 1, 28), "u2", "m", whole);
        sources.overrides(at(file, 1, 22), "u1", "m", whole);
    }
}

TEST_F(ELAB_SOURCES_TEST, ParametersInDeclarationOrder)
{
    std::string file = write("module other #(parameter Q = 1) ();\nendmodule\n"
                             "module m #(parameter signed [7:0] B = 8'd3, C = 2, localparam L = 1,\n"
                             "           parameter integer A = -1, parameter real R [1:0] = '{1.0, 2.0})\n"
                             "  (input x);\n"
                             "  // parameter HIDDEN = 1;\n"
                             "  parameter BODY = \"parameter X = 1\", parameter_like = 2;\n"
                             "  parameter type T = logic;\n"
                             "  parameter [3:0] W = 1; parameter integer unsigned V = 2;\n"
                             "`ifdef SIMULATION\n"
                             "  parameter realtime T = 1.0;\n"
                             "`else\n"
                             "  parameter T = 2;\n"
                             "`endif\n"
                             "endmodule\n");
    HOLVA_ELAB_SOURCES sources;
    using PARAMETER = HOLVA_ELAB_DECLARED_PARAMETER;
    const auto& order = sources.parameter_order(at(file, 3, 1, 15, 9));
    const std::vector<std::pair<std::string, PARAMETER::SIGNEDNESS_ENUM>> expected = {
        {"B", PARAMETER::SIGNED},      {"C", PARAMETER::SIGNED},     {"A", PARAMETER::SIGNED},
        {"R", PARAMETER::FROM_VALUE},  {"BODY", PARAMETER::FROM_VALUE}, {"parameter_like", PARAMETER::FROM_VALUE},
        {"W", PARAMETER::UNSIGNED},    {"V", PARAMETER::UNSIGNED},   {"T", PARAMETER::FROM_VALUE},
        {"T", PARAMETER::FROM_VALUE}};
    ASSERT_EQ(order.size(), expected.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i].name, expected[i].first);
        EXPECT_EQ(order[i].signedness, expected[i].second) << order[i].name;
        EXPECT_EQ(order[i].is_real, order[i].name == "R" || i == order.size() - 2) << order[i].name;
    }
    EXPECT_TRUE(sources.parameter_order(at(m_dir + "/missing.v", 1, 1)).empty());
}

}  // namespace
